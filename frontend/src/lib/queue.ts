// Which queue entry plays next or before: pure choices, the App performs them.

import type { Track } from "./types";

export const SKIP_DELAY_MS = 180;

export type NextChoice =
  | { kind: "none" }
  | { kind: "play"; track: Track; delayMs: number }
  // The queue ran out: extend it with radio tracks, else wrap to `fallback`.
  | { kind: "extend"; current: Track; fallback: Track };

export interface QueueModes {
  shuffle: boolean;
  repeat: boolean;
  inShell: boolean;
  /** Uniform in [0, 1), as Math.random. */
  random: () => number;
}

const positionOf = (queue: Track[], current: Track | null) =>
  current ? queue.findIndex((t) => t.id === current.id) : -1;

export function chooseNext(queue: Track[], current: Track | null, modes: QueueModes): NextChoice {
  if (queue.length === 0) return { kind: "none" };
  if (modes.repeat && current) return { kind: "play", track: current, delayMs: SKIP_DELAY_MS };
  if (modes.shuffle) {
    const pick = queue[Math.floor(modes.random() * queue.length)];
    return { kind: "play", track: pick, delayMs: SKIP_DELAY_MS };
  }
  const position = positionOf(queue, current);
  if (position >= 0 && position < queue.length - 1) {
    return { kind: "play", track: queue[position + 1], delayMs: SKIP_DELAY_MS };
  }
  if (current && modes.inShell) return { kind: "extend", current, fallback: queue[0] };
  return { kind: "play", track: queue[0], delayMs: SKIP_DELAY_MS };
}

export function choosePrevious(queue: Track[], current: Track | null): Track | null {
  if (queue.length === 0) return null;
  const position = positionOf(queue, current);
  // A current track that is not queued steps back from the end, as if no track were current.
  if (position <= 0) return queue[queue.length - 1];
  return queue[position - 1];
}

/** The radio tracks not yet queued, in their order. */
export function newRadioTracks(queue: Track[], radio: Track[]): Track[] {
  const queued = new Set(queue.map((t) => t.id));
  return radio.filter((t) => !queued.has(t.id));
}

/** Neighbours to warm up: p + 1, p + 2, p − 1, without wrapping. */
export function prefetchNeighbours(queue: Track[], current: Track | null): Track[] {
  if (!current || queue.length < 2) return [];
  const position = positionOf(queue, current);
  if (position < 0) return [];
  return [position + 1, position + 2, position - 1].filter((i) => i >= 0 && i < queue.length).map((i) => queue[i]);
}

const UPCOMING_AFTER_CURRENT = 14;
const UPCOMING_WITHOUT_CURRENT = 12;

/** What the panel lists as coming next: up to 14 entries after the current track's first position, else the first 12. */
export function upcomingEntries(queue: Track[], current: Track | null): { track: Track; position: number }[] {
  const position = positionOf(queue, current);
  const start = position >= 0 ? position + 1 : 0;
  const count = position >= 0 ? UPCOMING_AFTER_CURRENT : UPCOMING_WITHOUT_CURRENT;
  return queue.slice(start, start + count).map((track, i) => ({ track, position: start + i }));
}
