import { describe, expect, it } from "vitest";
import { track } from "../test/tracks";
import {
  buildQuickTiles,
  chillQueryForHour,
  QUICK_TILE_TINTS,
  shelfCards,
  smartMixCandidates,
} from "./discovery";

const tracks = (prefix: string, n: number) => Array.from({ length: n }, (_, i) => track(`${prefix}${i}`));

describe("buildQuickTiles", () => {
  it.each([
    [0, ["liked", "downloaded", "t0", "t1", "t2", "t3", "t4", "t5"]],
    [3, ["liked", "downloaded", "r0", "r1", "r2", "t0", "t1", "t2"]],
    [6, ["liked", "downloaded", "r0", "r1", "r2", "r3", "r4", "r5"]],
    [9, ["liked", "downloaded", "r0", "r1", "r2", "r3", "r4", "r5"]],
  ])("with %i recent tracks", (recentCount, expected) => {
    const tiles = buildQuickTiles(tracks("r", recentCount), tracks("t", 10));
    expect(tiles.map((t) => (t.kind === "track" ? t.track.id : t.key))).toEqual(expected);
  });

  it("tints track tiles in turn, trending ones after the recent ones, and plays each with its own list", () => {
    const recent = tracks("r", 3);
    const trending = tracks("t", 10);
    const tiles = buildQuickTiles(recent, trending).filter((t) => t.kind === "track");
    expect(tiles.map((t) => t.tint)).toEqual(QUICK_TILE_TINTS);
    expect(tiles.map((t) => (t.kind === "track" ? t.list : null))).toEqual([recent, recent, recent, trending, trending, trending]);
  });

  it("shows only the library tiles when both lists are empty", () => {
    expect(buildQuickTiles([], []).map((t) => t.label)).toEqual(["Liked Songs", "Downloaded Offline"]);
  });
});

describe("shelfCards", () => {
  it("cuts a square shelf to 14 cards in list order", () => {
    const cards = shelfCards(tracks("s", 20), "square");
    expect(cards).toHaveLength(14);
    expect(cards[13].track.id).toBe("s13");
  });

  it("keeps a track queued twice as two cards with their own keys", () => {
    const t = track("x");
    const keys = shelfCards([t, t], "square").map((c) => c.key);
    expect(new Set(keys).size).toBe(2);
  });

  it("gives one artist card per first artist, at its first place, with the picture of its last track", () => {
    const list = [
      track("1", { artist: "Nadin, Guest", coverUrl: "first.jpg" }),
      track("2", { artist: "Tulus" }),
      track("3", { artist: " Nadin ", coverUrl: "last.jpg" }),
    ];
    const cards = shelfCards(list, "artist");
    expect(cards.map((c) => [c.title, c.subtitle, c.coverUrl, c.track.id])).toEqual([
      ["Nadin", "Artist", "last.jpg", "3"],
      ["Tulus", "Artist", "", "2"],
    ]);
  });
});

describe("chillQueryForHour", () => {
  it.each([
    [0, "morning acoustic chill pop"],
    [10, "morning acoustic chill pop"],
    [11, "afternoon upbeat indie pop hits"],
    [16, "afternoon upbeat indie pop hits"],
    [17, "evening rnb chill vibes"],
    [21, "evening rnb chill vibes"],
    [22, "late night lofi chill aesthetic"],
    [23, "late night lofi chill aesthetic"],
  ])("at %i", (hour, query) => expect(chillQueryForHour(hour)).toBe(query));
});

describe("smartMixCandidates", () => {
  it("ranks artists by count, ties in order of first appearance, keeping four", () => {
    const liked = [
      track("1", { artist: "B" }),
      track("2", { artist: "A, feat" }),
      track("3", { artist: "A & C" }),
      track("4", { artist: "D" }),
    ];
    const recent = [track("5", { artist: "E" }), track("6", { artist: "D" }), track("7", { artist: "F" })];
    expect(smartMixCandidates(liked, recent, [])).toEqual(["A", "D", "B", "E"]);
  });

  it("skips excluded tracks, empty names and Unknown Artist", () => {
    const liked = [track("1", { artist: "unknown ARTIST" }), track("2", { artist: " , x" }), track("3", { artist: "Kept" })];
    expect(smartMixCandidates(liked, [track("4", { artist: "Gone" })], ["4"])).toEqual(["Kept"]);
    expect(smartMixCandidates([], [], [])).toEqual([]);
  });
});
