import { describe, expect, it } from "vitest";
import { buildLibraryItems, isItemActive, shownLibraryItems, togglePin } from "./library";
import { playlist } from "../test/tracks";

const playlists = [
  playlist("p1", { name: "zebra mix", createdAt: "2026-03-01T00:00:00Z", trackCount: 1 }),
  playlist("p2", { name: "Alpha Beats", createdAt: "not a date" }),
  playlist("p3", { name: "middle", createdAt: "2026-02-01T00:00:00Z" }),
];
const counts = { likedCount: 3, downloadedCount: 2, losslessCount: 4 };
const items = buildLibraryItems(playlists, counts);
const titles = (list: { title: string }[]) => list.map((i) => i.title);

describe("buildLibraryItems", () => {
  it("lists built-ins, then playlists in their order, with subtitles", () => {
    expect(items.map((i) => [i.key, i.title, i.subtitle])).toEqual([
      ["liked", "Liked Songs", "Playlist • 3 songs"],
      ["downloaded", "Downloaded Offline", "Offline • 2 tracks"],
      ["lossless", "Local Files", "Playlist • 4 songs"],
      ["pl:p1", "zebra mix", "Playlist • 1 songs"],
      ["pl:p2", "Alpha Beats", "Playlist • 0 songs"],
      ["pl:p3", "middle", "Playlist • 0 songs"],
    ]);
  });

  it("lists Local Files only while lossless tracks exist", () => {
    expect(buildLibraryItems([], { ...counts, losslessCount: 0 }).map((i) => i.key)).toEqual(["liked", "downloaded"]);
  });

  it("dates an unparsable playlist by its index", () => {
    expect(items.find((i) => i.key === "pl:p2")?.createdAt).toBe(1);
  });
});

describe("shownLibraryItems", () => {
  const pins = ["liked", "downloaded"];
  it.each([
    ["recents keeps the base order", "all", "", "recents", pins, ["Liked Songs", "Downloaded Offline", "Local Files", "zebra mix", "Alpha Beats", "middle"]],
    ["unknown sort keeps the base order", "all", "", "bogus", pins, ["Liked Songs", "Downloaded Offline", "Local Files", "zebra mix", "Alpha Beats", "middle"]],
    ["alphabetical, pins first", "all", "", "alpha", pins, ["Downloaded Offline", "Liked Songs", "Alpha Beats", "Local Files", "middle", "zebra mix"]],
    ["unpinned Liked Songs sorts among the rest", "all", "", "alpha", ["downloaded"], ["Downloaded Offline", "Alpha Beats", "Liked Songs", "Local Files", "middle", "zebra mix"]],
    ["recently added, undated playlist last", "all", "", "added", pins, ["Liked Songs", "Downloaded Offline", "Local Files", "zebra mix", "middle", "Alpha Beats"]],
    ["pinned items keep their sorted order, not pin order", "all", "", "alpha", ["pl:p1", "pl:p3"], ["middle", "zebra mix", "Alpha Beats", "Downloaded Offline", "Liked Songs", "Local Files"]],
    ["playlists filter keeps Liked Songs", "playlists", "", "recents", pins, ["Liked Songs", "zebra mix", "Alpha Beats", "middle"]],
    ["downloads filter", "downloads", "", "recents", pins, ["Downloaded Offline", "Local Files"]],
    ["search ignores case and blanks", "all", "  ALPHA ", "recents", pins, ["Alpha Beats"]],
    ["search without matches", "all", "nothing", "recents", pins, []],
  ])("%s", (_name, filter, search, sort, pinList, expected) => {
    expect(titles(shownLibraryItems(items, filter as never, search, sort, pinList))).toEqual(expected);
  });
});

describe("togglePin and isItemActive", () => {
  it("removes a present key and appends a missing one", () => {
    expect(togglePin(["liked", "downloaded"], "liked")).toEqual(["downloaded"]);
    expect(togglePin(["liked"], "pl:p1")).toEqual(["liked", "pl:p1"]);
  });

  it("matches built-ins by type and playlists by id", () => {
    const p1 = items.find((i) => i.key === "pl:p1")!;
    expect(isItemActive(items[0], { type: "liked" })).toBe(true);
    expect(isItemActive(items[0], { type: "downloaded" })).toBe(false);
    expect(isItemActive(p1, { type: "playlist", playlist: playlist("p1", { name: "renamed" }) })).toBe(true);
    expect(isItemActive(p1, { type: "playlist", playlist: playlist("p3") })).toBe(false);
  });
});
