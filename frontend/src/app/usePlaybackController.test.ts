// Radio answers that arrive after a newer choice must not touch the queue or the play.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, renderHook } from "@testing-library/react";
import { usePlaybackController } from "./usePlaybackController";
import { bridge, deferred, type Deferred } from "../test/scriptedBridge";
import { playingState, track } from "../test/tracks";
import type { PlaybackState, Track } from "../lib/types";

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

describe("the engine's events", () => {
  const state = (positionMs: number, isPlaying = true): PlaybackState => ({
    currentTrack: track("a"),
    isPlaying,
    positionMs,
    durationMs: 10000,
    volume: 0.85,
    isLoading: false,
    error: null,
  });
  const report = (s: PlaybackState) => act(() => bridge.emit("playback-state", s));
  const setVisibility = (value: DocumentVisibilityState) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => value });
    act(() => void document.dispatchEvent(new Event("visibilitychange")));
  };
  const visibilityOfJsdom = Object.getOwnPropertyDescriptor(Document.prototype, "visibilityState")!;

  afterEach(() => Object.defineProperty(document, "visibilityState", visibilityOfJsdom));

  it("are all a fresh or shown-again page learns the state from: it asks the back end for none", async () => {
    const result = await controller();
    report(state(4000));
    expect(result.current.playback.currentTrack?.id).toBe("a");
    expect(result.current.playback.isPlaying).toBe(true);
    expect(result.current.positionStore.get()).toBe(4000);
    setVisibility("hidden");
    setVisibility("visible");
    await flush(1000);
    expect(result.current.positionStore.get()).toBe(4000);
    report(state(5200, false));
    expect(result.current.positionStore.get()).toBe(5200);
    expect(result.current.playback.isPlaying).toBe(false);
    expect(bridge.calls.map((c) => c.command)).not.toContain("get_playback_state");
  });
});
