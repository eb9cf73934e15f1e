// The playing position changes with every engine event; only the few parts that show it follow
// it, through this store, so an event re-renders what it changes there (the bar's time and
// progress, the lit lyric line), not the whole page.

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
