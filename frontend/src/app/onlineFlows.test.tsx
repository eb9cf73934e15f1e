// The App's online flows against a scripted shell: full search, artist radio, lyrics, imports and the update.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import App from "../App";
import { bridge, deferred } from "../test/scriptedBridge";
import { playingState, playlist, track } from "../test/tracks";
import type { Track } from "../lib/types";

const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const toast = () => screen.queryByRole("status")?.textContent ?? null;
const input = () => screen.getByPlaceholderText("What do you want to play?");
const searches = () => bridge.callsOf("search_music").map((c) => c.args.query);

beforeEach(() => {
  vi.useFakeTimers();
  bridge.answer("get_library_tracks", []);
  bridge.answer("get_recently_played", []);
  bridge.answer("get_playlists", []);
  bridge.answer("get_profiles", []);
  bridge.answer("search_music", []);
  bridge.answer("get_smart_radio", []);
  bridge.answer("play_track", playingState);
});

afterEach(() => vi.useRealTimers());

async function start() {
  render(<App />);
  await flush();
}

describe("full search", () => {
  it("applies only the latest search and shows its failure as a toast", async () => {
    const first = deferred<Track[]>();
    bridge.answer("search_music", ({ query }: Record<string, unknown>) =>
      query === "old" ? first.promise : query === "bad" ? Promise.reject("offline") : [track("new")],
    );
    await start();
    fireEvent.change(input(), { target: { value: "old" } });
    fireEvent.submit(input());
    fireEvent.change(input(), { target: { value: "fresh" } });
    fireEvent.submit(input());
    await flush();
    await act(async () => first.resolve([track("stale")]));
    expect(screen.getByTestId("top-result").textContent).toContain("Title new");
    fireEvent.change(input(), { target: { value: "bad" } });
    fireEvent.submit(input());
    await flush();
    expect(toast()).toBe("Search error: offline");
  });

  it("searches a genre tile from the browse view", async () => {
    await start();
    fireEvent.click(screen.getByTitle("Browse"));
    await flush(500);
    fireEvent.click(screen.getByRole("button", { name: "Jazz Hi-Fi" }));
    await flush();
    expect(searches()).toContain("audiophile jazz");
    expect((input() as HTMLInputElement).value).toBe("audiophile jazz");
  });
});

describe("home feeds and the smart mix", () => {
  it("asks for the three feeds once and the mix of the most frequent liked artist", async () => {
    bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) =>
      filter === "liked" ? [track("l1", { artist: "Tulus" }), track("l2", { artist: "Tulus & Friends" })] : [],
    );
    await start();
    await flush();
    const queries = searches();
    expect(queries).toHaveLength(4);
    expect(queries).toContain("Tulus similar artists mix official audio");
  });

  it("pulses the trending placeholders only while the feed is on its way", async () => {
    const trending = deferred<Track[]>();
    bridge.answer("search_music", () => trending.promise);
    await start();
    const pulsing = () =>
      Array.from(screen.getByTestId("shelf-placeholders").children).filter((c) => c.classList.contains("animate-pulse")).length;
    expect(pulsing()).toBe(6);
    await act(async () => trending.reject("offline"));
    expect(pulsing()).toBe(0);
  });
});

describe("artist view", () => {
  /** Opens the artist view from an artist link of the liked songs. */
  async function openArtistFromLiked(name: string) {
    fireEvent.click(screen.getByTestId("library-item-liked"));
    await flush(500);
    fireEvent.click(screen.getByRole("button", { name }));
    await flush(500);
  }

  it("loads the artist's tracks and starts the artist radio", async () => {
    bridge.answer("search_music", ({ query }: Record<string, unknown>) =>
      query === "Hindia official audio" ? [track("h1"), track("h2")] : query === "Hindia mix radio" ? [track("r1")] : [],
    );
    bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) => (filter === "liked" ? [track("x", { artist: "Hindia" })] : []));
    await start();
    await openArtistFromLiked("Hindia");
    expect(screen.getByText("Ad-Free YouTube Music • 2 popular tracks loaded")).toBeTruthy();
    fireEvent.click(screen.getByText("Start Artist Radio"));
    expect(toast()).toBe("Starting Hindia Radio...");
    await flush();
    expect(screen.getByTestId("player-title").textContent).toBe("Title r1");
  });

  it("shows no tracks of the previous artist while the next one loads", async () => {
    const tulus = deferred<Track[]>();
    bridge.answer("search_music", ({ query }: Record<string, unknown>) =>
      query === "Hindia official audio" ? [track("h1"), track("h2")] : query === "Tulus official audio" ? tulus.promise : [],
    );
    bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) =>
      filter === "liked" ? [track("x", { artist: "Hindia" }), track("y", { artist: "Tulus" })] : [],
    );
    await start();
    await openArtistFromLiked("Hindia");
    expect(screen.getByText("Ad-Free YouTube Music • 2 popular tracks loaded")).toBeTruthy();
    await openArtistFromLiked("Tulus");
    const playArtist = () => screen.getByTitle("Play Artist") as HTMLButtonElement;
    expect(screen.getByText("Ad-Free YouTube Music • 0 popular tracks loaded")).toBeTruthy();
    expect(screen.getByText("Loading Tulus discography...")).toBeTruthy();
    expect(playArtist().disabled).toBe(true);
    await act(async () => tulus.resolve([track("t1")]));
    expect(screen.getByText("Ad-Free YouTube Music • 1 popular tracks loaded")).toBeTruthy();
    fireEvent.click(playArtist());
    await flush();
    expect(bridge.callsOf("play_track").map((c) => (c.args.track as Track).id)).toEqual(["t1"]);
  });
});

describe("lyrics", () => {
  it("drops the lyrics of a track skipped before they arrived", async () => {
    const slow = deferred<unknown>();
    bridge.answer("get_lyrics", ({ title }: Record<string, unknown>) =>
      title === "Title a" ? slow.promise : { synced: false, lines: [{ timeMs: 0, text: "b words" }], plain: "b words" },
    );
    bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) => (filter === "liked" ? [track("a"), track("b")] : []));
    await start();
    fireEvent.click(screen.getByTestId("library-item-liked"));
    await flush(500);
    fireEvent.doubleClick(screen.getAllByTestId("track-row")[0]);
    await flush();
    fireEvent.doubleClick(screen.getAllByTestId("track-row")[1]);
    await flush();
    await act(async () => slow.resolve({ synced: false, lines: [{ timeMs: 0, text: "a words" }], plain: "a words" }));
    fireEvent.keyDown(window, { key: "l" });
    await flush(500);
    expect(bridge.callsOf("get_lyrics")[0].args).toEqual({ title: "Title a", artist: "Artist a", trackId: "a", durationMs: 180000 });
    expect(screen.getAllByTestId("lyric-line").map((l) => l.textContent)).toEqual(["b words"]);
  });
});

describe("Spotify import", () => {
  it("refreshes, opens the playlist, toasts and seeds the mix from the first artist", async () => {
    const p = playlist("imp", { name: "Road Trip" });
    const tracks = [track("sp_1", { artist: "Unknown Artist, X" }), track("sp_2")];
    bridge.answer("import_spotify_playlist", [p, tracks]);
    bridge.answer("get_playlist_tracks", tracks);
    await start();
    fireEvent.click(screen.getByTitle("Menu"));
    fireEvent.click(within(screen.getByTestId("user-menu")).getByRole("button", { name: "Import from Spotify" }));
    fireEvent.change(screen.getByPlaceholderText("https://open.spotify.com/playlist/..."), { target: { value: "https://open.spotify.com/playlist/x" } });
    fireEvent.click(screen.getByRole("button", { name: "Import Playlist Sekarang" }));
    await flush(500);
    expect(toast()).toBe('Imported "Road Trip" (2 lagu) dari Spotify!');
    expect(screen.getByTestId("collection-playlist")).toBeTruthy();
    expect(searches()).toContain("Unknown Artist mix radio official audio");
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("update", () => {
  it("offers the update found at start, installs it with progress and relaunches", async () => {
    const install = deferred<unknown>();
    bridge.answer("plugin:updater|check", { version: "0.1.11", currentVersion: "0.1.10" });
    bridge.answer("plugin:updater|download_and_install", () => install.promise);
    await start();
    const button = () => screen.getByTitle("Update to v0.1.11") as HTMLButtonElement;
    fireEvent.click(button());
    await flush();
    expect(button().textContent).toBe("Updating 1%");
    act(() => {
      bridge.emit("updater://progress", { event: "Started", data: { contentLength: 200 } });
      bridge.emit("updater://progress", { event: "Progress", data: { chunkLength: 50 } });
    });
    expect(button().textContent).toBe("Updating 25%");
    fireEvent.click(button());
    expect(bridge.callsOf("plugin:updater|download_and_install")).toHaveLength(1);
    await act(async () => install.resolve(null));
    expect(button().textContent).toBe("Updating 100%");
    expect(bridge.callsOf("plugin:process|restart")).toHaveLength(1);
  });

  it("gives the button back after a failed install", async () => {
    bridge.answer("plugin:updater|check", { version: "0.1.11", currentVersion: "0.1.10" });
    bridge.answer("plugin:updater|download_and_install", () => Promise.reject("bad signature"));
    await start();
    fireEvent.click(screen.getByTitle("Update to v0.1.11"));
    await flush();
    expect(toast()).toBe("Update failed: bad signature");
    expect(screen.getByTitle("Update to v0.1.11").textContent).toBe("Update v0.1.11");
  });

  it("offers nothing when the check fails or finds no update", async () => {
    bridge.answer("plugin:updater|check", () => Promise.reject("offline"));
    await start();
    expect(screen.queryByText(/^Update v/)).toBeNull();
  });
});

describe("Wrapped and the shortcut sheet", () => {
  it("opens the story with this year's summary, at slide 1 each time, and the sheet from Ctrl+/", async () => {
    const year = new Date().getFullYear();
    bridge.answer("get_wrapped_stats", ({ year: y }: Record<string, unknown>) => ({
      year: y, totalMinutes: 42, totalPlays: 3, uniqueTracks: 2, uniqueArtists: 1, topTracks: [], topArtists: [], topHour: 9,
      listeningPersona: "Owl", personaDescription: "d", losslessPercentage: 10, monthlyMinutes: Array(12).fill(0),
    }));
    await start();
    fireEvent.click(screen.getByTitle("Menu"));
    fireEvent.click(within(screen.getByTestId("user-menu")).getByRole("button", { name: `Your Wrapped ${year}` }));
    await flush();
    expect(bridge.callsOf("get_wrapped_stats")[0].args).toEqual({ year });
    expect(screen.getByTestId("wrapped-story").textContent).toContain("You spent 42 minutes listening.");
    fireEvent.click(within(screen.getByTestId("wrapped-story")).getByRole("button", { name: "Next" }));
    await flush(1000);
    expect(screen.getByTestId("wrapped-story").textContent).toContain("2 / 5");
    fireEvent.click(within(screen.getByTestId("wrapped-story")).getByTitle("Close"));
    await flush(1000);
    expect(screen.queryByTestId("wrapped-story")).toBeNull();
    fireEvent.click(screen.getByTitle("Menu"));
    fireEvent.click(within(screen.getByTestId("user-menu")).getByRole("button", { name: `Your Wrapped ${year}` }));
    await flush(1000);
    expect(screen.getByTestId("wrapped-story").textContent).toContain("1 / 5");

    fireEvent.keyDown(window, { key: "/", ctrlKey: true });
    expect(screen.getByRole("dialog", { name: "Keyboard shortcuts" })).toBeTruthy();
  });

  it("opens nothing when the summary cannot be read", async () => {
    bridge.answer("get_wrapped_stats", () => Promise.reject("db locked"));
    await start();
    fireEvent.click(screen.getByTitle("Menu"));
    fireEvent.click(within(screen.getByTestId("user-menu")).getByRole("button", { name: /^Your Wrapped/ }));
    await flush();
    expect(screen.queryByTestId("wrapped-story")).toBeNull();
  });
});
