// Radio answers that arrive after a newer choice must not touch the queue or the play.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, renderHook } from "@testing-library/react";
import { usePlaybackController } from "./usePlaybackController";
import { bridge, deferred, type Deferred } from "../test/scriptedBridge";
import { playingState, track } from "../test/tracks";
import type { PlaybackState, Track } from "../lib/types";
import { POSITION_STEP_MS } from "./playbackPosition";

const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const ids = (tracks: Track[]) => tracks.map((t) => t.id);
const played = () => bridge.callsOf("play_track").map((c) => (c.args.track as Track).id);

let radios: Deferred<Track[]>[];

beforeEach(() => {
  vi.useFakeTimers();
  radios = [];
  bridge.answer("get_smart_radio", () => {
    const radio = deferred<Track[]>();
    radios.push(radio);
    return radio.promise;
  });
  bridge.answer("play_track", playingState);
});

afterEach(() => vi.useRealTimers());

async function controller() {
  const hook = renderHook(() => usePlaybackController(() => undefined));
  await flush();
  return hook.result;
}

describe("a radio overtaken by a newer track", () => {
  it.each([
    ["answers", (radio: Deferred<Track[]>) => radio.resolve([track("r1"), track("r2")])],
    ["fails", (radio: Deferred<Track[]>) => radio.reject("offline")],
  ])("started with a track: when the radio %s, the newer queue stays", async (_name, settle) => {
    const result = await controller();
    act(() => result.current.requestPlay(track("a"), [track("a"), track("x")], true));
    act(() => result.current.requestPlay(track("b"), [track("b"), track("c")]));
    await act(async () => settle(radios[0]));
    await flush(1000);
    expect(ids(result.current.queue)).toEqual(["b", "c"]);
    expect(result.current.smartRadioLabel).toBeNull();
    expect(result.current.playback.currentTrack?.id).toBe("b");
  });

  it.each([
    ["answers", (radio: Deferred<Track[]>) => radio.resolve([track("r1")])],
    ["fails", (radio: Deferred<Track[]>) => radio.reject("offline")],
  ])("extending the queue at its end: when the radio %s, nothing more plays", async (_name, settle) => {
    const result = await controller();
    act(() => result.current.requestPlay(track("a"), [track("a")]));
    await flush();
    act(() => result.current.playNext());
    expect(radios).toHaveLength(1);
    act(() => result.current.requestPlay(track("b"), [track("b"), track("c")]));
    await act(async () => settle(radios[0]));
    await flush(1000);
    expect(played()).toEqual(["a", "b"]);
    expect(ids(result.current.queue)).toEqual(["b", "c"]);
    expect(result.current.playback.currentTrack?.id).toBe("b");
  });
});

describe("the shown position between the engine's reports", () => {
  const state = (positionMs: number, isPlaying = true): PlaybackState => ({
    currentTrack: track("a"),
    isPlaying,
    positionMs,
    durationMs: 10000,
    volume: 0.85,
    isLoading: false,
    error: null,
  });
  const shown = (result: Awaited<ReturnType<typeof controller>>) => result.current.positionStore.get();
  const report = (s: PlaybackState) => act(() => bridge.emit("playback-state", s));
  const setVisibility = (value: DocumentVisibilityState) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => value });
    act(() => void document.dispatchEvent(new Event("visibilitychange")));
  };
  const visibilityOfJsdom = Object.getOwnPropertyDescriptor(Document.prototype, "visibilityState")!;

  beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "performance"] }));
  afterEach(() => Object.defineProperty(document, "visibilityState", visibilityOfJsdom));

  it("moves on by the page's clock in steps while playing, from each report, and stops at the duration", async () => {
    const result = await controller();
    report(state(1000));
    await flush(POSITION_STEP_MS - 1);
    expect(shown(result)).toBe(1000); // between steps nothing moves
    await flush(1);
    expect(shown(result)).toBe(1000 + POSITION_STEP_MS);
    await flush(3 * POSITION_STEP_MS);
    expect(shown(result)).toBe(1000 + 4 * POSITION_STEP_MS);
    report(state(7000)); // a seek elsewhere: the clock starts again from it
    await flush(2 * POSITION_STEP_MS);
    expect(shown(result)).toBe(7000 + 2 * POSITION_STEP_MS);
    await flush(5000);
    expect(shown(result)).toBe(10000);
  });

  it.each([
    ["paused", state(4000, false)],
    ["loading", { ...state(4000), isLoading: true }],
  ])("stays where the report put it while %s", async (_name, still) => {
    const result = await controller();
    report(state(1000));
    await flush(1000);
    report(still);
    await flush(3000);
    expect(shown(result)).toBe(4000);
  });

  it("stops stepping while the page is hidden and asks for the engine's state when it shows again", async () => {
    bridge.answer("get_playback_state", () => state(8000));
    const result = await controller();
    report(state(1000));
    setVisibility("hidden");
    await flush(3000);
    expect(shown(result)).toBe(1000);
    expect(bridge.callsOf("get_playback_state")).toHaveLength(0);
    setVisibility("visible");
    await flush();
    expect(bridge.callsOf("get_playback_state")).toHaveLength(1);
    expect(shown(result)).toBe(8000);
    await flush(2 * POSITION_STEP_MS);
    expect(shown(result)).toBe(8000 + 2 * POSITION_STEP_MS);
  });
});
