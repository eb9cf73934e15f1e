// Merging the cloud copy of the library into the local one, then copying the local
// library to the cloud: likes, playlists with their tracks, this year's Wrapped.

import type { SupabaseClient } from "@supabase/supabase-js";
import * as shell from "../lib/shell";
import type { Playlist, Track, WrappedStats } from "../lib/types";
import type { CloudUser } from "./cloudAccount";

export interface PulledPlaylist {
  /** The cloud row's `playlist_id`; null when the row has none. */
  cloudId: string | null;
  name: string;
  description: string;
  tracks: Track[];
}

export interface PulledLibrary {
  likedTracks: Track[];
  playlists: PulledPlaylist[];
  /** Rows and playlist entries left out because they do not hold what the page writes. */
  skipped: number;
}

/** Playlists a run began to create from the cloud and had not yet filled when it ended. */
export const UNFINISHED_PLAYLISTS_KEY = "morvanta.cloud.unfinishedPlaylists";

interface UnfinishedPlaylist {
  userId: string;
  cloudId: string;
  /** Null from the moment `create_playlist` is sent until its answer is seen. */
  localId: string | null;
  /** Local playlists of the same name that were there before the creation began. */
  namesakes?: string[];
}

// Where a track lives on disk belongs to the machine that stored it: it goes neither up
// nor down.
function withoutLocalFile(track: Track): Track {
  return { ...track, localPath: null, isDownloaded: false };
}

const TEXT_FIELDS = ["id", "title", "artist", "album", "coverUrl", "source", "qualityTier", "codec"] as const;

const isWhole = (value: unknown, max: number) =>
  typeof value === "number" && Number.isInteger(value) && value >= 0 && value <= max;
const isAbsentOrWhole = (value: unknown, max: number) => value === undefined || value === null || isWhole(value, max);

/** A pulled track as the library stores it, or null when the value is no such track. */
export function readPulledTrack(value: unknown): Track | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  if (!TEXT_FIELDS.every((key) => typeof v[key] === "string") || v.id === "") return null;
  if (!isWhole(v.durationMs, Number.MAX_SAFE_INTEGER)) return null;
  if (!isAbsentOrWhole(v.sampleRate, 0xffffffff) || !isAbsentOrWhole(v.bitDepth, 0xff) || !isAbsentOrWhole(v.bitrateKbps, 0xffffffff))
    return null;
  if (typeof v.isDownloaded !== "boolean" || typeof v.isLiked !== "boolean") return null;
  if (v.localPath !== undefined && v.localPath !== null && typeof v.localPath !== "string") return null;
  return withoutLocalFile({
    id: v.id as string,
    title: v.title as string,
    artist: v.artist as string,
    album: v.album as string,
    durationMs: v.durationMs as number,
    coverUrl: v.coverUrl as string,
    source: v.source as string,
    qualityTier: v.qualityTier as string,
    codec: v.codec as string,
    sampleRate: (v.sampleRate as number | null | undefined) ?? null,
    bitDepth: (v.bitDepth as number | null | undefined) ?? null,
    bitrateKbps: (v.bitrateKbps as number | null | undefined) ?? null,
    isDownloaded: v.isDownloaded,
    isLiked: v.isLiked,
  });
}

export async function pullCloudLibrary(client: SupabaseClient, userId: string): Promise<PulledLibrary> {
  const [liked, playlists] = await Promise.all([
    client.from("morvanta_liked_tracks").select("track_json").eq("user_id", userId),
    client.from("morvanta_playlists").select("playlist_id, name, description, tracks_json").eq("user_id", userId),
  ]);
  const likedRows = (liked.error ? [] : liked.data ?? []) as { track_json: unknown }[];
  const playlistRows = (playlists.error ? [] : playlists.data ?? []) as Record<string, unknown>[];
  let skipped = 0;
  const readTracks = (values: unknown[]) =>
    values.flatMap((value) => {
      const track = readPulledTrack(value);
      if (!track) skipped += 1;
      return track ? [track] : [];
    });

  const likedTracks = readTracks(likedRows.map((row) => row.track_json).filter((json) => json));
  const pulledPlaylists = playlistRows.flatMap((row): PulledPlaylist[] => {
    const { playlist_id: cloudId, name, description, tracks_json: tracks } = row;
    const describedOk = description === null || description === undefined || typeof description === "string";
    if (typeof name !== "string" || !describedOk || !(tracks === null || Array.isArray(tracks))) {
      skipped += 1;
      return [];
    }
    return [
      {
        cloudId: typeof cloudId === "string" && cloudId !== "" ? cloudId : null,
        name,
        description: (description as string | null) || "",
        tracks: readTracks(tracks ?? []),
      },
    ];
  });
  return { likedTracks, playlists: pulledPlaylists, skipped };
}

async function upsert(client: SupabaseClient, table: string, rows: object[], onConflict: string) {
  const { error } = await client.from(table).upsert(rows, { onConflict });
  if (error) throw new Error(error.message);
}

/** Ends a run whose sign-in is over; it carries no message. */
class SyncCancelled extends Error {}

function checkNotCancelled(signal: AbortSignal | undefined) {
  if (signal?.aborted) throw new SyncCancelled();
}

export async function pushCloudLibrary(
  client: SupabaseClient,
  userId: string,
  likedTracks: Track[],
  playlists: [Playlist, Track[]][],
  wrapped: WrappedStats | null,
  signal?: AbortSignal,
): Promise<void> {
  if (likedTracks.length > 0) {
    checkNotCancelled(signal);
    const rows = likedTracks.map((track) => ({ user_id: userId, track_id: track.id, track_json: withoutLocalFile(track) }));
    await upsert(client, "morvanta_liked_tracks", rows, "user_id,track_id");
  }
  if (playlists.length > 0) {
    checkNotCancelled(signal);
    const rows = playlists.map(([playlist, tracks]) => ({
      user_id: userId,
      playlist_id: playlist.id,
      name: playlist.name,
      description: playlist.description,
      cover_url: playlist.coverUrl,
      tracks_json: tracks.map(withoutLocalFile),
      updated_at: new Date().toISOString(),
    }));
    await upsert(client, "morvanta_playlists", rows, "user_id,playlist_id");
  }
  if (wrapped && wrapped.totalPlays > 0) {
    checkNotCancelled(signal);
    const row = { user_id: userId, year: wrapped.year, stats_json: wrapped, updated_at: new Date().toISOString() };
    await upsert(client, "morvanta_wrapped_snapshots", [row], "user_id,year");
  }
}

export interface SyncHooks {
  setSyncing(syncing: boolean): void;
  refreshLibrary(): Promise<void> | void;
  showToast(text: string): void;
}

// The record of playlists a run created but had not filled, so that a later run finishes them.
class UnfinishedPlaylists {
  constructor(private readonly storage: Storage | undefined) {}

  private read(): UnfinishedPlaylist[] {
    try {
      const entries: unknown = JSON.parse(this.storage?.getItem(UNFINISHED_PLAYLISTS_KEY) ?? "[]");
      return Array.isArray(entries) ? (entries as UnfinishedPlaylist[]) : [];
    } catch {
      return [];
    }
  }

  private write(entries: UnfinishedPlaylist[]) {
    try {
      if (entries.length === 0) this.storage?.removeItem(UNFINISHED_PLAYLISTS_KEY);
      else this.storage?.setItem(UNFINISHED_PLAYLISTS_KEY, JSON.stringify(entries));
    } catch {
      // Without the record a half-filled playlist stays as it is, as before it existed.
    }
  }

  find(userId: string, cloudId: string): UnfinishedPlaylist | undefined {
    return this.read().find((entry) => entry.userId === userId && entry.cloudId === cloudId);
  }

  /** The local playlists that the user's records point at. */
  claimedBy(userId: string): string[] {
    return this.read().flatMap((entry) => (entry.userId === userId && entry.localId ? [entry.localId] : []));
  }

  add(entry: UnfinishedPlaylist) {
    this.write([...this.read().filter((e) => !(e.userId === entry.userId && e.cloudId === entry.cloudId)), entry]);
  }

  remove(userId: string, cloudId: string) {
    this.write(this.read().filter((e) => !(e.userId === userId && e.cloudId === cloudId)));
  }
}

// The cloud playlists (user id and cloud id) that a run of this page is merging; runs may overlap.
const playlistsUnderWay = new Set<string>();

/**
 * The local playlist that a creation whose answer never came made, if it was made: one of
 * that name that was not there before and that no other record or this run claims; the
 * oldest when there are several.
 */
function madeByLostCreation(entry: UnfinishedPlaylist, name: string, local: Playlist[], claimed: Set<string>): Playlist | undefined {
  const before = new Set(entry.namesakes ?? []);
  return local
    .filter((p) => p.name === name && !before.has(p.id) && !claimed.has(p.id))
    .sort((a, b) => (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0))[0];
}

/** The pulled tracks that the local list does not hold yet, counting repeats, in pulled order. */
function missingTracks(pulled: Track[], local: Track[]): Track[] {
  const held = new Map<string, number>();
  for (const track of local) held.set(track.id, (held.get(track.id) ?? 0) + 1);
  return pulled.filter((track) => {
    const count = held.get(track.id) ?? 0;
    if (count > 0) held.set(track.id, count - 1);
    return count === 0;
  });
}

function syncedText(user: CloudUser, skipped: number): string {
  const synced = `Cloud synced as ${user.displayName}`;
  if (skipped === 0) return synced;
  return `${synced} (${skipped} unreadable cloud ${skipped === 1 ? "entry" : "entries"} skipped)`;
}

/**
 * One sync run for `user`. A run whose `signal` aborts (the user signed out or in as
 * someone else) stops at its next step without a word: nothing more of that account
 * reaches the local library or the cloud.
 */
export async function syncCloudLibrary(
  client: SupabaseClient,
  user: CloudUser,
  hooks: SyncHooks,
  signal?: AbortSignal,
  storage: Storage | undefined = globalThis.localStorage,
): Promise<void> {
  if (!shell.isShell) return;
  const unfinished = new UnfinishedPlaylists(storage);
  const step = async <T>(work: Promise<T>): Promise<T> => {
    const result = await work;
    checkNotCancelled(signal);
    return result;
  };
  hooks.setSyncing(true);
  try {
    checkNotCancelled(signal);
    const pulled = await step(pullCloudLibrary(client, user.id));
    for (const track of pulled.likedTracks) await step(shell.toggleLikeTrack(track, true));
    const localPlaylists = await step(shell.getPlaylists());
    const localNames = new Set(localPlaylists.map((playlist) => playlist.name));
    const createdHere: Playlist[] = [];
    const mergePlaylist = async (playlist: PulledPlaylist, cloudId: string | null) => {
      const earlier = cloudId === null ? undefined : unfinished.find(user.id, cloudId);
      let resumed: Playlist | undefined;
      if (earlier?.localId) {
        resumed = localPlaylists.find((p) => p.id === earlier.localId && p.name === playlist.name);
      } else if (earlier) {
        const claimed = new Set([...unfinished.claimedBy(user.id), ...createdHere.map((p) => p.id)]);
        resumed = madeByLostCreation(earlier, playlist.name, localPlaylists, claimed);
        if (resumed) unfinished.add({ ...earlier, localId: resumed.id });
      }
      if (resumed) {
        const local = await step(shell.getPlaylistTracks(resumed.id));
        for (const track of missingTracks(playlist.tracks, local)) await step(shell.addToPlaylist(resumed.id, track));
      } else {
        // A creation begun earlier whose playlist is not there was never made: it is made now.
        const creationLost = earlier !== undefined && earlier.localId === null;
        if (earlier && !creationLost) unfinished.remove(user.id, earlier.cloudId);
        if (!creationLost && localNames.has(playlist.name)) return;
        // Recorded before asking, so that a run cut off before it sees the answer (the
        // answer lost, a sign-out) leaves a later run the means to find and fill it.
        const namesakes = [...localPlaylists, ...createdHere].filter((p) => p.name === playlist.name).map((p) => p.id);
        if (cloudId !== null) unfinished.add({ userId: user.id, cloudId, localId: null, namesakes });
        const created = await shell.createPlaylist(playlist.name, playlist.description);
        createdHere.push(created);
        if (cloudId !== null) unfinished.add({ userId: user.id, cloudId, localId: created.id });
        checkNotCancelled(signal);
        for (const track of playlist.tracks) await step(shell.addToPlaylist(created.id, track));
      }
      if (cloudId !== null) unfinished.remove(user.id, cloudId);
    };
    for (const playlist of pulled.playlists) {
      const cloudId = playlist.cloudId;
      const key = cloudId === null ? null : `${user.id}\n${cloudId}`;
      // Another run of this page is creating or filling it.
      if (key !== null && playlistsUnderWay.has(key)) continue;
      if (key !== null) playlistsUnderWay.add(key);
      try {
        await mergePlaylist(playlist, cloudId);
      } finally {
        if (key !== null) playlistsUnderWay.delete(key);
      }
    }
    const [liked, playlists, wrapped] = await step(
      Promise.all([shell.getLibraryTracks("liked"), shell.getPlaylists(), shell.getWrappedStats(new Date().getFullYear())]),
    );
    const pairs = await step(
      Promise.all(playlists.map(async (p) => [p, await shell.getPlaylistTracks(p.id)] as [Playlist, Track[]])),
    );
    await step(pushCloudLibrary(client, user.id, liked, pairs, wrapped, signal));
    await step(Promise.resolve(hooks.refreshLibrary()));
    hooks.showToast(syncedText(user, pulled.skipped));
  } catch (error) {
    if (!(error instanceof SyncCancelled)) hooks.showToast(`Cloud sync error: ${String(error)}`);
  } finally {
    hooks.setSyncing(false);
  }
}
