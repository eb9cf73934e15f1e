// The optional columns of every track table, kept as one setting.

import { readStoredJson, writeStoredJson } from "./storage";

export interface ColumnSet {
  album: boolean;
  offline: boolean;
}

export const COLUMNS_STORAGE_KEY = "morvanta.cols";
const DEFAULT_COLUMNS: ColumnSet = { album: true, offline: true };

export function readColumnSet(): ColumnSet {
  const stored = readStoredJson<Partial<ColumnSet> | null>(COLUMNS_STORAGE_KEY, DEFAULT_COLUMNS);
  if (stored === null || typeof stored !== "object") return DEFAULT_COLUMNS;
  // A stored object is taken as it is: a missing key hides its column.
  return { album: stored.album === true, offline: stored.offline === true };
}

export const writeColumnSet = (columns: ColumnSet) => writeStoredJson(COLUMNS_STORAGE_KEY, columns);

export function gridTemplate(columns: ColumnSet): string {
  return [
    "36px",
    "minmax(200px,1.8fr)",
    columns.album ? "minmax(120px,1fr)" : null,
    columns.offline ? "90px" : null,
    "76px",
  ]
    .filter(Boolean)
    .join(" ");
}
