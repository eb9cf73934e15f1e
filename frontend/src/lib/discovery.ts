// What the home and search views show: quick tiles, shelf cards, genre tiles and the feeds' queries.

import type { Track, View } from "./types";
import { firstArtist } from "./format";

export const QUICK_TILE_TINTS = [
  "rgba(48, 86, 70, 0.42)",
  "rgba(120, 74, 52, 0.40)",
  "rgba(58, 72, 112, 0.42)",
  "rgba(96, 62, 108, 0.40)",
  "rgba(64, 92, 58, 0.40)",
  "rgba(110, 86, 56, 0.38)",
];

export const LIKED_TILE_TINT = "rgba(80, 56, 160, 0.48)";
export const DOWNLOADED_TILE_TINT = "rgba(16, 120, 70, 0.42)";
const QUICK_TILE_LIMIT = 8;
const QUICK_TRACK_TILES = 6;

export type HomeChip = "all" | "music" | "offline";
export const HOME_CHIPS: { id: HomeChip; label: string }[] = [
  { id: "all", label: "All" },
  { id: "music", label: "Music" },
  { id: "offline", label: "Offline" },
];

export interface BrowseGenre {
  name: string;
  query: string;
  color: string;
}

export const BROWSE_GENRES: BrowseGenre[] = [
  { name: "Music", query: "top hits 2026", color: "#dc148c" },
  { name: "Indonesian Pop", query: "lagu indonesia hits", color: "#006450" },
  { name: "Lo-Fi & Chill", query: "lofi hip hop chill", color: "#8400e7" },
  { name: "J-Pop & Anime", query: "YOASOBI jpop hits", color: "#e8115b" },
  { name: "Acoustic", query: "acoustic guitar hits", color: "#1e3264" },
  { name: "Jazz Hi-Fi", query: "audiophile jazz", color: "#bc5900" },
  { name: "Electronic", query: "synthwave electronic", color: "#0d73ec" },
  { name: "Rock Classics", query: "classic rock hits", color: "#e91429" },
];

export type QuickTile =
  | { key: string; kind: "navigate"; label: string; icon: "liked" | "downloaded"; tint: string; view: View }
  | { key: string; kind: "track"; label: string; coverUrl: string; tint: string; track: Track; list: Track[] };

/** The home grid: the two library tiles, recent tracks, then trending tracks up to six track tiles. */
export function buildQuickTiles(recentTracks: Track[], trendingTracks: Track[]): QuickTile[] {
  const tiles: QuickTile[] = [
    { key: "liked", kind: "navigate", label: "Liked Songs", icon: "liked", tint: LIKED_TILE_TINT, view: { type: "liked" } },
    {
      key: "downloaded",
      kind: "navigate",
      label: "Downloaded Offline",
      icon: "downloaded",
      tint: DOWNLOADED_TILE_TINT,
      view: { type: "downloaded" },
    },
  ];
  const recent = recentTracks.slice(0, QUICK_TRACK_TILES);
  recent.forEach((track, index) =>
    tiles.push({
      key: `recent:${track.id}:${index}`,
      kind: "track",
      label: track.title,
      coverUrl: track.coverUrl,
      tint: QUICK_TILE_TINTS[index % QUICK_TILE_TINTS.length],
      track,
      list: recentTracks,
    }),
  );
  if (recent.length < QUICK_TRACK_TILES) {
    trendingTracks.slice(0, QUICK_TRACK_TILES - recent.length).forEach((track, index) =>
      tiles.push({
        key: `trending:${track.id}:${index}`,
        kind: "track",
        label: track.title,
        coverUrl: track.coverUrl,
        tint: QUICK_TILE_TINTS[(index + recent.length) % QUICK_TILE_TINTS.length],
        track,
        list: trendingTracks,
      }),
    );
  }
  return tiles.slice(0, QUICK_TILE_LIMIT);
}

export type ShelfVariant = "square" | "artist";

export interface ShelfCard {
  key: string;
  title: string;
  subtitle: string;
  coverUrl: string;
  track: Track;
}

export const SHELF_CARD_LIMIT = 14;

/** One card per track, or per first artist (placed at its first track, carrying its last one). */
export function shelfCards(tracks: Track[], variant: ShelfVariant): ShelfCard[] {
  if (variant === "square") {
    return tracks.slice(0, SHELF_CARD_LIMIT).map((track, index) => ({
      key: `${track.id}:${index}`,
      title: track.title,
      subtitle: track.artist,
      coverUrl: track.coverUrl,
      track,
    }));
  }
  const byArtist = new Map<string, Track>();
  for (const track of tracks) byArtist.set(firstArtist(track.artist), track);
  return [...byArtist.entries()].slice(0, SHELF_CARD_LIMIT).map(([name, track]) => ({
    key: `artist:${name}`,
    title: name,
    subtitle: "Artist",
    coverUrl: track.coverUrl,
    track,
  }));
}

export const TRENDING_QUERIES = [
  "top global hits 2026 official audio",
  "viral pop rnb songs 2026",
  "indie alternative chill hits",
  "best modern rock pop anthems",
];

export const INDO_QUERIES = [
  "lagu indonesia pop galau hits terbaru",
  "indie indonesia akustik terbaik",
  "lagu indonesia viral terpopuler",
  "musik indonesia santai terbaru",
];

export function chillQueryForHour(hour: number): string {
  if (hour < 11) return "morning acoustic chill pop";
  if (hour < 17) return "afternoon upbeat indie pop hits";
  if (hour < 22) return "evening rnb chill vibes";
  return "late night lofi chill aesthetic";
}

type Random = () => number;

export const pickOne = <T>(items: T[], random: Random = Math.random): T => items[Math.floor(random() * items.length)];

/** A copy in a random order. */
export const shuffled = <T>(items: T[], random: Random = Math.random): T[] => [...items].sort(() => random() - 0.5);

/** The artist a track counts for in the smart mix: up to the first "," then the first "&", trimmed. */
export const mixArtistOf = (artist: string) => artist.split(",")[0].split("&")[0].trim();

const SMART_MIX_CANDIDATES = 4;

/** The most frequent artists of the liked and recent tracks, at most four, ties in order of first appearance. */
export function smartMixCandidates(liked: Track[], recent: Track[], excludedIds: string[]): string[] {
  const excluded = new Set(excludedIds);
  const counts = new Map<string, number>();
  for (const track of [...liked, ...recent]) {
    if (excluded.has(track.id)) continue;
    const name = mixArtistOf(track.artist);
    if (!name || name.toLowerCase() === "unknown artist") continue;
    counts.set(name, (counts.get(name) ?? 0) + 1);
  }
  return [...counts.entries()]
    .sort((a, b) => b[1] - a[1])
    .slice(0, SMART_MIX_CANDIDATES)
    .map(([name]) => name);
}
