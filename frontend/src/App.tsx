import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent, type PointerEvent } from "react";
import { AnimatePresence, motion } from "framer-motion";
import { PanelRightOpen } from "lucide-react";
import type { ContextMenuState, Playlist, Track, UserProfile, View } from "./lib/types";
import { DEFAULT_PROFILE } from "./lib/types";
import * as shell from "./lib/shell";
import { isShell } from "./lib/shell";
import { applyAccentColor, DEFAULT_ACCENT, extractAccentColor } from "./lib/accent";
import { downloadCandidates } from "./lib/collection";
import { isOffline } from "./lib/format";
import { readStoredJson, writeStoredJson } from "./lib/storage";
import { usePlaybackController } from "./app/usePlaybackController";
import { useGlobalKeys } from "./app/useGlobalKeys";
import { useWindowWidth } from "./app/useWindowWidth";
import LibrarySidebar from "./components/LibrarySidebar";
import PlayerBar from "./components/PlayerBar";
import CollectionView from "./components/CollectionView";
import TrackContextMenu from "./components/TrackContextMenu";
import CreditsDialog from "./components/CreditsDialog";
import Toast from "./components/Toast";

export const TOAST_DURATION_MS = 3200;
export const TASTE_EXCLUDED_KEY = "morvanta.taste.excluded";
const DOWNLOAD_ALL_LIMIT = 12;
const RECENT_LIMIT = 8;

function readTasteExcluded(): string[] {
  const stored = readStoredJson<unknown>(TASTE_EXCLUDED_KEY, []);
  return Array.isArray(stored) ? stored.filter((id): id is string => typeof id === "string") : [];
}

function activeProfileOf(profiles: UserProfile[]): UserProfile {
  return profiles.find((p) => p.isActive) ?? profiles[0] ?? DEFAULT_PROFILE;
}

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

function viewKey(view: View): string {
  if (view.type === "playlist") return `playlist:${view.playlist.id}`;
  if (view.type === "artist") return `artist:${view.name}`;
  return view.type;
}

/** Updates `isLiked` of every entry with the track's id. */
const withLiked = (tracks: Track[], id: string, liked: boolean) =>
  tracks.map((t) => (t.id === id ? { ...t, isLiked: liked } : t));

export default function App() {
  const [navigation, setNavigation] = useState<{ viewHistory: View[]; historyIndex: number }>({
    viewHistory: [{ type: "home" }],
    historyIndex: 0,
  });
  const [likedTracks, setLikedTracks] = useState<Track[]>([]);
  const [downloadedTracks, setDownloadedTracks] = useState<Track[]>([]);
  const [losslessTracks, setLosslessTracks] = useState<Track[]>([]);
  const [, setRecentTracks] = useState<Track[]>([]);
  const [playlists, setPlaylists] = useState<Playlist[]>([]);
  const [playlistViewTracks, setPlaylistViewTracks] = useState<Track[]>([]);
  const [showRightSidebar, setShowRightSidebar] = useState(true);
  const [downloadProgress, setDownloadProgress] = useState<Record<string, number>>({});
  const [toastText, setToastText] = useState<string | null>(null);
  const [sidebarWidth, setSidebarWidth] = useState(280);
  const [rightPanelWidth, setRightPanelWidth] = useState(300);
  const [, setShortcutsOpen] = useState(false);
  const [creditsTrack, setCreditsTrack] = useState<Track | null>(null);
  const [tasteExcludedIds, setTasteExcludedIds] = useState<string[]>(readTasteExcluded);
  const [contextMenu, setContextMenu] = useState<ContextMenuState | null>(null);
  const [profiles, setProfiles] = useState<UserProfile[]>([DEFAULT_PROFILE]);
  const [mainScrolled, setMainScrolled] = useState(false);

  const searchInputRef = useRef<HTMLInputElement>(null);
  const mainRef = useRef<HTMLDivElement>(null);
  const windowWidth = useWindowWidth();
  const currentView = navigation.viewHistory[navigation.historyIndex];

  const showToast = useCallback((text: string) => {
    setToastText(text);
    // Earlier timers stay: each clears whatever toast is shown when it fires.
    window.setTimeout(() => setToastText(null), TOAST_DURATION_MS);
  }, []);

  const player = usePlaybackController(showToast);
  const { playback, setPlayback, requestPlay } = player;

  const navigate = useCallback((view: View) => {
    setNavigation(({ viewHistory, historyIndex }) => ({
      viewHistory: [...viewHistory.slice(0, historyIndex + 1), view],
      historyIndex: historyIndex + 1,
    }));
  }, []);

  const refreshLibrary = useCallback(async () => {
    if (!isShell) return;
    try {
      const [liked, downloaded, lossless, recent, lists, profileList] = await Promise.all([
        shell.getLibraryTracks("liked"),
        shell.getLibraryTracks("downloaded"),
        shell.getLibraryTracks("lossless"),
        shell.getRecentlyPlayed(RECENT_LIMIT),
        shell.getPlaylists(),
        shell.getProfiles().catch(() => [DEFAULT_PROFILE]),
      ]);
      setLikedTracks(liked);
      setDownloadedTracks(downloaded);
      setLosslessTracks(lossless);
      setRecentTracks(recent);
      setPlaylists(lists);
      if (profileList.length > 0) setProfiles(profileList);
    } catch (error) {
      console.error("Failed to refresh library:", error);
    }
  }, []);

  useEffect(() => {
    void refreshLibrary();
  }, [refreshLibrary]);

  // Accent colour follows the current cover.
  const coverUrl = playback.currentTrack?.coverUrl;
  useEffect(() => {
    if (!coverUrl) {
      applyAccentColor(DEFAULT_ACCENT);
      return;
    }
    let current = true;
    extractAccentColor(coverUrl).then((color) => {
      if (current) applyAccentColor(color);
    });
    return () => {
      current = false;
    };
  }, [coverUrl]);

  // View loader.
  useEffect(() => {
    setMainScrolled(false);
    mainRef.current?.scrollTo?.({ top: 0 });
    if (!isShell || currentView.type !== "playlist") return;
    let current = true;
    shell.getPlaylistTracks(currentView.playlist.id).then(
      (tracks) => {
        if (!current) return;
        setPlaylistViewTracks(tracks);
        if (tracks.length > 0) void shell.prefetchTrack(tracks[0]);
      },
      () => {
        if (current) setPlaylistViewTracks([]);
      },
    );
    return () => {
      current = false;
    };
  }, [currentView]);

  // Download progress events.
  useEffect(() => {
    let active = true;
    let unlisten: (() => void) | null = null;
    shell
      .onDownloadProgress((event) => {
        setDownloadProgress((map) => ({ ...map, [event.trackId]: event.progress }));
        if (event.status === "completed") {
          showToast("Downloaded for Offline Playback!");
          void refreshLibrary();
        }
      })
      .then((stop) => (active ? (unlisten = stop) : stop()));
    return () => {
      active = false;
      unlisten?.();
    };
  }, [refreshLibrary, showToast]);

  // Library actions.
  const toggleLike = useCallback(
    async (track: Track) => {
      if (!isShell) return;
      const liked = !track.isLiked;
      try {
        await shell.toggleLikeTrack(track, liked);
      } catch {
        return;
      }
      setPlaylistViewTracks((tracks) => withLiked(tracks, track.id, liked));
      setPlayback((current) =>
        current.currentTrack?.id === track.id ? { ...current, currentTrack: { ...current.currentTrack, isLiked: liked } } : current,
      );
      void refreshLibrary();
      showToast(liked ? "Added to Liked Songs" : "Removed from Liked Songs");
    },
    [refreshLibrary, setPlayback, showToast],
  );

  const startDownload = useCallback(
    (track: Track) => {
      if (!isShell || isOffline(track)) return;
      showToast(`Downloading "${track.title}"...`);
      shell.downloadTrack(track).catch((error) => showToast(`Download failed: ${error}`));
    },
    [showToast],
  );

  const downloadAll = useCallback(
    (tracks: Track[]) => {
      const candidates = downloadCandidates(tracks);
      if (candidates.length === 0) {
        showToast("All tracks in this playlist are already offline");
        return;
      }
      showToast(`Downloading ${candidates.length} tracks for offline...`);
      candidates.slice(0, DOWNLOAD_ALL_LIMIT).forEach(startDownload);
    },
    [showToast, startDownload],
  );

  const importLocalFolder = useCallback(async () => {
    if (!isShell) return;
    try {
      const tracks = await shell.pickAndScanLocalFolder();
      if (tracks.length === 0) return;
      const hiRes = tracks.filter((t) => t.qualityTier === "HI-RES").length;
      const lossless = tracks.filter((t) => t.qualityTier === "LOSSLESS").length;
      showToast(`Imported ${tracks.length} local tracks (${hiRes} Hi-Res, ${lossless} Lossless)`);
      await refreshLibrary();
      navigate({ type: "lossless" });
    } catch (error) {
      showToast(`Import failed: ${error}`);
    }
  }, [navigate, refreshLibrary, showToast]);

  const createNewPlaylist = useCallback(
    async (name: string) => {
      if (!isShell) return;
      try {
        const playlist = await shell.createPlaylist(name, "");
        await refreshLibrary();
        navigate({ type: "playlist", playlist });
        showToast(`Playlist "${name}" created`);
      } catch {
        // The list stays as it was.
      }
    },
    [navigate, refreshLibrary, showToast],
  );

  const addTrackToPlaylist = useCallback(
    async (playlistId: string, track: Track) => {
      if (!isShell) return false;
      try {
        await shell.addToPlaylist(playlistId, track);
      } catch {
        return false;
      }
      void refreshLibrary();
      showToast(`Added "${track.title}" to playlist`);
      return true;
    },
    [refreshLibrary, showToast],
  );

  const addToPlaylistFromView = useCallback(
    async (playlistId: string, track: Track) => {
      const added = await addTrackToPlaylist(playlistId, track);
      if (!added || currentView.type !== "playlist" || currentView.playlist.id !== playlistId) return;
      setPlaylistViewTracks((tracks) => (tracks.some((t) => t.id === track.id) ? tracks : [...tracks, track]));
    },
    [addTrackToPlaylist, currentView],
  );

  const renameExistingPlaylist = useCallback(
    async (playlistId: string, name: string) => {
      if (!isShell) return;
      try {
        await shell.renamePlaylist(playlistId, name);
      } catch {
        return;
      }
      await refreshLibrary();
      if (currentView.type === "playlist" && currentView.playlist.id === playlistId) {
        navigate({ type: "playlist", playlist: { ...currentView.playlist, name } });
      }
      showToast(`Renamed playlist to "${name}"`);
    },
    [currentView, navigate, refreshLibrary, showToast],
  );

  const deleteExistingPlaylist = useCallback(
    async (playlistId: string) => {
      if (!isShell) return;
      try {
        await shell.deletePlaylist(playlistId);
      } catch {
        return;
      }
      await refreshLibrary();
      navigate({ type: "home" });
      showToast("Playlist deleted");
    },
    [navigate, refreshLibrary, showToast],
  );

  const removeTrackFromPlaylist = useCallback(
    async (playlistId: string, trackId: string) => {
      if (!isShell) return;
      try {
        await shell.removeFromPlaylist(playlistId, trackId);
      } catch {
        return;
      }
      setPlaylistViewTracks((tracks) => tracks.filter((t) => t.id !== trackId));
      void refreshLibrary();
      showToast("Removed from playlist");
    },
    [refreshLibrary, showToast],
  );

  const addQueueAll = useCallback(
    (tracks: Track[]) => {
      player.appendToQueue(tracks);
      showToast(`Added ${tracks.length} tracks to queue`);
    },
    [player, showToast],
  );

  const openArtist = useCallback((name: string, cover: string) => navigate({ type: "artist", name, coverUrl: cover }), [navigate]);

  const openTrackContextMenu = useCallback(
    (event: MouseEvent, track: Track) => {
      setContextMenu({
        x: event.clientX,
        y: event.clientY,
        track,
        playlistId: currentView.type === "playlist" ? currentView.playlist.id : undefined,
      });
    },
    [currentView],
  );

  const toggleExcludeTaste = useCallback(
    (track: Track) => {
      const excluded = tasteExcludedIds.includes(track.id);
      const next = excluded ? tasteExcludedIds.filter((id) => id !== track.id) : [...tasteExcludedIds, track.id];
      setTasteExcludedIds(next);
      writeStoredJson(TASTE_EXCLUDED_KEY, next);
      showToast(excluded ? `Included "${track.title}" in your taste profile` : `Excluded "${track.title}" from your taste profile`);
    },
    [showToast, tasteExcludedIds],
  );

  const closeContextMenu = useCallback(() => setContextMenu(null), []);

  const showLyrics = currentView.type === "lyrics";
  const toggleLyricsView = useCallback(
    () => navigate(showLyrics ? { type: "home" } : { type: "lyrics" }),
    [navigate, showLyrics],
  );

  useGlobalKeys({
    searchInputRef,
    playbackRef: player.playbackRef,
    togglePlayPause: player.togglePlayPause,
    playNext: player.playNext,
    playPrevious: player.playPrevious,
    changeVolume: player.changeVolume,
    toggleShortcuts: () => setShortcutsOpen((open) => !open),
    toggleRightSidebar: () => setShowRightSidebar((shown) => !shown),
    toggleLyricsView,
  });

  // Resizable panels.
  const startResize = (which: "sidebar" | "panel") => (event: PointerEvent) => {
    event.preventDefault();
    const startX = event.clientX;
    const startWidth = which === "sidebar" ? sidebarWidth : rightPanelWidth;
    const move = (e: globalThis.PointerEvent) => {
      const delta = e.clientX - startX;
      if (which === "sidebar") setSidebarWidth(clamp(startWidth + delta, 200, 420));
      else setRightPanelWidth(clamp(startWidth - delta, 240, 420));
    };
    const end = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", end);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", end);
  };

  const activeProfile = useMemo(() => activeProfileOf(profiles), [profiles]);
  const wide = windowWidth >= 1280;

  const renderView = () => {
    const type = currentView.type;
    if (type !== "liked" && type !== "downloaded" && type !== "lossless" && type !== "playlist") {
      // Home, search, artist and lyrics views have their own components.
      return <div data-testid={`view-${type}`} className="min-h-full" />;
    }
    const allTracks =
      type === "liked" ? likedTracks : type === "downloaded" ? downloadedTracks : type === "lossless" ? losslessTracks : playlistViewTracks;
    return (
      <CollectionView
        kind={type}
        playlist={currentView.type === "playlist" ? currentView.playlist : undefined}
        allTracks={allTracks}
        playlists={playlists}
        activeProfile={activeProfile}
        mainScrolled={mainScrolled}
        currentTrackId={playback.currentTrack?.id}
        isPlaying={playback.isPlaying}
        shuffle={player.shuffle}
        downloadProgress={downloadProgress}
        onToggleShuffle={player.toggleShuffle}
        onPlay={(track, tracks) => requestPlay(track, tracks)}
        onTogglePause={player.togglePlayPause}
        onToggleLike={toggleLike}
        onDownload={startDownload}
        onDownloadAll={downloadAll}
        onAddQueueAll={addQueueAll}
        onAddToPlaylist={addToPlaylistFromView}
        onImportLocal={importLocalFolder}
        onRenamePlaylist={renameExistingPlaylist}
        onDeletePlaylist={deleteExistingPlaylist}
        onOpenArtist={openArtist}
        onTrackContextMenu={openTrackContextMenu}
      />
    );
  };

  return (
    <div className="flex h-screen flex-col bg-black text-white">
      {/* The top bar has its own component; its 64 pixels stay reserved. */}
      <div className="h-16 shrink-0 bg-black" />

      <div className="flex min-h-0 flex-1 px-2">
        <LibrarySidebar
          width={sidebarWidth}
          activeView={currentView}
          onSelectView={navigate}
          playlists={playlists}
          onCreatePlaylist={createNewPlaylist}
          onOpenSpotifyImport={() => undefined}
          likedCount={likedTracks.length}
          downloadedCount={downloadedTracks.length}
          losslessCount={losslessTracks.length}
        />
        <div
          title="Drag to resize Library"
          onPointerDown={startResize("sidebar")}
          className="w-2 shrink-0 cursor-col-resize"
        />
        <main
          ref={mainRef}
          data-testid="main-area"
          onScroll={(event) => setMainScrolled(event.currentTarget.scrollTop > 220)}
          className="relative min-w-0 flex-1 overflow-y-auto rounded-lg bg-ui-base"
        >
          <AnimatePresence mode="wait">
            <motion.div
              key={viewKey(currentView)}
              initial={{ opacity: 0, y: 8 }}
              animate={{ opacity: 1, y: 0 }}
              exit={{ opacity: 0, y: -4 }}
              transition={{ duration: 0.2, ease: [0.3, 0, 0, 1] }}
              className="min-h-full"
            >
              {renderView()}
            </motion.div>
          </AnimatePresence>
        </main>
        {wide &&
          (showRightSidebar ? (
            <>
              <div
                title="Drag to resize Now Playing panel"
                onPointerDown={startResize("panel")}
                className="w-2 shrink-0 cursor-col-resize"
              />
              {/* The now-playing panel has its own component. */}
              <aside style={{ width: rightPanelWidth }} className="shrink-0 rounded-lg bg-ui-base" />
            </>
          ) : (
            <button
              type="button"
              title="Show Now Playing view"
              onClick={() => setShowRightSidebar(true)}
              className="ml-2 flex w-8 shrink-0 items-start justify-center rounded-lg bg-ui-base pt-3 text-ui-subdued hover:text-white"
            >
              <PanelRightOpen size={16} />
            </button>
          ))}
      </div>

      <PlayerBar
        playback={playback}
        shuffle={player.shuffle}
        repeat={player.repeat}
        showLyrics={showLyrics}
        showRightSidebar={showRightSidebar}
        downloadProgress={downloadProgress}
        onTogglePlay={player.togglePlayPause}
        onNext={player.playNext}
        onPrev={player.playPrevious}
        onSeek={player.seek}
        onVolumeChange={player.changeVolume}
        onToggleShuffle={player.toggleShuffle}
        onToggleRepeat={player.toggleRepeat}
        onToggleLike={toggleLike}
        onDownload={startDownload}
        onToggleLyrics={toggleLyricsView}
        onToggleRightSidebar={() => setShowRightSidebar((shown) => !shown)}
        onOpenArtist={openArtist}
      />

      {creditsTrack && <CreditsDialog track={creditsTrack} onClose={() => setCreditsTrack(null)} onGoToArtist={openArtist} />}
      {contextMenu && (
        <TrackContextMenu
          menu={contextMenu}
          playlists={playlists}
          isExcludedFromTaste={tasteExcludedIds.includes(contextMenu.track.id)}
          onClose={closeContextMenu}
          onPlayNow={(track) => requestPlay(track, player.queue.length > 0 ? player.queue : [track])}
          onAddToQueue={(track) => {
            player.appendToQueue([track]);
            showToast(`Added "${track.title}" to queue`);
          }}
          onStartRadio={(track) => {
            requestPlay(track, [track], true);
            showToast(`Starting Song Radio based on "${track.title}"`);
          }}
          onGoToArtist={openArtist}
          onToggleLike={toggleLike}
          onToggleExcludeTaste={toggleExcludeTaste}
          onViewCredits={setCreditsTrack}
          onDownload={startDownload}
          onAddToPlaylist={(playlistId, track) => void addTrackToPlaylist(playlistId, track)}
          onRemoveFromPlaylist={removeTrackFromPlaylist}
        />
      )}
      <Toast text={toastText} />
    </div>
  );
}
