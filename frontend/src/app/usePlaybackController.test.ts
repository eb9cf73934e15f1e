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

/** A state the engine reports of track "a", ten seconds long. */
const engineState = (fields: Partial<PlaybackState> = {}): PlaybackState => ({
  currentTrack: track("a"),
  isPlaying: true,
  positionMs: 0,
  durationMs: 10000,
  volume: 0.85,
  isLoading: false,
  error: null,
  ...fields,
});
const report = (s: PlaybackState) => act(() => bridge.emit("playback-state", s));

async function controller(showToast: (text: string) => void = () => undefined) {
  const hook = renderHook(() => usePlaybackController(showToast));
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
  const setVisibility = (value: DocumentVisibilityState) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => value });
    act(() => void document.dispatchEvent(new Event("visibilitychange")));
  };
  const visibilityOfJsdom = Object.getOwnPropertyDescriptor(Document.prototype, "visibilityState")!;

  afterEach(() => Object.defineProperty(document, "visibilityState", visibilityOfJsdom));

  it("are all a fresh or shown-again page learns the state from: it asks the back end for none", async () => {
    const result = await controller();
    report(engineState({ positionMs: 4000 }));
    expect(result.current.playback.currentTrack?.id).toBe("a");
    expect(result.current.playback.isPlaying).toBe(true);
    expect(result.current.positionStore.get()).toBe(4000);
    setVisibility("hidden");
    setVisibility("visible");
    await flush(1000);
    expect(result.current.positionStore.get()).toBe(4000);
    report(engineState({ positionMs: 5200, isPlaying: false }));
    expect(result.current.positionStore.get()).toBe(5200);
    expect(result.current.playback.isPlaying).toBe(false);
    expect(bridge.calls.map((c) => c.command)).not.toContain("get_playback_state");
  });
});

describe("a command's answer and the engine's events", () => {
  const state = (fields: Partial<PlaybackState> = {}) => engineState({ positionMs: 4000, ...fields });
  const answerLater = (command: string) => {
    const answer = deferred<PlaybackState>();
    bridge.answer(command, () => answer.promise);
    return answer;
  };

  it.each([
    ["pause", "pause_playback", true],
    ["resume", "resume_playback", false],
  ])("the %s button: an answer that lands after the event of its command leaves the event's state", async (_name, command, playing) => {
    const result = await controller();
    report(state({ isPlaying: playing }));
    const answer = answerLater(command);
    act(() => result.current.togglePlayPause());
    report(state({ isPlaying: !playing, positionMs: 4100 }));
    // The snapshot taken as the command was sent: the state from before it.
    await act(async () => answer.resolve(state({ isPlaying: playing })));
    expect(result.current.playback.isPlaying).toBe(!playing);
    expect(result.current.positionStore.get()).toBe(4100);
  });

  it("an answer that lands before any later event replaces the state", async () => {
    const result = await controller();
    report(state());
    const answer = answerLater("pause_playback");
    act(() => result.current.togglePlayPause());
    await act(async () => answer.resolve(state({ isPlaying: false, positionMs: 4050 })));
    expect(result.current.playback.isPlaying).toBe(false);
    expect(result.current.positionStore.get()).toBe(4050);
  });

  it("a play's answer that lands after the engine's event of the started track leaves that event's state", async () => {
    const result = await controller();
    const answer = answerLater("play_track");
    act(() => result.current.requestPlay(track("b"), [track("b")]));
    report(state({ currentTrack: track("b"), positionMs: 300 }));
    await act(async () => answer.resolve(state({ currentTrack: track("b"), isPlaying: false, positionMs: 0, isLoading: true })));
    expect(result.current.playback.isLoading).toBe(false);
    expect(result.current.playback.isPlaying).toBe(true);
    expect(result.current.positionStore.get()).toBe(300);
  });
});

describe("a failure the engine reports", () => {
  const failed = "Unsupported audio container: Invalid data found when processing input";
  const state = (fields: Partial<PlaybackState> = {}) => engineState({ isPlaying: false, ...fields });

  it.each([
    ["a file that does not open after the play was answered", () => bridge.answer("play_track", state({ isLoading: true }))],
    // The back end emits the failure and fails the call with the same text.
    ["a play whose call fails with the event's text", () => bridge.answer("play_track", () => Promise.reject(failed))],
  ])("shows once as a toast: %s", async (_name, answerPlay) => {
    const showToast = vi.fn();
    const result = await controller(showToast);
    answerPlay();
    act(() => result.current.requestPlay(track("a"), [track("a")]));
    report(state({ isLoading: true }));
    report(state({ error: failed }));
    await flush();
    report(state({ error: failed }));
    expect(showToast.mock.calls).toEqual([[`Playback failed: ${failed}`]]);
    expect(result.current.playback.error).toBe(failed);
  });

  it("shows when a playing track stops on a damaged part", async () => {
    const showToast = vi.fn();
    await controller(showToast);
    report(state({ isPlaying: true, positionMs: 4000 }));
    report(state({ positionMs: 4100, error: "Decoding failed" }));
    expect(showToast).toHaveBeenCalledWith("Playback failed: Decoding failed");
  });

  it("does not show again in a page that opens on it (a reload, a second tab)", async () => {
    const showToast = vi.fn();
    const result = await controller(showToast);
    report(state({ error: failed }));
    expect(showToast).not.toHaveBeenCalled();
    expect(result.current.playback.error).toBe(failed);
  });
});
