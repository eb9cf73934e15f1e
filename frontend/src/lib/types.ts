// Records shared with the back end, with its camelCase keys; passed on unchanged.

export interface Track {
  id: string;
  title: string;
  artist: string;
  album: string;
  durationMs: number;
  coverUrl: string;
  source: string;
  qualityTier: string;
  codec: string;
  sampleRate?: number | null;
  bitDepth?: number | null;
  bitrateKbps?: number | null;
  localPath?: string | null;
  isDownloaded: boolean;
  isLiked: boolean;
}

export interface Playlist {
  id: string;
  name: string;
  description: string;
  coverUrl: string;
  mosaicCovers: string[];
  trackCount: number;
  createdAt: string;
}

export interface PlaybackState {
  currentTrack: Track | null;
  isPlaying: boolean;
  positionMs: number;
  durationMs: number;
  volume: number;
  isLoading: boolean;
  error: string | null;
}

export interface LyricLine {
  timeMs: number;
  text: string;
}

export interface Lyrics {
  synced: boolean;
  lines: LyricLine[];
  plain: string | null;
}

export interface UserProfile {
  id: string;
  name: string;
  email: string;
  avatarColor: string;
  isActive: boolean;
}

export interface WrappedTopItem {
  name: string;
  subtitle: string;
  coverUrl: string;
  playCount: number;
  totalMinutes: number;
}

export interface WrappedStats {
  year: number;
  totalMinutes: number;
  totalPlays: number;
  uniqueTracks: number;
  uniqueArtists: number;
  topTracks: WrappedTopItem[];
  topArtists: WrappedTopItem[];
  topHour: number;
  listeningPersona: string;
  personaDescription: string;
  losslessPercentage: number;
  monthlyMinutes: number[];
}

export interface DownloadProgress {
  trackId: string;
  progress: number;
  status: string;
  localPath?: string | null;
}

export type PlaylistImport = [Playlist, Track[]];

export type ViewType = "home" | "search" | "lyrics" | "artist" | "liked" | "downloaded" | "lossless" | "playlist";

export type View =
  | { type: "home" | "search" | "lyrics" | "liked" | "downloaded" | "lossless" }
  | { type: "artist"; name: string; coverUrl: string }
  | { type: "playlist"; playlist: Playlist };

export interface ContextMenuState {
  x: number;
  y: number;
  track: Track;
  playlistId?: string;
}

export const DEFAULT_PROFILE: UserProfile = {
  id: "default",
  name: "Morvanta Listener",
  email: "",
  avatarColor: "#1db954",
  isActive: true,
};

export const INITIAL_PLAYBACK: PlaybackState = {
  currentTrack: null,
  isPlaying: false,
  positionMs: 0,
  durationMs: 0,
  volume: 0.85,
  isLoading: false,
  error: null,
};
