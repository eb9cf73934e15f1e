// The playing position changes with every engine event; only the few parts that show it follow
// it, through this store, so an event re-renders the bar's time and progress, not the whole page.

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

/** The current position from the page's store; outside one (a component shown on its own), `fallbackMs`. */
export function usePositionMs(fallbackMs: number): number {
  const store = useContext(PositionContext);
  const stored = useSyncExternalStore((store ?? detached).subscribe, (store ?? detached).get);
  return store ? stored : fallbackMs;
}
