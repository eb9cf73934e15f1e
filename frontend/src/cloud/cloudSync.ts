// Merging the cloud copy of the library into the local one, then copying the local
// library to the cloud: likes, playlists with their tracks, this year's Wrapped.

import type { SupabaseClient } from "@supabase/supabase-js";
import * as shell from "../lib/shell";
import type { Playlist, Track, WrappedStats } from "../lib/types";
import type { CloudUser } from "./cloudAccount";

export interface PulledPlaylist {
  name: string;
  description: string;
  tracks: Track[];
}

export interface PulledLibrary {
  likedTracks: Track[];
  playlists: PulledPlaylist[];
}

// Where a track lives on disk belongs to the machine that stored it.
function asPulledTrack(track: Track): Track {
  return { ...track, localPath: null, isDownloaded: false };
}

export async function pullCloudLibrary(client: SupabaseClient, userId: string): Promise<PulledLibrary> {
  const [liked, playlists] = await Promise.all([
    client.from("morvanta_liked_tracks").select("track_json").eq("user_id", userId),
    client.from("morvanta_playlists").select("name, description, tracks_json").eq("user_id", userId),
  ]);
  const likedRows = (liked.error ? [] : liked.data ?? []) as { track_json: Track | null }[];
  const playlistRows = (playlists.error ? [] : playlists.data ?? []) as {
    name: string;
    description: string | null;
    tracks_json: Track[] | null;
  }[];
  return {
    likedTracks: likedRows.filter((row) => row.track_json).map((row) => asPulledTrack(row.track_json as Track)),
    playlists: playlistRows.map((row) => ({
      name: row.name,
      description: row.description || "",
      tracks: (row.tracks_json ?? []).map(asPulledTrack),
    })),
  };
}

async function upsert(client: SupabaseClient, table: string, rows: object[], onConflict: string) {
  const { error } = await client.from(table).upsert(rows, { onConflict });
  if (error) throw new Error(error.message);
}

export async function pushCloudLibrary(
  client: SupabaseClient,
  userId: string,
  likedTracks: Track[],
  playlists: [Playlist, Track[]][],
  wrapped: WrappedStats | null,
): Promise<void> {
  if (likedTracks.length > 0) {
    const rows = likedTracks.map((track) => ({ user_id: userId, track_id: track.id, track_json: track }));
    await upsert(client, "morvanta_liked_tracks", rows, "user_id,track_id");
  }
  if (playlists.length > 0) {
    const rows = playlists.map(([playlist, tracks]) => ({
      user_id: userId,
      playlist_id: playlist.id,
      name: playlist.name,
      description: playlist.description,
      cover_url: playlist.coverUrl,
      tracks_json: tracks,
      updated_at: new Date().toISOString(),
    }));
    await upsert(client, "morvanta_playlists", rows, "user_id,playlist_id");
  }
  if (wrapped && wrapped.totalPlays > 0) {
    const row = { user_id: userId, year: wrapped.year, stats_json: wrapped, updated_at: new Date().toISOString() };
    await upsert(client, "morvanta_wrapped_snapshots", [row], "user_id,year");
  }
}

export interface SyncHooks {
  setSyncing(syncing: boolean): void;
  refreshLibrary(): Promise<void> | void;
  showToast(text: string): void;
}

export async function syncCloudLibrary(client: SupabaseClient, user: CloudUser, hooks: SyncHooks): Promise<void> {
  if (!shell.isShell) return;
  hooks.setSyncing(true);
  try {
    const pulled = await pullCloudLibrary(client, user.id);
    for (const track of pulled.likedTracks) await shell.toggleLikeTrack(track, true);
    const localNames = new Set((await shell.getPlaylists()).map((playlist) => playlist.name));
    for (const playlist of pulled.playlists) {
      if (localNames.has(playlist.name)) continue;
      const created = await shell.createPlaylist(playlist.name, playlist.description);
      for (const track of playlist.tracks) await shell.addToPlaylist(created.id, track);
    }
    const [liked, localPlaylists, wrapped] = await Promise.all([
      shell.getLibraryTracks("liked"),
      shell.getPlaylists(),
      shell.getWrappedStats(new Date().getFullYear()),
    ]);
    const pairs = await Promise.all(
      localPlaylists.map(async (playlist) => [playlist, await shell.getPlaylistTracks(playlist.id)] as [Playlist, Track[]]),
    );
    await pushCloudLibrary(client, user.id, liked, pairs, wrapped);
    await hooks.refreshLibrary();
    hooks.showToast(`Cloud synced as ${user.displayName}`);
  } catch (error) {
    hooks.showToast(`Cloud sync error: ${String(error)}`);
  } finally {
    hooks.setSyncing(false);
  }
}
