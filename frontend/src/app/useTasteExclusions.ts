// Track ids kept out of the smart mix, stored across runs.

import { useCallback, useState } from "react";
import type { Track } from "../lib/types";
import { readStoredJson, writeStoredJson } from "../lib/storage";

export const TASTE_EXCLUDED_KEY = "morvanta.taste.excluded";

function readTasteExcluded(): string[] {
  const stored = readStoredJson<unknown>(TASTE_EXCLUDED_KEY, []);
  return Array.isArray(stored) ? stored.filter((id): id is string => typeof id === "string") : [];
}

export function useTasteExclusions(showToast: (text: string) => void) {
  const [tasteExcludedIds, setTasteExcludedIds] = useState<string[]>(readTasteExcluded);

  const toggleExcludeTaste = useCallback(
    (track: Track) => {
      const excluded = tasteExcludedIds.includes(track.id);
      const next = excluded ? tasteExcludedIds.filter((id) => id !== track.id) : [...tasteExcludedIds, track.id];
      setTasteExcludedIds(next);
      writeStoredJson(TASTE_EXCLUDED_KEY, next);
      showToast(excluded ? `Included "${track.title}" in your taste profile` : `Excluded "${track.title}" from your taste profile`);
    },
    [showToast, tasteExcludedIds],
  );

  return { tasteExcludedIds, toggleExcludeTaste };
}
