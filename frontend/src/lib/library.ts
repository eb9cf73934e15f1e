// The sidebar's entries and the order they are shown in.

import type { Playlist, View } from "./types";

export type LibraryKind = "liked" | "downloaded" | "lossless" | "playlist";

export interface LibraryItem {
  key: string;
  kind: LibraryKind;
  title: string;
  subtitle: string;
  view: View;
  createdAt: number;
  playlist?: Playlist;
}

export const LIBRARY_STORAGE_KEYS = {
  sort: "morvanta.lib.sort",
  view: "morvanta.lib.view",
  pins: "morvanta.lib.pins",
} as const;

export type LibrarySort = "recents" | "added" | "alpha";
export type LibraryViewMode = "compact" | "list" | "compact-grid" | "grid";
export type LibraryFilter = "all" | "playlists" | "downloads";

export const LIBRARY_SORT_OPTIONS: { id: LibrarySort; label: string }[] = [
  { id: "recents", label: "Recents" },
  { id: "added", label: "Recently Added" },
  { id: "alpha", label: "Alphabetical" },
];

export const LIBRARY_VIEW_MODES: { id: LibraryViewMode; label: string }[] = [
  { id: "compact", label: "Compact list" },
  { id: "list", label: "Default list" },
  { id: "compact-grid", label: "Compact grid" },
  { id: "grid", label: "Default grid" },
];

export const LIBRARY_FILTERS: { id: Exclude<LibraryFilter, "all">; label: string }[] = [
  { id: "playlists", label: "Playlists" },
  { id: "downloads", label: "Downloads" },
];

export const DEFAULT_LIBRARY_SORT: LibrarySort = "recents";
export const DEFAULT_LIBRARY_VIEW: LibraryViewMode = "list";
export const DEFAULT_LIBRARY_PINS = ["liked", "downloaded"];

export interface LibraryCounts {
  likedCount: number;
  downloadedCount: number;
  losslessCount: number;
}

function playlistCreatedAt(playlist: Playlist, index: number): number {
  const parsed = Date.parse(playlist.createdAt);
  return Number.isFinite(parsed) && parsed !== 0 ? parsed : index;
}

export function buildLibraryItems(playlists: Playlist[], counts: LibraryCounts): LibraryItem[] {
  const items: LibraryItem[] = [
    {
      key: "liked",
      kind: "liked",
      title: "Liked Songs",
      subtitle: `Playlist • ${counts.likedCount} songs`,
      view: { type: "liked" },
      createdAt: Number.MAX_SAFE_INTEGER,
    },
    {
      key: "downloaded",
      kind: "downloaded",
      title: "Downloaded Offline",
      subtitle: `Offline • ${counts.downloadedCount} tracks`,
      view: { type: "downloaded" },
      createdAt: Number.MAX_SAFE_INTEGER - 1,
    },
  ];
  if (counts.losslessCount > 0) {
    items.push({
      key: "lossless",
      kind: "lossless",
      title: "Local Files",
      subtitle: `Playlist • ${counts.losslessCount} songs`,
      view: { type: "lossless" },
      createdAt: Number.MAX_SAFE_INTEGER - 2,
    });
  }
  playlists.forEach((playlist, index) => {
    items.push({
      key: `pl:${playlist.id}`,
      kind: "playlist",
      title: playlist.name,
      subtitle: `Playlist • ${playlist.trackCount} songs`,
      view: { type: "playlist", playlist },
      createdAt: playlistCreatedAt(playlist, index),
      playlist,
    });
  });
  return items;
}

export function shownLibraryItems(
  items: LibraryItem[],
  filter: LibraryFilter,
  search: string,
  sort: string,
  pins: string[],
): LibraryItem[] {
  let shown = items;
  if (filter === "playlists") shown = shown.filter((i) => i.kind === "playlist" || i.kind === "liked");
  if (filter === "downloads") shown = shown.filter((i) => i.kind === "downloaded" || i.kind === "lossless");
  const needle = search.trim().toLowerCase();
  if (needle) shown = shown.filter((i) => i.title.toLowerCase().includes(needle));
  shown = [...shown];
  if (sort === "alpha") shown.sort((a, b) => a.title.localeCompare(b.title));
  else if (sort === "added") shown.sort((a, b) => b.createdAt - a.createdAt);
  const pinned = new Set(pins);
  return [...shown.filter((i) => pinned.has(i.key)), ...shown.filter((i) => !pinned.has(i.key))];
}

export function isItemActive(item: LibraryItem, view: View): boolean {
  if (item.kind === "playlist") return view.type === "playlist" && view.playlist.id === item.playlist?.id;
  return view.type === item.kind;
}

export function togglePin(pins: string[], key: string): string[] {
  return pins.includes(key) ? pins.filter((k) => k !== key) : [...pins, key];
}
