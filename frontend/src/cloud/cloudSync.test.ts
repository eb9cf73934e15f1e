import { describe, expect, it, vi } from "vitest";
import { readPulledTrack, syncCloudLibrary, UNFINISHED_PLAYLISTS_KEY } from "./cloudSync";
import { makeCloudAccount } from "./cloudAccount";
import { fakeCloud } from "../test/fakeCloud";
import { bridge, deferred } from "../test/scriptedBridge";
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

describe("readPulledTrack", () => {
  it("takes only what the library can store, without the other machine's file", () => {
    const whole = track("c1", { localPath: "/home/other/a.flac", isDownloaded: true, sampleRate: 44100, bitDepth: 16 });
    const rows: [string, unknown, boolean][] = [
      ["a whole track", whole, true],
      ["without codec", { ...whole, codec: undefined }, false],
      ["a numeric title", { ...whole, title: 7 }, false],
      ["an empty id", { ...whole, id: "" }, false],
      ["a negative duration", { ...whole, durationMs: -1 }, false],
      ["a fractional duration", { ...whole, durationMs: 1.5 }, false],
      ["a bit depth past a byte", { ...whole, bitDepth: 256 }, false],
      ["a sample rate as text", { ...whole, sampleRate: "44100" }, false],
      ["no optional numbers at all", { ...whole, sampleRate: undefined, bitDepth: undefined, bitrateKbps: undefined }, true],
      ["a numeric local path", { ...whole, localPath: 5 }, false],
      ["a liked flag as text", { ...whole, isLiked: "true" }, false],
      ["an array", Object.values(whole), false],
      ["a text", "c1", false],
      ["null", null, false],
    ];
    for (const [name, value, readable] of rows) {
      const read = readPulledTrack(value);
      expect(read !== null, name).toBe(readable);
      if (read) expect(read, name).toMatchObject({ id: "c1", localPath: null, isDownloaded: false });
    }
  });
});

// A local library behind the scripted bridge that keeps what the commands do to it.
// New playlists are p-new-N, each a minute younger than the one before.
function statefulLibrary(options: { playlists?: ReturnType<typeof playlist>[]; failAfterAdds?: number } = {}) {
  const lists = [...(options.playlists ?? [])];
  const contents = new Map<string, ReturnType<typeof track>[]>(lists.map((p) => [p.id, []]));
  let created = 0;
  const createPlaylist = ({ name }: Record<string, unknown>) => {
    created += 1;
    const made = playlist(`p-new-${created}`, { name: name as string, createdAt: `2026-02-01T00:${String(created).padStart(2, "0")}:00Z` });
    lists.push(made);
    contents.set(made.id, []);
    return made;
  };
  const library = { lists, contents, failAfterAdds: options.failAfterAdds ?? Infinity, createPlaylist };
  bridge.answer("get_library_tracks", []);
  bridge.answer("get_wrapped_stats", wrapped(0));
  bridge.answer("get_playlists", () => lists.map((p) => ({ ...p })));
  bridge.answer("get_playlist_tracks", ({ playlistId }: Record<string, unknown>) => [...(contents.get(playlistId as string) ?? [])]);
  bridge.answer("create_playlist", createPlaylist);
  bridge.answer("add_to_playlist", ({ playlistId, track: added }: Record<string, unknown>) => {
    if (library.failAfterAdds-- <= 0) throw "disk I/O error";
    contents.get(playlistId as string)!.push(added as ReturnType<typeof track>);
    return null;
  });
  return library;
}

const ids = (tracks: { id: string }[] | undefined) => (tracks ?? []).map((t) => t.id);

describe("syncCloudLibrary with damaged or partial data", () => {
  it("skips and counts unreadable pulled rows and still pushes", async () => {
    const cloud = fakeCloud();
    cloud.tables.set("morvanta_liked_tracks", [
      { user_id: "u1", track_json: { ...track("bad1"), codec: undefined } },
      { user_id: "u1", track_json: track("good1") },
      { user_id: "u1", track_json: { ...track("bad2"), bitDepth: 300 } },
    ]);
    cloud.tables.set("morvanta_playlists", [
      { user_id: "u1", playlist_id: "c-a", name: null, description: "", tracks_json: [] },
      { user_id: "u1", playlist_id: "c-b", name: "Broken", description: "", tracks_json: "not a list" },
      { user_id: "u1", playlist_id: "c-c", name: "Road", description: "", tracks_json: [track("r1"), { id: "r2" }, track("r3")] },
    ]);
    const library = statefulLibrary();
    bridge.answer("get_library_tracks", [track("l1", { isLiked: true })]);
    const h = hooks();
    await syncCloudLibrary(cloud.client, user, h);
    expect(bridge.callsOf("toggle_like_track").map((c) => (c.args.track as { id: string }).id)).toEqual(["good1"]);
    expect(library.lists.map((p) => p.name)).toEqual(["Road"]);
    expect(ids(library.contents.get("p-new-1"))).toEqual(["r1", "r3"]);
    expect(cloud.upserts.map((u) => u.table)).toEqual(["morvanta_liked_tracks", "morvanta_playlists"]);
    expect(h.showToast.mock.calls).toEqual([["Cloud synced as Ana (5 unreadable cloud entries skipped)"]]);
  });

  it("pushes no track's local file", async () => {
    const cloud = fakeCloud();
    const stored = track("l1", { isLiked: true, localPath: "/home/me/Music/a.flac", isDownloaded: true });
    localLibrary({ liked: [stored], playlists: [playlist("p1")] });
    bridge.answer("get_playlist_tracks", [stored]);
    await syncCloudLibrary(cloud.client, user, hooks());
    const pushed = [cloud.upserts[0].rows[0].track_json, ...(cloud.upserts[1].rows[0].tracks_json as unknown[])];
    expect(pushed).toEqual([
      { ...stored, localPath: null, isDownloaded: false },
      { ...stored, localPath: null, isDownloaded: false },
    ]);
    expect(JSON.stringify(cloud.upserts)).not.toContain("/home/me");
  });

  it("finishes a playlist that a failed run left half-filled, and only that one", async () => {
    const cloud = fakeCloud();
    const road = [track("c3"), track("c4"), track("c3"), track("c5")];
    cloud.tables.set("morvanta_playlists", [
      { user_id: "u1", playlist_id: "cloud-road", name: "Road", description: "", tracks_json: road },
      { user_id: "u1", playlist_id: "cloud-gym", name: "Gym", description: "", tracks_json: [track("g1"), track("g2")] },
    ]);
    const library = statefulLibrary({ failAfterAdds: 2 });
    const h = hooks();
    await syncCloudLibrary(cloud.client, user, h);
    expect(h.showToast.mock.calls).toEqual([["Cloud sync error: disk I/O error"]]);
    expect(ids(library.contents.get("p-new-1"))).toEqual(["c3", "c4"]);

    // The user makes a "Gym" of their own meanwhile: it is no playlist a run left unfinished.
    library.lists.push(playlist("p-mine", { name: "Gym" }));
    library.contents.set("p-mine", [track("mine")]);
    library.failAfterAdds = Infinity;
    await syncCloudLibrary(cloud.client, user, hooks());
    expect(library.lists.map((p) => p.id)).toEqual(["p-new-1", "p-mine"]);
    expect(ids(library.contents.get("p-new-1"))).toEqual(["c3", "c4", "c3", "c5"]);
    expect(ids(library.contents.get("p-mine"))).toEqual(["mine"]);

    // Once whole, it is the user's like any other: what they take out stays out.
    library.contents.set("p-new-1", [track("c3")]);
    await syncCloudLibrary(cloud.client, user, hooks());
    expect(ids(library.contents.get("p-new-1"))).toEqual(["c3"]);
    expect(window.localStorage.getItem(UNFINISHED_PLAYLISTS_KEY)).toBeNull();
  });

  it("does not resume another account's unfinished playlist", async () => {
    const cloud = fakeCloud();
    const row = { playlist_id: "same-id", name: "Road", description: "", tracks_json: [track("c1"), track("c2")] };
    cloud.tables.set("morvanta_playlists", [{ user_id: "u1", ...row }, { user_id: "u2", ...row }]);
    const library = statefulLibrary({ failAfterAdds: 1 });
    await syncCloudLibrary(cloud.client, user, hooks());
    library.failAfterAdds = Infinity;
    await syncCloudLibrary(cloud.client, { ...user, id: "u2" }, hooks());
    expect(ids(library.contents.get("p-new-1"))).toEqual(["c1"]);
    expect(library.lists).toHaveLength(1);
  });
});

describe("syncCloudLibrary cut off at create_playlist", () => {
  const failList = [track("f1"), track("f2")];
  const cloudWith = (...rows: [string, string, ReturnType<typeof track>[]][]) => {
    const cloud = fakeCloud();
    const table = rows.map(([cloudId, name, tracks]) => ({ user_id: "u1", playlist_id: cloudId, name, description: "", tracks_json: tracks }));
    cloud.tables.set("morvanta_playlists", table);
    return cloud;
  };
  // The back end makes the playlist, but its answer never reaches the page.
  const loseTheAnswer = (library: ReturnType<typeof statefulLibrary>) => (args: Record<string, unknown>) => {
    library.createPlaylist(args);
    throw "TypeError: Failed to fetch";
  };

  it("fills the playlist that a creation whose answer was lost made, without making another", async () => {
    const cloud = cloudWith(["cloud-fail", "Fail List", failList]);
    const library = statefulLibrary();
    bridge.answer("create_playlist", loseTheAnswer(library));
    const first = hooks();
    await syncCloudLibrary(cloud.client, user, first);
    expect(first.showToast.mock.calls).toEqual([["Cloud sync error: TypeError: Failed to fetch"]]);
    expect(library.lists.map((p) => [p.id, p.name])).toEqual([["p-new-1", "Fail List"]]);

    bridge.answer("create_playlist", library.createPlaylist);
    const second = hooks();
    await syncCloudLibrary(cloud.client, user, second);
    expect(second.showToast.mock.calls).toEqual([["Cloud synced as Ana"]]);
    expect(library.lists.map((p) => p.id)).toEqual(["p-new-1"]);
    expect(ids(library.contents.get("p-new-1"))).toEqual(["f1", "f2"]);
    const pushed = cloud.upserts.find((u) => u.table === "morvanta_playlists")!.rows;
    expect(pushed.map((row) => [row.playlist_id, row.name, ids(row.tracks_json as { id: string }[])])).toEqual([["p-new-1", "Fail List", ["f1", "f2"]]]);
    expect(window.localStorage.getItem(UNFINISHED_PLAYLISTS_KEY)).toBeNull();
  });

  it("fills the playlist made while a sign-out cut the run off waiting for its creation", async () => {
    const cloud = cloudWith(["cloud-fail", "Fail List", failList]);
    const library = statefulLibrary();
    const answered = deferred();
    bridge.answer("create_playlist", async (args: Record<string, unknown>) => {
      const made = library.createPlaylist(args);
      await answered.promise;
      return made;
    });
    const signedIn = new AbortController();
    const run = syncCloudLibrary(cloud.client, user, hooks(), signedIn.signal);
    await vi.waitFor(() => expect(library.lists).toHaveLength(1));
    signedIn.abort();
    answered.resolve(null);
    await run;
    expect(bridge.callsOf("add_to_playlist")).toEqual([]);

    bridge.answer("create_playlist", library.createPlaylist);
    await syncCloudLibrary(cloud.client, user, hooks(), new AbortController().signal);
    expect(library.lists.map((p) => p.id)).toEqual(["p-new-1"]);
    expect(ids(library.contents.get("p-new-1"))).toEqual(["f1", "f2"]);
  });

  it("makes the playlist again when the creation that failed made nothing", async () => {
    const cloud = cloudWith(["cloud-fail", "Fail List", failList]);
    const library = statefulLibrary();
    bridge.answer("create_playlist", () => {
      throw "database is locked";
    });
    await syncCloudLibrary(cloud.client, user, hooks());
    bridge.answer("create_playlist", library.createPlaylist);
    await syncCloudLibrary(cloud.client, user, hooks());
    expect(library.lists.map((p) => p.name)).toEqual(["Fail List"]);
    expect(ids(library.contents.get(library.lists[0].id))).toEqual(["f1", "f2"]);
  });

  it("tells the lost creation's playlist from namesakes made before and after it", async () => {
    // Two cloud playlists of one name: the first is made and filled, the second's answer is lost.
    const cloud = cloudWith(["cloud-a", "Mix", [track("a1")]], ["cloud-b", "Mix", [track("b1"), track("b2")]]);
    const library = statefulLibrary();
    let creations = 0;
    bridge.answer("create_playlist", (args: Record<string, unknown>) => (++creations === 2 ? loseTheAnswer(library)(args) : library.createPlaylist(args)));
    await syncCloudLibrary(cloud.client, user, hooks());
    // The user makes a "Mix" of their own before the next run.
    library.createPlaylist({ name: "Mix" });
    bridge.answer("create_playlist", library.createPlaylist);
    await syncCloudLibrary(cloud.client, user, hooks());
    expect(library.lists.map((p) => p.id)).toEqual(["p-new-1", "p-new-2", "p-new-3"]);
    expect([...library.contents.entries()].map(([id, tracks]) => [id, ids(tracks)])).toEqual([
      ["p-new-1", ["a1"]],
      ["p-new-2", ["b1", "b2"]],
      ["p-new-3", []],
    ]);
  });

  it("leaves a playlist to the overlapping run that is creating it", async () => {
    const cloud = cloudWith(["cloud-fail", "Fail List", failList]);
    const library = statefulLibrary();
    // An earlier run's answer was lost: the playlist is there, empty, and recorded as begun.
    bridge.answer("create_playlist", loseTheAnswer(library));
    await syncCloudLibrary(cloud.client, user, hooks());
    const firstAdd = deferred();
    let adds = 0;
    bridge.answer("add_to_playlist", ({ playlistId, track: added }: Record<string, unknown>) => {
      library.contents.get(playlistId as string)!.push(added as ReturnType<typeof track>);
      return ++adds === 1 ? firstAdd.promise : null;
    });
    const first = syncCloudLibrary(cloud.client, user, hooks());
    await vi.waitFor(() => expect(adds).toBe(1));
    await syncCloudLibrary(cloud.client, user, hooks());
    firstAdd.resolve(null);
    await first;
    expect(library.lists.map((p) => p.id)).toEqual(["p-new-1"]);
    expect(ids(library.contents.get("p-new-1"))).toEqual(["f1", "f2"]);
  });
});

describe("syncCloudLibrary cancelled", () => {
  it("stops at its next step: nothing more is merged or pushed and nothing is said", async () => {
    const cloud = fakeCloud();
    cloud.tables.set("morvanta_liked_tracks", [track("c1"), track("c2")].map((t) => ({ user_id: "u1", track_json: t })));
    cloud.tables.set("morvanta_playlists", [{ user_id: "u1", playlist_id: "x", name: "Old account", description: "", tracks_json: [] }]);
    localLibrary({ liked: [track("l1")], plays: 3 });
    const firstLike = deferred();
    bridge.answer("toggle_like_track", () => firstLike.promise);
    const signedIn = new AbortController();
    const h = hooks();
    const run = syncCloudLibrary(cloud.client, user, h, signedIn.signal);
    await vi.waitFor(() => expect(bridge.callsOf("toggle_like_track")).toHaveLength(1));
    signedIn.abort();
    firstLike.resolve(null);
    await run;
    expect(bridge.callsOf("toggle_like_track")).toHaveLength(1);
    expect(bridge.callsOf("create_playlist")).toEqual([]);
    expect(cloud.upserts).toEqual([]);
    expect(h.refreshLibrary).not.toHaveBeenCalled();
    expect(h.showToast).not.toHaveBeenCalled();
    expect(h.setSyncing.mock.calls).toEqual([[true], [false]]);
  });

  it("ends with the sign-out or a new sign-in of the account it runs for", async () => {
    const cloud = fakeCloud();
    cloud.auth.signInWithPassword = async () => ({ data: { user: { id: "u2", email: "b@example.com" }, session: {} }, error: null });
    cloud.auth.signUp = async () => ({ data: { user: null, session: null }, error: null });
    cloud.auth.exchangeCodeForSession = async () => ({ data: { session: null }, error: { message: "bad code" } });
    const account = makeCloudAccount(cloud.client);
    const rows: [string, () => Promise<unknown>, boolean][] = [
      ["signing out", () => account.cloudSignOut(), true],
      ["signing in", () => account.cloudSignIn("b@example.com", "secret1"), true],
      ["signing up", () => account.cloudSignUp("b@example.com", "secret1", "B"), true],
      ["a Google callback with a code", () => account.finishGoogleSignIn("code=abc").catch(() => {}), true],
      ["a Google callback without one", () => account.finishGoogleSignIn(""), false],
      ["reading the stored user", () => account.getCloudUser(), false],
      ["the device report", () => account.sendDeviceHeartbeat("0.1.1"), false],
    ];
    for (const [name, operation, ends] of rows) {
      const signal = account.syncSignal();
      await operation();
      expect(signal.aborted, name).toBe(ends);
      expect(account.syncSignal().aborted, name).toBe(false);
    }
  });
});
