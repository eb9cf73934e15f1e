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

const NUMBER_PX = 36;
const TITLE_MIN_PX = 200;
/** The title's width below which a column makes room for it. */
const TITLE_FIT_PX = 160;
const ALBUM_MIN_PX = 120;
const OFFLINE_PX = 90;
const LAST_PX = 76;
const GAP_PX = 16;

/** The least width a row of these columns takes, gaps included, with the title at `titlePx`. */
function rowWidth(columns: ColumnSet, titlePx = TITLE_MIN_PX): number {
  const widths = [NUMBER_PX, titlePx, columns.album ? ALBUM_MIN_PX : 0, columns.offline ? OFFLINE_PX : 0, LAST_PX].filter(Boolean);
  return widths.reduce((sum, w) => sum + w, 0) + GAP_PX * (widths.length - 1);
}

/**
 * The chosen columns that fit a row `width` pixels wide (null: not measured yet, all of them),
 * leaving the title at least 160: the album is the first to go, then the offline column.
 */
export function fittingColumns(columns: ColumnSet, width: number | null): ColumnSet {
  if (width === null) return columns;
  let fitted = columns;
  if (fitted.album && rowWidth(fitted, TITLE_FIT_PX) > width) fitted = { ...fitted, album: false };
  if (fitted.offline && rowWidth(fitted, TITLE_FIT_PX) > width) fitted = { ...fitted, offline: false };
  return fitted;
}

/** The grid of header and rows; in a row narrower than the title's least width, the title takes what is left. */
export function gridTemplate(columns: ColumnSet, width: number | null = null): string {
  const titleMin = width !== null && rowWidth(columns) > width ? "0px" : `${TITLE_MIN_PX}px`;
  return [
    `${NUMBER_PX}px`,
    `minmax(${titleMin},1.8fr)`,
    columns.album ? `minmax(${ALBUM_MIN_PX}px,1fr)` : null,
    columns.offline ? `${OFFLINE_PX}px` : null,
    `${LAST_PX}px`,
  ]
    .filter(Boolean)
    .join(" ");
}
