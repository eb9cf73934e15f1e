import { describe, expect, it, vi } from "vitest";
import { syncCloudLibrary } from "./cloudSync";
import { fakeCloud } from "../test/fakeCloud";
import { bridge } from "../test/scriptedBridge";
import { playlist, track } from "../test/tracks";
import type { WrappedStats } from "../lib/types";

const user = { id: "u1", email: "ana@example.com", displayName: "Ana" };

function wrapped(totalPlays: number): WrappedStats {
  return { year: new Date().getFullYear(), totalPlays } as WrappedStats;
}

// A local library behind the scripted bridge; create_playlist answers new ids p-new-N.
function localLibrary(options: { liked?: ReturnType<typeof track>[]; playlists?: ReturnType<typeof playlist>[]; plays?: number }) {
  let created = 0;
  bridge.answer("get_library_tracks", options.liked ?? []);
  bridge.answer("get_playlists", options.playlists ?? []);
  bridge.answer("get_wrapped_stats", wrapped(options.plays ?? 0));
  bridge.answer("get_playlist_tracks", ({ playlistId }: Record<string, unknown>) => [track(`in-${playlistId}`)]);
  bridge.answer("create_playlist", ({ name }: Record<string, unknown>) => playlist(`p-new-${++created}`, { name: name as string }));
}

function hooks() {
  return { setSyncing: vi.fn(), refreshLibrary: vi.fn(), showToast: vi.fn() };
}

describe("syncCloudLibrary", () => {
  it("with an empty cloud pushes the local likes, playlists and this year's Wrapped", async () => {
    const cloud = fakeCloud();
    localLibrary({ liked: [track("l1", { isLiked: true })], playlists: [playlist("p1", { name: "Mix", coverUrl: "c.jpg" })], plays: 4 });
    const h = hooks();
    await syncCloudLibrary(cloud.client, user, h);
    expect(cloud.upserts.map((u) => [u.table, u.onConflict, u.rows.length])).toEqual([
      ["morvanta_liked_tracks", "user_id,track_id", 1],
      ["morvanta_playlists", "user_id,playlist_id", 1],
      ["morvanta_wrapped_snapshots", "user_id,year", 1],
    ]);
    expect(cloud.upserts[0].rows[0]).toMatchObject({ user_id: "u1", track_id: "l1", track_json: { id: "l1" } });
    expect(cloud.upserts[1].rows[0]).toMatchObject({
      user_id: "u1",
      playlist_id: "p1",
      name: "Mix",
      description: "",
      cover_url: "c.jpg",
      tracks_json: [{ id: "in-p1" }],
    });
    expect(h.refreshLibrary).toHaveBeenCalledOnce();
    expect(h.showToast.mock.calls).toEqual([["Cloud synced as Ana"]]);
    expect(h.setSyncing.mock.calls).toEqual([[true], [false]]);
  });

  it("sends nothing for an empty library in a year without plays", async () => {
    const cloud = fakeCloud();
    localLibrary({});
    await syncCloudLibrary(cloud.client, user, hooks());
    expect(cloud.upserts).toEqual([]);
  });

  it("merges pulled likes and new playlists without another machine's files", async () => {
    const cloud = fakeCloud();
    const pulled = track("c1", { localPath: "/home/other/a.flac", isDownloaded: true, isLiked: true });
    cloud.tables.set("morvanta_liked_tracks", [
      { user_id: "u1", track_json: pulled },
      { user_id: "u1", track_json: null },
      { user_id: "someone-else", track_json: track("x9") },
    ]);
    cloud.tables.set("morvanta_playlists", [
      { user_id: "u1", name: "Mix", description: "differs", tracks_json: [track("c2")] },
      { user_id: "u1", name: "Road", description: null, tracks_json: [track("c3"), track("c4", { localPath: "/x" })] },
      { user_id: "u1", name: "Empty", description: "", tracks_json: null },
    ]);
    localLibrary({ playlists: [playlist("p1", { name: "Mix" })] });
    await syncCloudLibrary(cloud.client, user, hooks());

    const likes = bridge.callsOf("toggle_like_track").map((c) => c.args);
    expect(likes).toEqual([{ track: { ...pulled, localPath: null, isDownloaded: false }, liked: true }]);
    expect(bridge.callsOf("create_playlist").map((c) => c.args)).toEqual([
      { name: "Road", description: "" },
      { name: "Empty", description: "" },
    ]);
    const adds = bridge.callsOf("add_to_playlist").map((c) => [c.args.playlistId, (c.args.track as { id: string }).id, (c.args.track as { localPath: unknown }).localPath]);
    expect(adds).toEqual([
      ["p-new-1", "c3", null],
      ["p-new-1", "c4", null],
    ]);
  });

  it("stops at a failing upsert, keeps what was merged and says why", async () => {
    const cloud = fakeCloud();
    cloud.tables.set("morvanta_liked_tracks", [{ user_id: "u1", track_json: track("c1") }]);
    cloud.failingUpserts.set("morvanta_liked_tracks", "permission denied for table");
    localLibrary({ liked: [track("l1")], playlists: [playlist("p1")], plays: 2 });
    const h = hooks();
    await syncCloudLibrary(cloud.client, user, h);
    expect(bridge.callsOf("toggle_like_track")).toHaveLength(1);
    expect(cloud.upserts).toEqual([]);
    expect(h.refreshLibrary).not.toHaveBeenCalled();
    expect(h.showToast.mock.calls).toEqual([["Cloud sync error: Error: permission denied for table"]]);
    expect(h.setSyncing.mock.calls).toEqual([[true], [false]]);
  });

  it("shows a command's error text as it is", async () => {
    const cloud = fakeCloud();
    cloud.tables.set("morvanta_liked_tracks", [{ user_id: "u1", track_json: track("c1") }]);
    bridge.answer("toggle_like_track", () => {
      throw "database is locked";
    });
    const h = hooks();
    await syncCloudLibrary(cloud.client, user, h);
    expect(h.showToast.mock.calls).toEqual([["Cloud sync error: database is locked"]]);
  });
});
