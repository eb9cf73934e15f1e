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
/** Rows enough to fill the tallest window, fetched before the rest of a long list. */
export const FIRST_ROWS = 100;
const NO_TRACKS: Track[] = [];

const LIBRARY_KINDS = ["liked", "downloaded", "lossless"] as const;
type LibraryKind = (typeof LIBRARY_KINDS)[number];
type LibraryLists = Record<LibraryKind, Track[]>;

const isLibraryKind = (kind: string): kind is LibraryKind => (LIBRARY_KINDS as readonly string[]).includes(kind);

const listsOfKinds = async (list: (kind: LibraryKind) => Track[] | Promise<Track[]>): Promise<LibraryLists> => {
  const [liked, downloaded, lossless] = await Promise.all(LIBRARY_KINDS.map(list));
  return { liked, downloaded, lossless };
};

const fetchLibraryLists = (limit?: number) => listsOfKinds((kind) => shell.getLibraryTracks(kind, limit));

/** The whole lists, fetching only those of which `first` may hold just the first rows. */
const fetchWholeLists = (first: LibraryLists) =>
  listsOfKinds((kind) => (first[kind].length < FIRST_ROWS ? first[kind] : shell.getLibraryTracks(kind)));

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
  /**
   * At start, until the whole lists are in: the first rows of each, for a view opened meanwhile.
   * The lists above, whose lengths and likes the rest of the page reads, wait for the whole.
   */
  const [firstRows, setFirstRows] = useState<LibraryLists | null>(null);
  /** While those first rows are all the page has: the whole lists, on their way. */
  const wholeLibrary = useRef<Promise<LibraryLists> | null>(null);
  const firstLoadStarted = useRef(false);
  const [playlists, setPlaylists] = useState<Playlist[]>([]);
  const [playlistViewTracks, setPlaylistViewTracks] = useState<Track[]>([]);
  /** True while the playlist view holds only the first rows of a longer playlist. */
  const [playlistViewPartial, setPlaylistViewPartial] = useState(false);
  /** While the view holds only those first rows: the whole list, on its way. */
  const wholePlaylist = useRef<Promise<Track[]> | null>(null);
  const [profiles, setProfiles] = useState<UserProfile[]>([DEFAULT_PROFILE]);
  const [downloadProgress, setDownloadProgress] = useState<Record<string, number>>({});
  const [libraryLoaded, setLibraryLoaded] = useState(false);

  // The first load asks for each list's first rows before the rest of the library, and only then
  // for the whole of a long list: a view opened at once shows its first rows without waiting.
  const refreshLibrary = useCallback(async () => {
    if (!isShell) return;
    const firstLoad = !firstLoadStarted.current;
    firstLoadStarted.current = true;
    let lists = fetchLibraryLists(firstLoad ? FIRST_ROWS : undefined);
    if (firstLoad) {
      lists = lists.then((first) => {
        setFirstRows(first);
        return fetchWholeLists(first);
      });
      const whole = lists;
      wholeLibrary.current = whole;
      const done = () => {
        if (wholeLibrary.current === whole) wholeLibrary.current = null;
      };
      whole.then(done, done);
    }
    try {
      const [recent, playlistList, profileList] = await Promise.all([
        shell.getRecentlyPlayed(RECENT_LIMIT),
        shell.getPlaylists(),
        shell.getProfiles().catch(() => [DEFAULT_PROFILE]),
      ]);
      setRecentTracks(recent);
      setPlaylists(playlistList);
      if (profileList.length > 0) setProfiles(profileList);
      const whole = await lists;
      setLikedTracks(whole.liked);
      setDownloadedTracks(whole.downloaded);
      setLosslessTracks(whole.lossless);
      setFirstRows(null);
      setLibraryLoaded(true);
    } catch (error) {
      lists.catch(() => undefined);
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
    shell.getPlaylistTracks(playlistId, FIRST_ROWS).then(
      (first) => {
        if (!current) return;
        const more = first.length === FIRST_ROWS;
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
      shell.downloadTrack(track).catch((error) => {
        // The start's progress no longer stands: the row offers the download again.
        setDownloadProgress(({ [track.id]: _failed, ...others }) => others);
        showToast(`Download failed: ${error}`);
      });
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

  // Once loaded, the stored likes decide a track's flag, whatever copy of the track is shown. The
  // ids of a long list are gathered only once a track asks, not in the render that stores the list.
  const isLikedId = useMemo(() => {
    let ids: Set<string> | null = null;
    return (id: string) => (ids ??= new Set(likedTracks.map((t) => t.id))).has(id);
  }, [likedTracks]);
  const withStoredLike = useCallback(
    (track: Track | null) => {
      if (!track || !libraryLoaded) return track;
      const liked = isLikedId(track.id);
      return liked === track.isLiked ? track : { ...track, isLiked: liked };
    },
    [libraryLoaded, isLikedId],
  );

  /** The tracks a view of the current kind shows, and whether they are only the first rows of more. */
  const viewTracks = (kind: LibraryKind | "playlist"): { tracks: Track[]; partial: boolean } => {
    if (kind === "playlist") return { tracks: playlistViewTracks, partial: playlistViewPartial };
    const listed = { liked: likedTracks, downloaded: downloadedTracks, lossless: losslessTracks }[kind];
    const first = firstRows?.[kind];
    if (first === undefined) return { tracks: listed, partial: false };
    return { tracks: first, partial: first.length === FIRST_ROWS };
  };

  // Runs a whole-list action (play, queue, download) on `tracks`; while the current view holds
  // only its first rows and `tracks` are all of them, on the whole list once it is in.
  const viewType = currentView.type;
  const withWholeList = useCallback(
    (tracks: Track[], run: (tracks: Track[]) => void) => {
      const whole =
        viewType === "playlist"
          ? wholePlaylist.current
          : isLibraryKind(viewType)
            ? wholeLibrary.current?.then((lists) => lists[viewType]) ?? null
            : null;
      if (whole === null || tracks.length !== FIRST_ROWS) return run(tracks);
      void whole.then(run, () => run(tracks));
    },
    [viewType],
  );

  return {
    withStoredLike,
    withWholeList,
    viewTracks,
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
