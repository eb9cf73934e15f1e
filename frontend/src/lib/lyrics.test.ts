import { describe, expect, it } from "vitest";
import { activeLyricLine, largerLyrics, smallerLyrics, type LyricsSize } from "./lyrics";
import type { Lyrics } from "./types";

const synced = (...times: number[]): Lyrics => ({
  synced: true,
  lines: times.map((timeMs, i) => ({ timeMs, text: `line ${i}` })),
  plain: null,
});

describe("activeLyricLine", () => {
  it.each([
    ["a first line at 150 ms is lit at 0", synced(150, 5000), 0, 0],
    ["a first line at 200 ms is not lit at 0", synced(200, 5000), 0, null],
    ["it lights 180 ms early", synced(200, 5000), 20, 0],
    ["the last line whose time has come", synced(0, 1000, 2000, 3000), 2500, 2],
    ["one step before the lead", synced(0, 1000, 2000), 1819, 1],
    ["exactly at the lead", synced(0, 1000, 2000), 1820, 2],
    ["past the end stays on the last line", synced(0, 1000), 999999, 1],
    ["no lines", synced(), 5000, null],
  ])("%s", (_name, lyrics, position, expected) => {
    expect(activeLyricLine(lyrics, position)).toBe(expected);
  });

  it("lights nothing in plain lyrics or without lyrics", () => {
    expect(activeLyricLine({ synced: false, lines: [{ timeMs: 0, text: "a" }], plain: "a" }, 5000)).toBeNull();
    expect(activeLyricLine(null, 5000)).toBeNull();
  });
});

describe("lyrics text size", () => {
  it.each<[LyricsSize, LyricsSize, LyricsSize]>([
    ["sm", "sm", "md"],
    ["md", "sm", "lg"],
    ["lg", "md", "lg"],
  ])("from %s: smaller %s, larger %s", (size, smaller, larger) => {
    expect(smallerLyrics(size)).toBe(smaller);
    expect(largerLyrics(size)).toBe(larger);
  });
});
