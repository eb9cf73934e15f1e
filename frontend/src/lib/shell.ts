// The page's one door to the back end: thin wrappers over the bridge object the
// shell injects (the desktop web view or a test driving morvanta-headless), or, in a
// plain browser opened from the address morvanta-headless printed, its HTTP bridge.

import type {
  DownloadProgress,
  Lyrics,
  PlaybackState,
  Playlist,
  PlaylistImport,
  Track,
  UserProfile,
  WrappedStats,
} from "./types";
import type { UpdateEvent } from "./updateProgress";
import { headlessBridge, reloadOnNewKey, takeInvokeKey, type Reach } from "./headlessBridge";
import { askFolderPath } from "../components/FolderPathPrompt";
import { parseArrayInSlices } from "./slicedJson";

export interface MorvantaBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
  /** The answer's JSON text in the pieces in which it arrives, for a long answer that the page reads a slice at a time. */
  invokeText?(command: string, args?: Record<string, unknown>): Promise<Iterable<string> | AsyncIterable<string>>;
  /** Only a bridge that can lose the program (the browser page's) tells when it stops or starts answering. */
  watchReach?(watcher: (reach: Reach) => void): () => void;
}

declare global {
  interface Window {
    __MORVANTA_BRIDGE__?: MorvantaBridge;
  }
}

function findBridge(): MorvantaBridge | undefined {
  if (typeof window === "undefined") return undefined;
  if (window.__MORVANTA_BRIDGE__) return window.__MORVANTA_BRIDGE__;
  reloadOnNewKey();
  const key = takeInvokeKey();
  return key === null ? undefined : headlessBridge(key, askFolderPath);
}

const bridge = findBridge();

export const isShell: boolean = bridge !== undefined;

function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  if (!bridge) return Promise.reject("Morvanta bridge is not available");
  return bridge.invoke(command, args) as Promise<T>;
}

/** A command whose answer may be a long list: read without holding the page, where the bridge allows. */
async function invokeList<T>(command: string, args: Record<string, unknown>): Promise<T[]> {
  if (!bridge?.invokeText) return invoke<T[]>(command, args);
  return parseArrayInSlices<T>(await bridge.invokeText(command, args));
}

export const searchMusic = (query: string) => invoke<Track[]>("search_music", { query });

export const importSpotifyPlaylist = (url: string) => invoke<PlaylistImport>("import_spotify_playlist", { url });

export const importSpotifyCsv = (csvText: string, playlistName: string) =>
  invoke<PlaylistImport>("import_spotify_csv", { csvText, playlistName });

export const getSmartRadio = (videoId: string) => invoke<Track[]>("get_smart_radio", { videoId });

export const playTrack = (track: Track) => invoke<PlaybackState>("play_track", { track });

export async function prefetchTrack(track: Track): Promise<void> {
  if (!isShell) return;
  try {
    await invoke("prefetch_track", { track });
  } catch {
    // Prefetching only warms the cache.
  }
}

export const pausePlayback = () => invoke<PlaybackState>("pause_playback");

export const resumePlayback = () => invoke<PlaybackState>("resume_playback");

export const seekPlayback = (positionMs: number) => invoke<PlaybackState>("seek_playback", { positionMs });

export const setVolume = (volume: number) => invoke<PlaybackState>("set_volume", { volume });

export async function setEqBands(bands: number[]): Promise<void> {
  if (!isShell) return;
  await invoke("set_eq_bands", { bands });
}

export async function setBitPerfect(enabled: boolean): Promise<void> {
  if (!isShell) return;
  await invoke("set_bit_perfect", { enabled });
}

export const downloadTrack = (track: Track) => invoke<string>("download_track", { track });

export const LOCAL_FOLDER_DIALOG_TITLE = "Select Local Hi-Res / Lossless Music Folder";

export async function pickAndScanLocalFolder(): Promise<Track[]> {
  const chosen = await invoke<unknown>("plugin:dialog|open", {
    options: { directory: true, multiple: false, title: LOCAL_FOLDER_DIALOG_TITLE },
  });
  if (chosen === null || chosen === undefined || Array.isArray(chosen)) return [];
  return invoke<Track[]>("scan_local_music", { folderPath: chosen });
}

export const getLibraryTracks = (filter: "liked" | "downloaded" | "lossless", limit?: number) =>
  limit === undefined ? invokeList<Track>("get_library_tracks", { filter }) : invoke<Track[]>("get_library_tracks", { filter, limit });

export const getRecentlyPlayed = (limit = 12) => invoke<Track[]>("get_recently_played", { limit });

export const toggleLikeTrack = (track: Track, liked: boolean) =>
  invoke<void>("toggle_like_track", { track, liked });

export const createPlaylist = (name: string, description = "") =>
  invoke<Playlist>("create_playlist", { name, description });

export const getPlaylists = () => invoke<Playlist[]>("get_playlists");

export const addToPlaylist = (playlistId: string, track: Track) =>
  invoke<void>("add_to_playlist", { playlistId, track });

/** The playlist's tracks in order; with `limit`, only its first `limit` tracks. */
export const getPlaylistTracks = (playlistId: string, limit?: number) =>
  limit === undefined
    ? invokeList<Track>("get_playlist_tracks", { playlistId })
    : invoke<Track[]>("get_playlist_tracks", { playlistId, limit });

export const renamePlaylist = (playlistId: string, name: string) =>
  invoke<void>("rename_playlist", { playlistId, name });

export const deletePlaylist = (playlistId: string) => invoke<void>("delete_playlist", { playlistId });

export const removeFromPlaylist = (playlistId: string, trackId: string) =>
  invoke<void>("remove_from_playlist", { playlistId, trackId });

export const getProfiles = () => invoke<UserProfile[]>("get_profiles");

export const getWrappedStats = (year: number) => invoke<WrappedStats>("get_wrapped_stats", { year });

export const getLyrics = (title: string, artist: string, trackId?: string | null, durationMs?: number | null) =>
  invoke<Lyrics>("get_lyrics", { title, artist, trackId: trackId ?? null, durationMs: durationMs ?? null });

export async function startOauthLogin(authUrl: string): Promise<void> {
  if (!isShell) {
    window.open(authUrl, "_blank");
    return;
  }
  await invoke("start_oauth_login", { authUrl });
}

type Unlisten = () => void;

/** Calls `callback` whenever the program stops or starts answering this page's calls. */
export const onBridgeReach = (callback: (reach: Reach) => void): Unlisten => bridge?.watchReach?.(callback) ?? (() => {});

function subscribe(event: string, handler: (payload: unknown) => void): Promise<Unlisten> {
  if (!bridge) return Promise.resolve(() => {});
  return Promise.resolve(bridge.listen(event, handler));
}

export const onPlaybackState = (callback: (state: PlaybackState) => void) =>
  subscribe("playback-state", (payload) => callback(payload as PlaybackState));

export const onTrackEnded = (callback: () => void) => subscribe("track-ended", () => callback());

export const onDownloadProgress = (callback: (progress: DownloadProgress) => void) =>
  subscribe("download-progress", (payload) => callback(payload as DownloadProgress));

export const onOauthCallback = (callback: (params: string) => void) =>
  subscribe("oauth-callback", (payload) => callback(payload as string));

function windowCommand(command: string): Promise<void> {
  if (!isShell) return Promise.resolve();
  return invoke<void>(command);
}

export const minimizeWindow = () => windowCommand("plugin:window|minimize");
export const toggleMaximizeWindow = () => windowCommand("plugin:window|toggle_maximize");
export const closeWindow = () => windowCommand("plugin:window|close");

/** An update the shell's updater offers. */
export interface UpdateOffer {
  version: string;
  currentVersion: string;
  date?: string | null;
  body?: string | null;
}

export const checkForUpdate = () => invoke<UpdateOffer | null>("plugin:updater|check");

/** Downloads and installs the offered update, passing on its progress events. */
export async function downloadAndInstallUpdate(onEvent: (update: UpdateEvent) => void): Promise<void> {
  const stop = await subscribe("updater://progress", (payload) => onEvent(payload as UpdateEvent));
  try {
    await invoke<void>("plugin:updater|download_and_install");
  } finally {
    stop();
  }
}

export const relaunch = () => invoke<void>("plugin:process|restart");
