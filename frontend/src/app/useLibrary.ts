// The library lists and the actions that change them; every view gets these as callbacks.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { PlaybackState, Playlist, Track, UserProfile, View } from "../lib/types";
import { DEFAULT_PROFILE } from "../lib/types";
import * as shell from "../lib/shell";
import { isShell } from "../lib/shell";
import { downloadCandidates } from "../lib/collection";
import { isOffline } from "../lib/format";

const DOWNLOAD_ALL_LIMIT = 12;
const RECENT_LIMIT = 8;
/** Rows enough to fill the tallest window, fetched before the rest of a long playlist. */
export const PLAYLIST_FIRST_ROWS = 100;
const NO_TRACKS: Track[] = [];

/** Updates `isLiked` of every entry with the track's id. */
const withLiked = (tracks: Track[], id: string, liked: boolean) =>
  tracks.map((t) => (t.id === id ? { ...t, isLiked: liked } : t));

interface LibraryContext {
  showToast: (text: string) => void;
  navigate: (view: View) => void;
  currentView: View;
  setPlayback: (update: (current: PlaybackState) => PlaybackState) => void;
  /** The other lists that show the track follow a like and a finished download. */
  onTrackLiked: (trackId: string, liked: boolean) => void;
  onTrackDownloaded: (trackId: string, localPath: string | null | undefined) => void;
}

export function useLibrary({ showToast, navigate, currentView, setPlayback, onTrackLiked, onTrackDownloaded }: LibraryContext) {
  const [likedTracks, setLikedTracks] = useState<Track[]>([]);
  const [downloadedTracks, setDownloadedTracks] = useState<Track[]>([]);
  const [losslessTracks, setLosslessTracks] = useState<Track[]>([]);
  const [recentTracks, setRecentTracks] = useState<Track[]>([]);
  const [playlists, setPlaylists] = useState<Playlist[]>([]);
  const [playlistViewTracks, setPlaylistViewTracks] = useState<Track[]>([]);
  /** True while the playlist view holds only the first rows of a longer playlist. */
  const [playlistViewPartial, setPlaylistViewPartial] = useState(false);
  /** While the view holds only those first rows: the whole list, on its way. */
  const wholePlaylist = useRef<Promise<Track[]> | null>(null);
  const [profiles, setProfiles] = useState<UserProfile[]>([DEFAULT_PROFILE]);
  const [downloadProgress, setDownloadProgress] = useState<Record<string, number>>({});
  const [libraryLoaded, setLibraryLoaded] = useState(false);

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
      setLibraryLoaded(true);
    } catch (error) {
      // The lists stay as they were; the store's text says why.
      showToast(`${error}`);
    }
  }, [showToast]);

  useEffect(() => {
    void refreshLibrary();
  }, [refreshLibrary]);

  // The open playlist's tracks, loaded whenever a playlist view becomes current: its first rows
  // at once, then, when there are more, the whole list.
  useEffect(() => {
    if (!isShell) return;
    if (currentView.type !== "playlist") {
      // A long list left behind would only keep the memory and the collector busy.
      setPlaylistViewTracks(NO_TRACKS);
      setPlaylistViewPartial(false);
      wholePlaylist.current = null;
      return;
    }
    const playlistId = currentView.playlist.id;
    let current = true;
    shell.getPlaylistTracks(playlistId, PLAYLIST_FIRST_ROWS).then(
      (first) => {
        if (!current) return;
        const more = first.length === PLAYLIST_FIRST_ROWS;
        setPlaylistViewTracks(first);
        setPlaylistViewPartial(more);
        if (first.length > 0) void shell.prefetchTrack(first[0]);
        if (!more) return;
        const whole = shell.getPlaylistTracks(playlistId);
        wholePlaylist.current = whole;
        whole
          .then(
            (all) => {
              if (current) setPlaylistViewTracks(all);
            },
            () => undefined,
          )
          .finally(() => {
            if (wholePlaylist.current === whole) wholePlaylist.current = null;
            if (current) setPlaylistViewPartial(false);
          });
      },
      () => {
        if (!current) return;
        setPlaylistViewTracks([]);
        setPlaylistViewPartial(false);
      },
    );
    return () => {
      current = false;
    };
  }, [currentView]);

  useEffect(() => {
    let active = true;
    let unlisten: (() => void) | null = null;
    shell
      .onDownloadProgress((event) => {
        setDownloadProgress((map) => ({ ...map, [event.trackId]: event.progress }));
        if (event.status === "completed") {
          showToast("Downloaded for Offline Playback!");
          void refreshLibrary();
          onTrackDownloaded(event.trackId, event.localPath);
        }
      })
      .then((stop) => (active ? (unlisten = stop) : stop()));
    return () => {
      active = false;
      unlisten?.();
    };
  }, [onTrackDownloaded, refreshLibrary, showToast]);

  const toggleLike = useCallback(
    async (track: Track) => {
      if (!isShell) return;
      const liked = !track.isLiked;
      try {
        await shell.toggleLikeTrack(track, liked);
      } catch (error) {
        showToast(`${error}`);
        return;
      }
      setLikedTracks((tracks) => (liked ? [{ ...track, isLiked: true }, ...tracks] : tracks.filter((t) => t.id !== track.id)));
      setPlaylistViewTracks((tracks) => withLiked(tracks, track.id, liked));
      onTrackLiked(track.id, liked);
      setPlayback((current) =>
        current.currentTrack?.id === track.id ? { ...current, currentTrack: { ...current.currentTrack, isLiked: liked } } : current,
      );
      void refreshLibrary();
      showToast(liked ? "Added to Liked Songs" : "Removed from Liked Songs");
    },
    [onTrackLiked, refreshLibrary, setPlayback, showToast],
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

  const createPlaylist = useCallback(
    async (name: string) => {
      if (!isShell) return;
      try {
        const playlist = await shell.createPlaylist(name, "");
        await refreshLibrary();
        navigate({ type: "playlist", playlist });
        showToast(`Playlist "${name}" created`);
      } catch (error) {
        // The list stays as it was.
        showToast(`${error}`);
      }
    },
    [navigate, refreshLibrary, showToast],
  );

  const addToPlaylist = useCallback(
    async (playlistId: string, track: Track) => {
      if (!isShell) return false;
      try {
        await shell.addToPlaylist(playlistId, track);
      } catch (error) {
        showToast(`${error}`);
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
      const added = await addToPlaylist(playlistId, track);
      if (added && currentView.type === "playlist" && currentView.playlist.id === playlistId) {
        setPlaylistViewTracks((tracks) => (tracks.some((t) => t.id === track.id) ? tracks : [...tracks, track]));
      }
      return added;
    },
    [addToPlaylist, currentView],
  );

  const renamePlaylist = useCallback(
    async (playlistId: string, name: string) => {
      if (!isShell) return;
      try {
        await shell.renamePlaylist(playlistId, name);
      } catch (error) {
        showToast(`${error}`);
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

  const deletePlaylist = useCallback(
    async (playlistId: string) => {
      if (!isShell) return;
      try {
        await shell.deletePlaylist(playlistId);
      } catch (error) {
        showToast(`${error}`);
        return;
      }
      await refreshLibrary();
      navigate({ type: "home" });
      showToast("Playlist deleted");
    },
    [navigate, refreshLibrary, showToast],
  );

  const removeFromPlaylist = useCallback(
    async (playlistId: string, trackId: string) => {
      if (!isShell) return;
      try {
        await shell.removeFromPlaylist(playlistId, trackId);
      } catch (error) {
        showToast(`${error}`);
        return;
      }
      setPlaylistViewTracks((tracks) => tracks.filter((t) => t.id !== trackId));
      void refreshLibrary();
      showToast("Removed from playlist");
    },
    [refreshLibrary, showToast],
  );

  // Once loaded, the stored likes decide a track's flag, whatever copy of the track is shown.
  const likedIds = useMemo(() => new Set(likedTracks.map((t) => t.id)), [likedTracks]);
  const withStoredLike = useCallback(
    (track: Track | null) => {
      if (!track || !libraryLoaded || likedIds.has(track.id) === track.isLiked) return track;
      return { ...track, isLiked: likedIds.has(track.id) };
    },
    [libraryLoaded, likedIds],
  );

  // Runs a whole-list action (play, queue, download) on `tracks`; while the playlist view holds
  // only its first rows and `tracks` are all of them, on the whole list once it is in.
  const withWholePlaylist = useCallback((tracks: Track[], run: (tracks: Track[]) => void) => {
    const whole = wholePlaylist.current;
    if (whole === null || tracks.length !== PLAYLIST_FIRST_ROWS) return run(tracks);
    void whole.then(run, () => run(tracks));
  }, []);

  return {
    withStoredLike,
    withWholePlaylist,
    likedTracks,
    downloadedTracks,
    losslessTracks,
    recentTracks,
    playlists,
    playlistViewTracks,
    playlistViewPartial,
    profiles,
    downloadProgress,
    refreshLibrary,
    setPlaylistViewTracks,
    toggleLike,
    startDownload,
    downloadAll,
    importLocalFolder,
    createPlaylist,
    addToPlaylist,
    addToPlaylistFromView,
    renamePlaylist,
    deletePlaylist,
    removeFromPlaylist,
  };
}
