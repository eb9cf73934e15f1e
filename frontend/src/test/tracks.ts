import type { PlaybackState, Playlist, Track } from "../lib/types";

export function track(id: string, fields: Partial<Track> = {}): Track {
  return {
    id,
    title: `Title ${id}`,
    artist: `Artist ${id}`,
    album: `Album ${id}`,
    durationMs: 180000,
    coverUrl: "",
    source: "ytmusic",
    qualityTier: "HIGH",
    codec: "AAC",
    sampleRate: null,
    bitDepth: null,
    bitrateKbps: null,
    localPath: null,
    isDownloaded: false,
    isLiked: false,
    ...fields,
  };
}

export function playlist(id: string, fields: Partial<Playlist> = {}): Playlist {
  return {
    id,
    name: `Playlist ${id}`,
    description: "",
    coverUrl: "",
    mosaicCovers: [],
    trackCount: 0,
    createdAt: "2026-01-01T00:00:00Z",
    ...fields,
  };
}

/** The state `play_track` answers when the track starts at once. */
export function playingState(args: Record<string, unknown>): PlaybackState {
  const t = args.track as Track;
  return { currentTrack: t, isPlaying: true, positionMs: 0, durationMs: t.durationMs, volume: 0.85, isLoading: false, error: null };
}
