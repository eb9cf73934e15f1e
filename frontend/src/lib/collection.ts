// Derived values of a collection view: art, totals and the visible list.

import type { Playlist, Track } from "./types";

export type CollectionKind = "liked" | "downloaded" | "lossless" | "playlist";
export type CollectionSort = "custom" | "title" | "artist" | "album" | "duration";

export const COLLECTION_SORT_OPTIONS: { id: CollectionSort; label: string }[] = [
  { id: "custom", label: "Custom order" },
  { id: "title", label: "Title" },
  { id: "artist", label: "Artist" },
  { id: "album", label: "Album" },
  { id: "duration", label: "Duration" },
];

export const COLLECTION_TINTS: Record<Exclude<CollectionKind, "playlist">, string> = {
  liked: "rgba(80, 56, 160, 0.72)",
  downloaded: "rgba(16, 120, 72, 0.62)",
  lossless: "rgba(75, 85, 99, 0.58)",
};
export const NEUTRAL_PLAYLIST_TINT = "rgba(83, 83, 83, 0.55)";

export function collectionTitle(kind: CollectionKind, playlist?: Playlist): string {
  if (kind === "liked") return "Liked Songs";
  if (kind === "downloaded") return "Downloaded Offline";
  if (kind === "lossless") return "Local Files";
  return playlist?.name || "Playlist";
}

export function mosaicCovers(tracks: Track[], playlist?: Playlist): string[] {
  const covers: string[] = [];
  for (const track of tracks) {
    if (covers.length === 4) break;
    if (track.coverUrl && !covers.includes(track.coverUrl)) covers.push(track.coverUrl);
  }
  if (covers.length === 0 && playlist?.mosaicCovers) return playlist.mosaicCovers.filter(Boolean).slice(0, 4);
  return covers;
}

export function heroCover(mosaic: string[], tracks: Track[], playlist?: Playlist): string | null {
  return mosaic[0] || playlist?.coverUrl || tracks[0]?.coverUrl || null;
}

export function totalDurationText(tracks: Track[]): string {
  const seconds = Math.floor(tracks.reduce((sum, t) => sum + (t.durationMs || 0), 0) / 1000);
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  return hours > 0 ? `${hours} hr ${minutes} min` : `${Math.max(1, minutes)} min`;
}

export const songCountText = (count: number) => `${count} ${count === 1 ? "song" : "songs"}`;

export function ownerCountText(tracks: Track[]): string {
  const count = songCountText(tracks.length);
  return tracks.length === 0 ? count : `${count}, about ${totalDurationText(tracks)}`;
}

/** Each track's title, artist and album in lower case, for finding in long lists. */
export const findTextsOf = (tracks: Track[]) =>
  tracks.map((t) => `${t.title || ""}\n${t.artist || ""}\n${t.album || ""}`.toLowerCase());

const collator = new Intl.Collator();

export function visibleTracks(tracks: Track[], find: string, sort: CollectionSort, findTexts?: string[]): Track[] {
  const needle = find.trim().toLowerCase();
  let found = tracks;
  if (needle) {
    const texts = findTexts ?? findTextsOf(tracks);
    found = tracks.filter((_, i) => texts[i].includes(needle));
  }
  if (sort === "custom") return found;
  const sorted = [...found];
  if (sort === "duration") sorted.sort((a, b) => (b.durationMs || 0) - (a.durationMs || 0));
  else sorted.sort((a, b) => collator.compare(a[sort] || "", b[sort] || ""));
  return sorted;
}

/** The tracks Download all would fetch: neither downloaded nor local. */
export const downloadCandidates = (tracks: Track[]) => tracks.filter((t) => !t.isDownloaded && t.source !== "local");
