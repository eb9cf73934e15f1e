// The playing position: the engine reports it only when it is news (a seek, a pause, a stall);
// between reports the page advances it from its own clock, a few steps a second. Only the few
// parts that show it follow it, through this store, so a step re-renders the bar's time and
// progress and the playing bars, not the whole page.

import { createContext, useContext, useSyncExternalStore } from "react";

export interface PositionStore {
  get(): number;
  set(positionMs: number): void;
  subscribe(listener: () => void): () => void;
}

export function createPositionStore(initialMs = 0): PositionStore {
  let positionMs = initialMs;
  const listeners = new Set<() => void>();
  return {
    get: () => positionMs,
    set(next) {
      if (next === positionMs) return;
      positionMs = next;
      listeners.forEach((listener) => listener());
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export const PositionContext = createContext<PositionStore | null>(null);

const detached: PositionStore = createPositionStore();

/**
 * What `derive` makes of the current position from the page's store (outside one, as for a
 * component shown on its own, of `fallbackMs`). The caller re-renders only when that value
 * changes, so `derive` answers a plain value such as a number or a text.
 */
export function usePositionValue<T>(fallbackMs: number, derive: (positionMs: number) => T): T {
  const store = useContext(PositionContext);
  const source = store ?? detached;
  const derived = useSyncExternalStore(source.subscribe, () => derive(source.get()));
  return store ? derived : derive(fallbackMs);
}

/** The current position from the page's store; outside one, `fallbackMs`. */
export const usePositionMs = (fallbackMs: number): number => usePositionValue(fallbackMs, (positionMs) => positionMs);

/** How often the shown position of a playing track moves on: every moving part follows it. */
export const POSITION_STEP_MS = 500;

/** The last position the page heard of, and when (on the page's clock, in milliseconds). */
export interface PositionAnchor {
  positionMs: number;
  atMs: number;
}

/**
 * The position a playing track has reached at `nowMs`: the anchor's, moved on by the time since,
 * never beyond the duration (when one is known).
 */
export function advancedPosition(anchor: PositionAnchor, nowMs: number, durationMs: number): number {
  const advanced = anchor.positionMs + Math.max(0, nowMs - anchor.atMs);
  return durationMs > 0 ? Math.min(advanced, Math.max(durationMs, anchor.positionMs)) : advanced;
}
