import { describe, expect, it } from "vitest";
import { chooseNext, choosePrevious, newRadioTracks, prefetchNeighbours, upcomingEntries } from "./queue";
import { track } from "../test/tracks";
import type { Track } from "./types";

const [a, b, c, outside] = ["a", "b", "c", "x"].map((id) => track(id));
const abc = [a, b, c];
const ids = (tracks: Track[]) => tracks.map((t) => t.id);

describe("chooseNext", () => {
  const modes = { shuffle: false, repeat: false, inShell: true, random: () => 0 };
  it.each([
    ["empty queue", [], a, {}, { kind: "none" }],
    ["next entry", abc, a, {}, { kind: "play", id: "b" }],
    ["repeat replays current, even with shuffle", abc, b, { repeat: true, shuffle: true }, { kind: "play", id: "b" }],
    ["repeat without a current track falls to order", abc, null, { repeat: true }, { kind: "play", id: "a" }],
    ["shuffle picks uniformly (low draw)", abc, c, { shuffle: true, random: () => 0 }, { kind: "play", id: "a" }],
    ["shuffle picks uniformly (high draw)", abc, a, { shuffle: true, random: () => 0.99 }, { kind: "play", id: "c" }],
    ["shuffle may pick the current track", abc, b, { shuffle: true, random: () => 0.5 }, { kind: "play", id: "b" }],
    ["last entry in the shell extends with radio", abc, c, {}, { kind: "extend", id: "c", fallback: "a" }],
    ["current not queued asks for radio", abc, outside, {}, { kind: "extend", id: "x", fallback: "a" }],
    ["last entry outside the shell wraps", abc, c, { inShell: false }, { kind: "play", id: "a" }],
    ["no current track plays the first entry", abc, null, {}, { kind: "play", id: "a" }],
    ["a track queued twice moves on from its first place", [a, b, a, c], a, {}, { kind: "play", id: "b" }],
  ])("%s", (_name, queue, current, overrides, expected) => {
    const choice = chooseNext(queue as Track[], current as Track | null, { ...modes, ...overrides });
    if (choice.kind === "none") return expect(expected).toEqual({ kind: "none" });
    if (choice.kind === "play") {
      expect(choice.delayMs).toBe(180);
      return expect({ kind: choice.kind, id: choice.track.id }).toEqual(expected);
    }
    expect({ kind: choice.kind, id: choice.current.id, fallback: choice.fallback.id }).toEqual(expected);
  });
});

describe("choosePrevious", () => {
  it.each([
    ["empty queue", [], a, null],
    ["entry before the current one", abc, c, "b"],
    ["first entry wraps to the last", abc, a, "c"],
    ["one-entry queue replays it", [a], a, "a"],
    ["no current track plays the last", abc, null, "c"],
    ["current not queued plays the last", abc, outside, "c"],
  ])("%s", (_name, queue, current, expected) => {
    expect(choosePrevious(queue as Track[], current as Track | null)?.id ?? null).toBe(expected);
  });
});

describe("newRadioTracks", () => {
  it("keeps only tracks not yet queued, in radio order", () => {
    expect(ids(newRadioTracks(abc, [c, track("d"), a, track("e")]))).toEqual(["d", "e"]);
    expect(newRadioTracks(abc, [a, b])).toEqual([]);
  });
});

describe("prefetchNeighbours", () => {
  const d = track("d");
  it.each([
    ["middle: next two then previous", [a, b, c, d], b, ["c", "d", "a"]],
    ["first entry has no previous", [a, b, c, d], a, ["b", "c"]],
    ["last entry does not wrap", [a, b, c, d], d, ["c"]],
    ["one-entry queue prefetches nothing", [a], a, []],
    ["current not queued prefetches nothing", abc, outside, []],
    ["no current track", abc, null, []],
  ])("%s", (_name, queue, current, expected) => {
    expect(ids(prefetchNeighbours(queue as Track[], current as Track | null))).toEqual(expected);
  });
});

describe("upcomingEntries", () => {
  const many = Array.from({ length: 20 }, (_, i) => track(`q${i}`));
  it.each([
    ["after the current track, up to 14", many, many[2], 3, 14],
    ["near the end, what is left", many, many[18], 19, 1],
    ["a current track not queued lists the first 12", many, outside, 0, 12],
    ["no current track lists the first 12", many, null, 0, 12],
    ["the last entry has nothing after it", abc, c, 3, 0],
  ])("%s", (_name, queue, current, firstPosition, count) => {
    const entries = upcomingEntries(queue as Track[], current as Track | null);
    expect(entries).toHaveLength(count);
    if (count > 0) expect(entries[0].position).toBe(firstPosition);
    entries.forEach((e) => expect(e.track).toBe((queue as Track[])[e.position]));
  });

  it("starts after the first place of a track queued twice", () => {
    expect(upcomingEntries([a, b, a, c], a).map((e) => [e.track.id, e.position])).toEqual([
      ["b", 1],
      ["a", 2],
      ["c", 3],
    ]);
  });
});
