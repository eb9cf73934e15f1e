// Which lyric line is sung now, and the lyrics view's text sizes.

import type { Lyrics } from "./types";

/** A line lights up this long before its time. */
export const LYRIC_LEAD_MS = 180;

/** The index of the line being sung: the last synced line whose time has come, or null. */
export function activeLyricLine(lyrics: Lyrics | null | undefined, positionMs: number): number | null {
  if (!lyrics || !lyrics.synced) return null;
  let active: number | null = null;
  lyrics.lines.forEach((line, index) => {
    if (positionMs + LYRIC_LEAD_MS >= line.timeMs) active = index;
  });
  return active;
}

export type LyricsSize = "sm" | "md" | "lg";

export const smallerLyrics = (size: LyricsSize): LyricsSize => (size === "lg" ? "md" : "sm");
export const largerLyrics = (size: LyricsSize): LyricsSize => (size === "sm" ? "md" : "lg");

/** Line sizes in pixels: narrow windows, then windows at least 768 pixels wide. */
export const LYRICS_LINE_PX: Record<LyricsSize, [number, number]> = { sm: [20, 26], md: [24, 34], lg: [30, 44] };
