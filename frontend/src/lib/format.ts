// How a track's time and stream are written out.

import type { Track } from "./types";

export function formatDuration(ms: number | null | undefined): string {
  if (typeof ms !== "number" || !Number.isFinite(ms) || ms <= 0) return "0:00";
  const seconds = Math.floor(ms / 1000);
  const minutes = Math.floor(seconds / 60);
  return `${minutes}:${String(seconds % 60).padStart(2, "0")}`;
}

export function formatQualityLine(track: Track): string {
  const parts = [track.codec || "OPUS"];
  if (track.bitDepth) parts.push(`${track.bitDepth}-bit`);
  if (track.sampleRate) parts.push(`${(track.sampleRate / 1000).toFixed(1).replace(/\.0$/, "")} kHz`);
  if (track.bitrateKbps && track.qualityTier === "HIGH") parts.push(`${track.bitrateKbps} kbps`);
  return parts.join(" • ");
}

/** The first artist of an artist text: up to the first comma, trimmed. */
export function firstArtist(artist: string): string {
  return artist.split(",")[0].trim();
}

const graphemes = new Intl.Segmenter(undefined, { granularity: "grapheme" });

/** The first `count` characters of `text` as a reader counts them: an emoji or an accented letter is one, never split. */
export function firstCharacters(text: string, count: number): string {
  let cut = "";
  let taken = 0;
  for (const { segment } of graphemes.segment(text)) {
    if (taken === count) break;
    cut += segment;
    taken += 1;
  }
  return cut;
}

export function isOffline(track: Track): boolean {
  return track.isDownloaded || track.source === "local";
}
