import { describe, expect, it } from "vitest";
import { downloadCandidates, heroCover, mosaicCovers, ownerCountText, visibleTracks } from "./collection";
import { playlist, track } from "../test/tracks";

describe("mosaic and hero cover", () => {
  it.each([
    ["three distinct covers give no mosaic", ["c1", "c2", "c1", "c3"], [], ["c1", "c2", "c3"], "c1"],
    ["a fourth distinct cover completes it", ["c1", "", "c2", "c3", "c4", "c5"], [], ["c1", "c2", "c3", "c4"], "c1"],
    ["no track covers fall back to the playlist's", ["", ""], ["m1", "", "m2"], ["m1", "m2"], "m1"],
    ["nothing at all", [""], [], [], null],
  ])("%s", (_name, covers, stored, mosaic, hero) => {
    const tracks = covers.map((coverUrl, i) => track(`t${i}`, { coverUrl }));
    const list = playlist("p", { mosaicCovers: stored });
    const found = mosaicCovers(tracks, list);
    expect(found).toEqual(mosaic);
    expect(heroCover(found, tracks, list)).toBe(hero);
  });

  it("hero falls back to the playlist cover, then the first track's", () => {
    expect(heroCover([], [track("a", { coverUrl: "t" })], playlist("p", { coverUrl: "pc" }))).toBe("pc");
    expect(heroCover([], [track("a", { coverUrl: "t" })], playlist("p"))).toBe("t");
  });
});

describe("ownerCountText", () => {
  it.each([
    ["empty collection", [], "0 songs"],
    ["one 10-second track", [10000], "1 song, about 1 min"],
    ["48 minutes", [1800000, 1080000], "2 songs, about 48 min"],
    ["over an hour", [3600000, 300000, 59999], "3 songs, about 1 hr 5 min"],
    ["missing durations count as 0", [NaN, 120000], "2 songs, about 2 min"],
  ])("%s", (_name, durations, text) => {
    expect(ownerCountText(durations.map((durationMs, i) => track(`t${i}`, { durationMs: durationMs || 0 })))).toBe(text);
  });
});

describe("visibleTracks", () => {
  const tracks = [
    track("1", { title: "Zulu", artist: "Éclair", album: "b", durationMs: 1000 }),
    track("2", { title: "ápple", artist: "Dune", album: "a", durationMs: 3000 }),
    track("3", { title: "Banana", artist: "alpha", album: "Find Me", durationMs: 2000 }),
  ];
  const ids = (sort: Parameters<typeof visibleTracks>[2], find = "") => visibleTracks(tracks, find, sort).map((t) => t.id);

  it.each([
    ["custom keeps the order", "custom", "", ["1", "2", "3"]],
    ["title by locale, not code point", "title", "", ["2", "3", "1"]],
    ["artist by locale", "artist", "", ["3", "2", "1"]],
    ["album", "album", "", ["2", "1", "3"]],
    ["duration, longest first", "duration", "", ["2", "3", "1"]],
    ["find matches album, any case", "custom", " find ", ["3"]],
    ["find matches artist", "custom", "DUNE", ["2"]],
    ["find without matches", "title", "xyz", []],
  ])("%s", (_name, sort, find, expected) => {
    expect(ids(sort as never, find)).toEqual(expected);
  });
});

describe("downloadCandidates", () => {
  it("skips downloaded and local tracks", () => {
    const list = [track("a"), track("b", { isDownloaded: true }), track("c", { source: "local" }), track("d")];
    expect(downloadCandidates(list).map((t) => t.id)).toEqual(["a", "d"]);
  });
});
