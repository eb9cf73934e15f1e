import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { AnimatePresence, motion } from "framer-motion";
import { PanelRightOpen } from "lucide-react";
import type { ContextMenuState, Playlist, Track, UserProfile, View, WrappedStats } from "./lib/types";
import { DEFAULT_PROFILE } from "./lib/types";
import { ScrollRootContext } from "./lib/scrollRoot";
import * as shell from "./lib/shell";
import { isShell } from "./lib/shell";
import { firstArtist } from "./lib/format";
import { emptyWrappedStats } from "./lib/wrapped";
import { applyAccentColor, DEFAULT_ACCENT, extractAccentColor } from "./lib/accent";
import { usePlaybackController } from "./app/usePlaybackController";
import { PositionContext } from "./app/playbackPosition";
import { useLibrary } from "./app/useLibrary";
import { useNavigation } from "./app/useNavigation";
import { usePanelWidths } from "./app/usePanelWidths";
import { useTasteExclusions } from "./app/useTasteExclusions";
import { useToast } from "./app/useToast";
import { useGlobalKeys } from "./app/useGlobalKeys";
import { useWindowWidth } from "./app/useWindowWidth";
import { useDiscovery } from "./app/useDiscovery";
import { useSmartMix } from "./app/useSmartMix";
import { useLyrics } from "./app/useLyrics";
import { useUpdater } from "./app/useUpdater";
import LibrarySidebar from "./components/LibrarySidebar";
import PlayerBar from "./components/PlayerBar";
import CollectionView from "./components/CollectionView";
import TrackContextMenu from "./components/TrackContextMenu";
import CreditsDialog from "./components/CreditsDialog";
import Toast from "./components/Toast";
import TopBar from "./components/TopBar";
import BridgeNotice from "./components/BridgeNotice";
import ShortcutsDialog from "./components/ShortcutsDialog";
import NowPlayingPanel from "./components/NowPlayingPanel";
import LyricsView from "./components/LyricsView";
import HomeView from "./components/HomeView";
import SearchView from "./components/SearchView";
import ArtistView from "./components/ArtistView";
import WrappedStory from "./components/WrappedStory";
import SpotifyImportDialog from "./components/SpotifyImportDialog";
import AccountDialog from "./components/AccountDialog";
import { useCloudAccount } from "./app/useCloudAccount";
import { CLOUD_NOT_SET_UP } from "./cloud/cloudSettings";

function activeProfileOf(profiles: UserProfile[]): UserProfile {
  return profiles.find((p) => p.isActive) ?? profiles[0] ?? DEFAULT_PROFILE;
}

function viewKey(view: View): string {
  if (view.type === "playlist") return `playlist:${view.playlist.id}`;
  if (view.type === "artist") return `artist:${view.name}`;
  return view.type;
}

export default function App() {
  const { currentView, navigate, goBack, goForward, canBack, canForward } = useNavigation();
  const { toastText, showToast } = useToast();
  // Plays are counted for the guest prompt once the account hook below exists.
  const onSuccessfulPlay = useRef<() => void>(() => {});
  const player = usePlaybackController(showToast, () => onSuccessfulPlay.current());
  const { playback, setPlayback, requestPlay } = player;
  const discovery = useDiscovery({ currentView, navigate, showToast });
  const library = useLibrary({
    showToast,
    navigate,
    currentView,
    setPlayback,
    onTrackLiked: discovery.markLiked,
    onTrackDownloaded: discovery.markDownloaded,
  });
  const cloud = useCloudAccount(showToast, library.refreshLibrary);
  onSuccessfulPlay.current = cloud.countSuccessfulPlay;
  const { tasteExcludedIds, toggleExcludeTaste } = useTasteExclusions(showToast);
  const smartMix = useSmartMix(library.likedTracks, library.recentTracks, tasteExcludedIds);
  const { lyrics, lyricsLoading } = useLyrics(playback.currentTrack);
  const updater = useUpdater(showToast);
  const [shortcutsOpen, setShortcutsOpen] = useState(false);
  const [wrappedStats, setWrappedStats] = useState<WrappedStats | null>(null);
  const [wrappedOpen, setWrappedOpen] = useState(false);
  const [spotifyImportOpen, setSpotifyImportOpen] = useState(false);
  const { sidebarWidth, rightPanelWidth, startResize } = usePanelWidths();
  const [showRightSidebar, setShowRightSidebar] = useState(true);
  const [creditsTrack, setCreditsTrack] = useState<Track | null>(null);
  const [contextMenu, setContextMenu] = useState<ContextMenuState | null>(null);
  const [mainScrolled, setMainScrolled] = useState(false);

  const searchInputRef = useRef<HTMLInputElement>(null);
  const mainRef = useRef<HTMLDivElement>(null);
  const windowWidth = useWindowWidth();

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

  // Every view starts at the top.
  useEffect(() => {
    setMainScrolled(false);
    mainRef.current?.scrollTo?.({ top: 0 });
  }, [currentView]);

  const addQueueAll = useCallback(
    (tracks: Track[]) => {
      player.appendToQueue(tracks);
      showToast(`Added ${tracks.length} tracks to queue`);
    },
    [player, showToast],
  );

  const openWrapped = useCallback(async () => {
    const year = new Date().getFullYear();
    try {
      setWrappedStats(isShell ? await shell.getWrappedStats(year) : emptyWrappedStats(year));
    } catch {
      return;
    }
    setWrappedOpen(true);
  }, []);

  const { refreshLibrary, setPlaylistViewTracks } = library;
  const { seedSmartMix } = smartMix;
  const { syncAfterImport } = cloud;
  const onSpotifyImported = useCallback(
    async (playlist: Playlist, tracks: Track[]) => {
      await refreshLibrary();
      setPlaylistViewTracks(tracks);
      navigate({ type: "playlist", playlist });
      showToast(`Imported "${playlist.name}" (${tracks.length} lagu) dari Spotify!`);
      const artist = tracks.length > 0 ? firstArtist(tracks[0].artist) : "";
      if (artist !== "") seedSmartMix(artist);
      syncAfterImport();
    },
    [navigate, refreshLibrary, seedSmartMix, setPlaylistViewTracks, showToast, syncAfterImport],
  );

  const startArtistRadio = useCallback(
    (name: string) => {
      if (!isShell) return;
      showToast(`Starting ${name} Radio...`);
      shell.searchMusic(`${name} mix radio`).then(
        (tracks) => {
          if (tracks.length > 0) requestPlay(tracks[0], tracks);
        },
        () => undefined,
      );
    },
    [requestPlay, showToast],
  );

  /** Home, search and quick results: the chosen track with a Mood Radio queue. */
  const playWithRadio = useCallback((track: Track, tracks: Track[]) => requestPlay(track, tracks, true), [requestPlay]);
  const openSpotifyImport = useCallback(() => setSpotifyImportOpen(true), []);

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

  const shownTrack = library.withStoredLike(playback.currentTrack);
  const barPlayback = useMemo(
    () => (shownTrack === playback.currentTrack ? playback : { ...playback, currentTrack: shownTrack }),
    [playback, shownTrack],
  );

  const activeProfile = useMemo(() => activeProfileOf(library.profiles), [library.profiles]);
  const wide = windowWidth >= 1280;

  const renderView = () => {
    const type = currentView.type;
    const currentTrackId = playback.currentTrack?.id;
    if (type === "lyrics") {
      return (
        <LyricsView
          track={playback.currentTrack}
          lyrics={lyrics}
          loading={lyricsLoading}
          positionMs={playback.positionMs}
          onSeek={player.seek}
        />
      );
    }
    if (type === "home") {
      return (
        <HomeView
          trendingTracks={discovery.trendingTracks}
          trendingLoading={discovery.trendingLoading}
          indoTracks={discovery.indoTracks}
          chillTracks={discovery.chillTracks}
          recentTracks={library.recentTracks}
          losslessTracks={library.losslessTracks}
          smartMixArtist={smartMix.smartMixArtist}
          smartMixTracks={smartMix.smartMixTracks}
          currentTrackId={currentTrackId}
          isPlaying={playback.isPlaying}
          onPlay={playWithRadio}
          onTogglePause={player.togglePlayPause}
          onNavigate={navigate}
          onSearchGenre={discovery.runSearch}
          onOpenArtist={openArtist}
          onOpenSpotifyImport={openSpotifyImport}
        />
      );
    }
    if (type === "search") {
      return (
        <SearchView
          query={discovery.searchQuery}
          results={discovery.searchResults}
          searching={discovery.searching}
          currentTrackId={currentTrackId}
          isPlaying={playback.isPlaying}
          downloadProgress={library.downloadProgress}
          playlists={library.playlists}
          onPlay={playWithRadio}
          onTogglePause={player.togglePlayPause}
          onToggleLike={library.toggleLike}
          onDownload={library.startDownload}
          onAddToPlaylist={library.addToPlaylistFromView}
          onQuickSearch={discovery.runSearch}
        />
      );
    }
    if (type === "artist") {
      return (
        <ArtistView
          artistName={currentView.name}
          coverUrl={currentView.coverUrl}
          tracks={discovery.artistViewTracks}
          loading={discovery.artistLoading}
          currentTrackId={currentTrackId}
          isPlaying={playback.isPlaying}
          shuffle={player.shuffle}
          downloadProgress={library.downloadProgress}
          playlists={library.playlists}
          onPlay={(track, tracks) => requestPlay(track, tracks)}
          onTogglePause={player.togglePlayPause}
          onToggleShuffle={player.toggleShuffle}
          onToggleLike={library.toggleLike}
          onDownload={library.startDownload}
          onAddToPlaylist={library.addToPlaylistFromView}
          onStartRadio={startArtistRadio}
        />
      );
    }
    const shown = library.viewTracks(type);
    return (
      <CollectionView
        kind={type}
        playlist={currentView.type === "playlist" ? currentView.playlist : undefined}
        allTracks={shown.tracks}
        partial={shown.partial}
        playlists={library.playlists}
        activeProfile={activeProfile}
        mainScrolled={mainScrolled}
        currentTrackId={playback.currentTrack?.id}
        isPlaying={playback.isPlaying}
        shuffle={player.shuffle}
        downloadProgress={library.downloadProgress}
        onToggleShuffle={player.toggleShuffle}
        onPlay={(track, tracks) => library.withWholeList(tracks, (list) => requestPlay(track, list))}
        onTogglePause={player.togglePlayPause}
        onToggleLike={library.toggleLike}
        onDownload={library.startDownload}
        onDownloadAll={(tracks) => library.withWholeList(tracks, library.downloadAll)}
        onAddQueueAll={(tracks) => library.withWholeList(tracks, addQueueAll)}
        onAddToPlaylist={library.addToPlaylistFromView}
        onImportLocal={library.importLocalFolder}
        onRenamePlaylist={library.renamePlaylist}
        onDeletePlaylist={library.deletePlaylist}
        onOpenArtist={openArtist}
        onTrackContextMenu={openTrackContextMenu}
      />
    );
  };

  const page = (
    <div className="flex h-screen flex-col bg-black text-white">
      <BridgeNotice />
      <TopBar
        searchQuery={discovery.searchQuery}
        searchInputRef={searchInputRef}
        onSearchChange={discovery.setSearchQuery}
        onSearchSubmit={() => discovery.runSearch()}
        onGoHome={() => navigate({ type: "home" })}
        onGoBrowse={() => {
          discovery.clearSearch();
          navigate({ type: "search" });
        }}
        onBack={goBack}
        onForward={goForward}
        canBack={canBack}
        canForward={canForward}
        onOpenWrapped={() => void openWrapped()}
        onImportLocal={() => void library.importLocalFolder()}
        onOpenSpotifyImport={openSpotifyImport}
        onOpenShortcuts={() => setShortcutsOpen(true)}
        activeProfile={activeProfile}
        isSignedIn={cloud.cloudUser !== null}
        onOpenProfile={cloud.account ? cloud.openAccountDialog : () => showToast(CLOUD_NOT_SET_UP)}
        isHome={currentView.type === "home"}
        isBrowse={currentView.type === "search"}
        onQuickPlay={playWithRadio}
        onQuickToggleLike={library.toggleLike}
        pendingUpdateVersion={updater.pendingUpdate?.version}
        updatingProgress={updater.updatingProgress}
        onInstallUpdate={() => void updater.installUpdate()}
      />

      <div className="flex min-h-0 flex-1 px-2">
        <LibrarySidebar
          width={sidebarWidth}
          activeView={currentView}
          onSelectView={navigate}
          playlists={library.playlists}
          onCreatePlaylist={library.createPlaylist}
          onOpenSpotifyImport={openSpotifyImport}
          likedCount={library.likedTracks.length}
          downloadedCount={library.downloadedTracks.length}
          losslessCount={library.losslessTracks.length}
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
          <ScrollRootContext.Provider value={mainRef}>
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
          </ScrollRootContext.Provider>
        </main>
        {wide &&
          (showRightSidebar ? (
            <>
              <div
                title="Drag to resize Now Playing panel"
                onPointerDown={startResize("panel")}
                className="w-2 shrink-0 cursor-col-resize"
              />
              <NowPlayingPanel
                width={rightPanelWidth}
                currentTrack={playback.currentTrack}
                queue={player.queue}
                smartRadioLabel={player.smartRadioLabel}
                onPlayTrack={(track, queue) => requestPlay(track, queue)}
                onOpenArtist={openArtist}
              />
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

      <Toast text={toastText} />

      <PlayerBar
        playback={barPlayback}
        shuffle={player.shuffle}
        repeat={player.repeat}
        showLyrics={showLyrics}
        showRightSidebar={showRightSidebar}
        downloadProgress={library.downloadProgress}
        onTogglePlay={player.togglePlayPause}
        onNext={player.playNext}
        onPrev={player.playPrevious}
        onSeek={player.seek}
        onVolumeChange={player.changeVolume}
        onToggleShuffle={player.toggleShuffle}
        onToggleRepeat={player.toggleRepeat}
        onToggleLike={library.toggleLike}
        onDownload={library.startDownload}
        onToggleLyrics={toggleLyricsView}
        onToggleRightSidebar={() => setShowRightSidebar((shown) => !shown)}
        onOpenArtist={openArtist}
      />

      <AnimatePresence>
        {wrappedOpen && <WrappedStory key="wrapped" stats={wrappedStats} onClose={() => setWrappedOpen(false)} />}
      </AnimatePresence>
      {spotifyImportOpen && (
        <SpotifyImportDialog onClose={() => setSpotifyImportOpen(false)} onImported={(p, t) => void onSpotifyImported(p, t)} />
      )}
      <AnimatePresence>
        {cloud.account && cloud.accountDialogOpen && (
          <AccountDialog
            key="account"
            account={cloud.account}
            cloudUser={cloud.cloudUser}
            syncing={cloud.cloudSyncing}
            isGuestPrompt={cloud.isGuestPrompt}
            onClose={cloud.closeAccountDialog}
            onCloudAuthSuccess={cloud.onCloudAuthSuccess}
            onCloudSignOut={cloud.onCloudSignOut}
            onManualSync={cloud.onManualSync}
          />
        )}
      </AnimatePresence>
      {shortcutsOpen && <ShortcutsDialog onClose={() => setShortcutsOpen(false)} />}
      {creditsTrack && <CreditsDialog track={creditsTrack} onClose={() => setCreditsTrack(null)} onGoToArtist={openArtist} />}
      {contextMenu && (
        <TrackContextMenu
          menu={contextMenu}
          playlists={library.playlists}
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
          onToggleLike={library.toggleLike}
          onToggleExcludeTaste={toggleExcludeTaste}
          onViewCredits={setCreditsTrack}
          onDownload={library.startDownload}
          onAddToPlaylist={(playlistId, track) => void library.addToPlaylist(playlistId, track)}
          onRemoveFromPlaylist={library.removeFromPlaylist}
        />
      )}
    </div>
  );
  return <PositionContext.Provider value={player.positionStore}>{page}</PositionContext.Provider>;
}
