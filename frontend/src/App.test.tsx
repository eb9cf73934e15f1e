import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Profiler } from "react";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import App from "./App";
import { FIRST_ROWS } from "./app/useLibrary";
import { bridge, deferred, type Deferred } from "./test/scriptedBridge";
import { track } from "./test/tracks";
import type { PlaybackState, Track } from "./lib/types";

const tracks = ["a", "b", "c", "d", "e"].map((id) => track(id, { title: `Song ${id}` }));

const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));

const stateOf = (t: Track, fields: Partial<PlaybackState> = {}): PlaybackState => ({
  currentTrack: t,
  isPlaying: true,
  positionMs: 0,
  durationMs: t.durationMs,
  volume: 0.85,
  isLoading: false,
  error: null,
  ...fields,
});

let plays: { track: Track; answer: Deferred<PlaybackState> }[];

async function openLikedSongs() {
  render(<App />);
  await flush();
  fireEvent.click(screen.getByTestId("library-item-liked"));
  await flush(500);
}

const rows = () => screen.getAllByTestId("track-row");
const playerTitle = () => screen.queryByTestId("player-title")?.textContent;
const toast = () => screen.queryByRole("status")?.textContent ?? null;

beforeEach(() => {
  vi.useFakeTimers();
  plays = [];
  bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) => (filter === "liked" ? tracks : []));
  bridge.answer("get_recently_played", []);
  bridge.answer("get_playlists", []);
  bridge.answer("get_profiles", []);
  bridge.answer("search_music", []);
  bridge.answer("play_track", ({ track: t }: Record<string, unknown>) => {
    const answer = deferred<PlaybackState>();
    plays.push({ track: t as Track, answer });
    return answer.promise;
  });
});

afterEach(() => {
  vi.useRealTimers();
});

describe("playing from a collection", () => {
  it("plays a double-clicked row at once with the shown list as queue", async () => {
    await openLikedSongs();
    fireEvent.doubleClick(rows()[1]);
    expect(plays.map((p) => p.track.id)).toEqual(["b"]);
    expect(playerTitle()).toBe("Song b");
    await act(async () => plays[0].answer.resolve(stateOf(tracks[1])));
    expect(screen.getByTestId("player-play").title).toBe("Pause");
  });

  // What a browser sends for a double click: two clicks, the second counted 2, then the double click.
  const doubleClick = (target: Element) => {
    fireEvent.click(target, { detail: 1 });
    fireEvent.click(target, { detail: 2 });
    fireEvent.doubleClick(target, { detail: 2 });
  };

  it.each([
    ["the title", () => within(rows()[1]).getByRole("button", { name: "Song b" }), ["b"]],
    ["the number's play button", () => within(rows()[1]).getByTitle("Play"), ["b"]],
    ["the album", () => within(rows()[1]).getByTestId("track-album"), ["b"]],
    ["the heart, which only likes and unlikes", () => within(rows()[1]).getByTitle("Save to Liked Songs"), []],
  ])("starts a track at most once for a double click on %s", async (_name, target, played) => {
    await openLikedSongs();
    doubleClick(target());
    await flush(500);
    const transport = bridge.calls.filter((c) => ["play_track", "pause_playback", "resume_playback"].includes(c.command));
    expect(transport.map((c) => [c.command, (c.args.track as Track | undefined)?.id])).toEqual(played.map((id) => ["play_track", id]));
    // The heart's clicks do not reach the row.
    expect(rows()[1].getAttribute("aria-selected")).toBe(String(played.length > 0));
  });

  it.each([
    ["", false],
    [", also while the engine's ticks still report the track it plays", true],
  ])("sends one play_track for three quick skips, the last one%s", async (_name, ticks) => {
    await openLikedSongs();
    fireEvent.doubleClick(rows()[0]);
    await act(async () => plays[0].answer.resolve(stateOf(tracks[0])));
    for (const expected of ["Song b", "Song c", "Song d"]) {
      fireEvent.click(screen.getByTitle("Next"));
      expect(playerTitle()).toBe(expected);
      await flush(60);
      if (ticks) act(() => bridge.emit("playback-state", stateOf(tracks[0], { positionMs: 1000 })));
    }
    expect(plays).toHaveLength(1);
    await flush(180);
    expect(plays.map((p) => p.track.id)).toEqual(["a", "d"]);
  });

  it("never lets a late answer overwrite a newer one", async () => {
    await openLikedSongs();
    fireEvent.doubleClick(rows()[0]);
    fireEvent.doubleClick(rows()[2]);
    expect(plays.map((p) => p.track.id)).toEqual(["a", "c"]);
    await act(async () => plays[1].answer.resolve(stateOf(tracks[2])));
    await act(async () => plays[0].answer.resolve(stateOf(tracks[0])));
    expect(playerTitle()).toBe("Song c");
    await act(async () => plays[0].answer.reject("late failure"));
    expect(toast()).toBeNull();
  });

  it("shows a failed play and stops loading", async () => {
    await openLikedSongs();
    fireEvent.doubleClick(rows()[0]);
    await act(async () => plays[0].answer.reject("decoder broke"));
    expect(toast()).toBe("Playback failed: decoder broke");
    expect(screen.getByTestId("player-play").title).toBe("Play");
    expect(playerTitle()).toBe("Song a");
  });

  it("follows engine events and moves on when a track ends", async () => {
    await openLikedSongs();
    fireEvent.doubleClick(rows()[3]);
    await act(async () => bridge.emit("playback-state", stateOf(tracks[3], { positionMs: 61000 })));
    expect(screen.getByTestId("player-position").textContent).toBe("1:01");
    await act(async () => bridge.emit("track-ended", null));
    await flush(180);
    expect(plays.map((p) => p.track.id)).toEqual(["d", "e"]);
  });

  it("previous from the first entry plays the last", async () => {
    await openLikedSongs();
    fireEvent.doubleClick(rows()[0]);
    fireEvent.click(screen.getByTitle("Previous"));
    await flush(180);
    expect(plays.map((p) => p.track.id)).toEqual(["a", "e"]);
  });

  it("extends the queue with smart radio after the last entry", async () => {
    const radio = [tracks[0], track("r1", { title: "Radio one" }), track("r2")];
    bridge.answer("get_smart_radio", radio);
    await openLikedSongs();
    fireEvent.doubleClick(rows()[4]);
    fireEvent.click(screen.getByTitle("Next"));
    await flush();
    expect(bridge.callsOf("get_smart_radio")[0].args).toEqual({ videoId: "e" });
    expect(plays.map((p) => p.track.id)).toEqual(["e", "r1"]);
  });

  it("prefetches the neighbours of the current track", async () => {
    await openLikedSongs();
    fireEvent.doubleClick(rows()[2]);
    await flush();
    expect(bridge.callsOf("prefetch_track").map((c) => (c.args.track as Track).id)).toEqual(["d", "e", "b"]);
  });
});

describe("radio", () => {
  it("drops a Mood Radio answer that arrives after another track was chosen", async () => {
    const radio = deferred<Track[]>();
    bridge.answer("get_smart_radio", () => radio.promise);
    await openLikedSongs();
    fireEvent.contextMenu(rows()[0], { clientX: 5, clientY: 5 });
    fireEvent.click(screen.getByText("Go to song radio"));
    expect(toast()).toBe('Starting Song Radio based on "Song a"');
    fireEvent.doubleClick(rows()[2]);
    await act(async () => radio.resolve([track("r1"), track("r2")]));
    fireEvent.click(screen.getByTitle("Next"));
    await flush(180);
    expect(plays.map((p) => p.track.id)).toEqual(["a", "c", "d"]);
  });

  it("asks for smart radio on next when the current track is not queued", async () => {
    bridge.answer("get_smart_radio", []);
    bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) =>
      filter === "liked" ? tracks : filter === "downloaded" ? [track("z", { title: "Song z" })] : [],
    );
    await openLikedSongs();
    fireEvent.doubleClick(rows()[0]);
    fireEvent.click(screen.getByTestId("library-item-downloaded"));
    await flush(500);
    fireEvent.contextMenu(rows()[0], { clientX: 5, clientY: 5 });
    fireEvent.click(screen.getByText("Play now"));
    fireEvent.click(screen.getByTitle("Next"));
    await flush(180);
    expect(bridge.callsOf("get_smart_radio").map((c) => c.args)).toEqual([{ videoId: "z" }]);
    expect(plays.map((p) => p.track.id)).toEqual(["a", "z", "a"]);
  });
});

describe("toasts and the context menu", () => {
  it("clears a replacing toast when the first toast's time is up", async () => {
    await openLikedSongs();
    fireEvent.contextMenu(rows()[0], { clientX: 50, clientY: 60 });
    fireEvent.click(within(screen.getByTestId("track-context-menu")).getByText("Add to queue"));
    expect(toast()).toBe('Added "Song a" to queue');
    await flush(2000);
    fireEvent.contextMenu(rows()[1], { clientX: 50, clientY: 60 });
    fireEvent.click(within(screen.getByTestId("track-context-menu")).getByText("Add to queue"));
    expect(toast()).toBe('Added "Song b" to queue');
    await flush(1200);
    expect(toast()).toBeNull();
  });

  it("closes the context menu at a click elsewhere and on Escape", async () => {
    await openLikedSongs();
    fireEvent.contextMenu(rows()[0], { clientX: 50, clientY: 60 });
    fireEvent.click(screen.getByTestId("track-context-menu"));
    expect(screen.queryByTestId("track-context-menu")).not.toBeNull();
    fireEvent.click(document.body);
    expect(screen.queryByTestId("track-context-menu")).toBeNull();
    fireEvent.contextMenu(rows()[0], { clientX: 50, clientY: 60 });
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByTestId("track-context-menu")).toBeNull();
  });

  it("likes through the back end and refreshes the library", async () => {
    await openLikedSongs();
    const before = bridge.callsOf("get_playlists").length;
    fireEvent.click(within(rows()[0]).getByTitle("Save to Liked Songs"));
    await flush();
    expect(bridge.callsOf("toggle_like_track")[0].args).toEqual({ track: tracks[0], liked: true });
    expect(bridge.callsOf("get_playlists").length).toBe(before + 1);
    expect(toast()).toBe("Added to Liked Songs");
  });

  const refused = "The library database is damaged (database disk image is malformed); nothing more is saved into it.";

  it("shows the store's text when a like is refused, and keeps the row unliked", async () => {
    bridge.answer("toggle_like_track", () => {
      throw refused;
    });
    await openLikedSongs();
    fireEvent.click(within(rows()[0]).getByTitle("Save to Liked Songs"));
    await flush();
    expect(toast()).toBe(refused);
    expect(within(rows()[0]).getByTitle("Save to Liked Songs")).toBeTruthy();
  });

  it("shows the store's text when the library cannot be read", async () => {
    bridge.answer("get_library_tracks", () => {
      throw refused;
    });
    render(<App />);
    await flush();
    expect(toast()).toBe(refused);
  });
});

describe("global keys", () => {
  it("toggles playback with Space except while typing", async () => {
    bridge.answer("pause_playback", stateOf(tracks[0], { isPlaying: false }));
    await openLikedSongs();
    fireEvent.doubleClick(rows()[0]);
    await act(async () => plays[0].answer.resolve(stateOf(tracks[0])));
    const input = document.createElement("input");
    document.body.appendChild(input);
    fireEvent.keyDown(input, { code: "Space", key: " " });
    expect(bridge.callsOf("pause_playback")).toHaveLength(0);
    fireEvent.keyDown(window, { code: "Space", key: " " });
    await flush();
    expect(bridge.callsOf("pause_playback")).toHaveLength(1);
    input.remove();
  });

  it("mutes with M to 0 and back to 0.85", async () => {
    await openLikedSongs();
    fireEvent.keyDown(window, { key: "m" });
    fireEvent.keyDown(window, { key: "M" });
    expect(bridge.callsOf("set_volume").map((c) => c.args.volume)).toEqual([0, 0.85]);
  });
});

describe("library actions", () => {
  it("loads an empty playlist without prefetching", async () => {
    bridge.answer("get_playlists", [{ id: "p1", name: "Empty", description: "", coverUrl: "", mosaicCovers: [], trackCount: 0, createdAt: "2026-01-01T00:00:00Z" }]);
    bridge.answer("get_playlist_tracks", []);
    render(<App />);
    await flush();
    fireEvent.click(screen.getByTestId("library-item-pl:p1"));
    await flush(500);
    expect(bridge.callsOf("get_playlist_tracks").map((c) => c.args)).toEqual([{ playlistId: "p1", limit: FIRST_ROWS }]);
    expect(bridge.callsOf("prefetch_track")).toEqual([]);
    expect(screen.getByText("Let's find something for your playlist")).toBeTruthy();
  });

  it("shows a long playlist's first rows and its size at once, then all of its tracks", async () => {
    const all = Array.from({ length: FIRST_ROWS + 30 }, (_, i) => track(`t${i}`, { durationMs: 60000 }));
    const rest = deferred<Track[]>();
    bridge.answer("get_playlists", [{ id: "p1", name: "Long", description: "", coverUrl: "", mosaicCovers: [], trackCount: all.length, createdAt: "2026-01-01T00:00:00Z" }]);
    bridge.answer("get_playlist_tracks", ({ limit }: Record<string, unknown>) => (limit === undefined ? rest.promise : all.slice(0, Number(limit))));
    bridge.answer("get_smart_radio", []);
    render(<App />);
    await flush();
    fireEvent.click(screen.getByTestId("library-item-pl:p1"));
    await flush(500);
    const rowCount = () => screen.getByTestId("track-table").getAttribute("aria-rowcount");
    expect(bridge.callsOf("get_playlist_tracks").map((c) => c.args)).toEqual([{ playlistId: "p1", limit: FIRST_ROWS }, { playlistId: "p1" }]);
    expect(rowCount()).toBe(String(FIRST_ROWS));
    expect(screen.getByText(`${all.length} songs`)).toBeTruthy();
    expect(bridge.callsOf("get_smart_radio")).toHaveLength(0); // recommendations wait for the whole list
    // Whole-list actions taken before the rest is in wait for it.
    fireEvent.click(screen.getByTitle("More options"));
    fireEvent.click(screen.getByRole("button", { name: "Add to queue" }));
    await flush();
    expect(screen.queryByText(/tracks to queue/)).toBeNull();
    rest.resolve(all);
    await flush();
    expect(screen.getByText(`Added ${all.length} tracks to queue`)).toBeTruthy();
    expect(rowCount()).toBe(String(all.length));
    expect(screen.getByText(`${all.length} songs, about 2 hr 10 min`)).toBeTruthy();
    expect(bridge.callsOf("get_smart_radio")).toHaveLength(1);
  });

  it("shows a long built-in list's first rows at a click made before the library is in, and acts on all of it", async () => {
    // Only the tracks after the first rows are not offline yet.
    const all = Array.from({ length: FIRST_ROWS + 30 }, (_, i) =>
      track(`t${i}`, { title: `Song ${i}`, durationMs: 60000, isDownloaded: i < FIRST_ROWS }),
    );
    const rest = deferred<Track[]>();
    bridge.answer("download_track", () => new Promise(() => {}));
    bridge.answer("get_library_tracks", ({ filter, limit }: Record<string, unknown>) => {
      if (filter !== "liked") return [];
      return limit === undefined ? rest.promise : all.slice(0, Number(limit));
    });
    render(<App />);
    fireEvent.click(screen.getByTestId("library-item-liked"));
    await flush(500);
    const rowCount = () => screen.getByTestId("track-table").getAttribute("aria-rowcount");
    // Only the long list is asked for again, whole, once every list's first rows are in.
    expect(bridge.callsOf("get_library_tracks").map((c) => c.args)).toEqual([
      { filter: "liked", limit: FIRST_ROWS },
      { filter: "downloaded", limit: FIRST_ROWS },
      { filter: "lossless", limit: FIRST_ROWS },
      { filter: "liked" },
    ]);
    expect(rowCount()).toBe(String(FIRST_ROWS));
    // Its size is not known yet: the owner line names no count, the sidebar still the last one.
    expect(screen.getByTestId("owner-line").textContent).toBe("MMorvanta Listener");
    expect(within(screen.getByTestId("library-item-liked")).getByText("Playlist • 0 songs")).toBeTruthy();
    fireEvent.click(screen.getByTitle("Download playlist for offline"));
    fireEvent.click(screen.getAllByTitle("Play")[0]);
    fireEvent.click(screen.getByTitle("Find in playlist"));
    fireEvent.change(screen.getByPlaceholderText("Find in playlist"), { target: { value: "song 120" } });
    await flush();
    expect(toast()).toBeNull();
    expect(plays).toEqual([]);
    rest.resolve(all);
    await flush();
    // The actions taken meanwhile ran on the whole list; the find now looks through all of it.
    const downloads = bridge.callsOf("download_track").map((c) => (c.args.track as Track).id);
    expect(downloads).toEqual(all.slice(FIRST_ROWS, FIRST_ROWS + 12).map((t) => t.id));
    expect(plays.map((p) => p.track.id)).toEqual(["t0"]);
    expect(rows().map((r) => r.textContent)).toEqual([expect.stringContaining("Song 120")]);
    expect(screen.getByText(`${all.length} songs, about 2 hr 10 min`)).toBeTruthy();
    expect(within(screen.getByTestId("library-item-liked")).getByText(`Playlist • ${all.length} songs`)).toBeTruthy();
  });

  it("shows the default profile when get_profiles fails, and a stored one otherwise", async () => {
    bridge.answer("get_profiles", () => {
      throw "no profiles table";
    });
    await openLikedSongs();
    expect(screen.getByTestId("owner-line").textContent).toContain("Morvanta Listener");
    expect(screen.getAllByTestId("track-row")).toHaveLength(5);
    cleanupAndAnswerProfile();
    await openLikedSongs();
    expect(screen.getByTestId("owner-line").textContent).toContain("RRin Tanaka");
  });

  it("imports a local folder, toasts the tiers and opens Local Files", async () => {
    const local = (id: string, tier: string) => track(id, { source: "local", qualityTier: tier, isDownloaded: true });
    const scanned = [local("l1", "HI-RES"), local("l2", "LOSSLESS"), local("l3", "LOSSLESS"), local("l4", "HIGH")];
    bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) => (filter === "lossless" ? scanned.slice(0, 3) : []));
    bridge.answer("plugin:dialog|open", "/home/me/Music");
    bridge.answer("scan_local_music", scanned);
    render(<App />);
    await flush();
    fireEvent.click(screen.getByTestId("library-item-lossless"));
    await flush(500);
    fireEvent.click(screen.getByText("Add folder"));
    await flush(500);
    expect(bridge.callsOf("scan_local_music")[0].args).toEqual({ folderPath: "/home/me/Music" });
    expect(toast()).toBe("Imported 4 local tracks (1 Hi-Res, 2 Lossless)");
    expect(screen.getByTestId("collection-lossless")).toBeTruthy();
  });

  it("downloads the first 12 of 30 candidates and names them all", async () => {
    const many = Array.from({ length: 30 }, (_, i) => track(`m${i}`, { title: `Many ${i}` }));
    bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) => (filter === "liked" ? many : []));
    bridge.answer("download_track", () => new Promise(() => undefined));
    await openLikedSongs();
    fireEvent.click(screen.getByTitle("Download playlist for offline"));
    expect(bridge.callsOf("download_track").map((c) => (c.args.track as Track).id)).toEqual(many.slice(0, 12).map((t) => t.id));
    expect(toast()).toBe('Downloading "Many 11"...');
  });

  it("offers a download again once it has failed after its start", async () => {
    const download = deferred();
    bridge.answer("download_track", () => download.promise);
    await openLikedSongs();
    fireEvent.click(within(rows()[0]).getByTitle("Download for Offline Playback"));
    act(() => bridge.emit("download-progress", { trackId: "a", progress: 18, status: "downloading", localPath: null, error: null }));
    expect(within(rows()[0]).getByTitle("Downloading 18%")).toBeTruthy();
    await act(async () => download.reject("yt-dlp failed"));
    expect(toast()).toBe("Download failed: yt-dlp failed");
    fireEvent.click(within(rows()[0]).getByTitle("Download for Offline Playback"));
    expect(bridge.callsOf("download_track")).toHaveLength(2);
  });

  it("likes and unlikes the playing track from the player bar, whatever the engine's payload says", async () => {
    const liked = new Set<string>();
    bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) =>
      filter === "downloaded" ? tracks : filter === "liked" ? tracks.filter((t) => liked.has(t.id)).map((t) => ({ ...t, isLiked: true })) : [],
    );
    bridge.answer("toggle_like_track", ({ track: t, liked: on }: Record<string, unknown>) => {
      if (on) liked.add((t as Track).id);
      else liked.delete((t as Track).id);
      return null;
    });
    render(<App />);
    await flush();
    fireEvent.click(screen.getByTestId("library-item-downloaded"));
    await flush(500);
    fireEvent.doubleClick(rows()[0]);
    await act(async () => plays[0].answer.resolve(stateOf(tracks[0])));
    const heart = () => screen.getByTestId("player-like");
    fireEvent.click(heart());
    await flush();
    await act(async () => bridge.emit("playback-state", stateOf(tracks[0], { positionMs: 1000 })));
    expect(heart().title).toBe("Remove from Liked Songs");
    fireEvent.click(heart());
    await flush();
    await act(async () => bridge.emit("playback-state", stateOf(tracks[0], { positionMs: 2000 })));
    expect(heart().title).toBe("Save to Liked Songs");
    expect(bridge.callsOf("toggle_like_track").map((c) => c.args.liked)).toEqual([true, false]);
  });

  it.each([
    ["a failed add stays Add", () => {
      throw "database is locked";
    }, "Add"],
    ["a stored add shows Added", () => null, "Added"],
  ])("adds from the add-songs panel: %s", async (_name, answer, label) => {
    const p1 = { id: "p1", name: "Mix", description: "", coverUrl: "", mosaicCovers: [], trackCount: 0, createdAt: "2026-01-01T00:00:00Z" };
    bridge.answer("get_playlists", [p1]);
    bridge.answer("get_playlist_tracks", []);
    bridge.answer("search_music", [track("s1", { source: "local" })]);
    bridge.answer("add_to_playlist", answer);
    render(<App />);
    await flush();
    fireEvent.click(screen.getByTestId("library-item-pl:p1"));
    await flush(500);
    fireEvent.click(screen.getByRole("button", { name: "Add" }));
    fireEvent.change(screen.getByPlaceholderText("Search for songs or artists"), { target: { value: "s1" } });
    await flush(300);
    const row = within(screen.getByText("Title s1").closest("div")!.parentElement!);
    fireEvent.click(row.getByRole("button", { name: "Add" }));
    await flush();
    expect(bridge.callsOf("add_to_playlist")).toHaveLength(1);
    expect(row.getByRole("button", { name: label })).toBeTruthy();
    if (label === "Add") expect(toast()).toBe("database is locked");
  });
});

function cleanupAndAnswerProfile() {
  cleanup();
  bridge.answer("get_profiles", [
    { id: "p0", name: "Someone", email: "", avatarColor: "#123456", isActive: false },
    { id: "p1", name: "Rin Tanaka", email: "", avatarColor: "#abcdef", isActive: true },
  ]);
}

describe("the engine's ticks", () => {
  // Counts every commit of the page while the second row's track plays.
  async function playCounted() {
    const counted = { commits: 0 };
    render(
      <Profiler id="page" onRender={() => (counted.commits += 1)}>
        <App />
      </Profiler>,
    );
    await flush();
    fireEvent.click(screen.getByTestId("library-item-liked"));
    await flush(500);
    fireEvent.doubleClick(rows()[1]);
    await act(async () => plays[0].answer.resolve(stateOf(tracks[1])));
    return counted;
  }
  const tick = (fields: Partial<PlaybackState>) => act(() => bridge.emit("playback-state", structuredClone(stateOf(tracks[1], fields))));

  it("render nothing of the page unless they change what it shows: a repeated state, or a position within the shown second", async () => {
    const counted = await playCounted();
    tick({ positionMs: 1000 });
    await flush(1000);
    const settled = counted.commits;
    for (let i = 0; i < 4; i++) tick({ positionMs: 1000 });
    [1120, 1240, 1360, 1480, 1999].forEach((positionMs) => tick({ positionMs }));
    expect(counted.commits).toBe(settled);
    tick({ positionMs: 2000 });
    expect(counted.commits).toBe(settled + 1);
    expect(screen.getByTestId("player-position").textContent).toBe("0:02");
    tick({ positionMs: 2000, isPlaying: false });
    const paused = counted.commits;
    for (let i = 0; i < 4; i++) tick({ positionMs: 2000, isPlaying: false });
    expect(counted.commits).toBe(paused);
  });

  it("render the lyrics view only when the lit line changes", async () => {
    bridge.answer("get_lyrics", {
      synced: true,
      lines: [
        { timeMs: 0, text: "one" },
        { timeMs: 1700, text: "two" },
      ],
      plain: null,
    });
    const counted = await playCounted();
    fireEvent.click(screen.getByTitle("Lyrics"));
    tick({ positionMs: 1000 });
    await flush(1000);
    const lit = () => screen.getAllByTestId("lyric-line").map((line) => line.hasAttribute("data-active"));
    expect(lit()).toEqual([true, false]);
    const settled = counted.commits;
    [1120, 1240, 1360, 1499].forEach((positionMs) => tick({ positionMs }));
    expect(counted.commits).toBe(settled);
    // Lit a little before its time.
    tick({ positionMs: 1600 });
    expect(lit()).toEqual([false, true]);
  });
});
