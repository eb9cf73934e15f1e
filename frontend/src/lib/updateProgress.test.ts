import { describe, expect, it } from "vitest";
import { updateProgressTracker, type UpdateEvent } from "./updateProgress";

const started = (contentLength: number | null): UpdateEvent => ({ event: "Started", data: { contentLength } });
const chunk = (chunkLength: number): UpdateEvent => ({ event: "Progress", data: { chunkLength } });

describe("updateProgressTracker", () => {
  it.each([
    ["a known length counts up in rounded percent", [started(1000), chunk(333), chunk(334), { event: "Finished" }], [null, 33, 67, 100]],
    ["never 100 before Finished", [started(100), chunk(100)], [null, 99]],
    ["an unknown length shows no percent until Finished", [started(null), chunk(50), { event: "Finished" }], [null, null, 100]],
    ["a zero length counts as unknown", [started(0), chunk(50)], [null, null]],
  ] as [string, UpdateEvent[], (number | null)[]][])("%s", (_name, events, expected) => {
    const track = updateProgressTracker();
    expect(events.map(track)).toEqual(expected);
  });
});
