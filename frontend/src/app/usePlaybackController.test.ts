// Radio answers that arrive after a newer choice must not touch the queue or the play.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, renderHook } from "@testing-library/react";
import { usePlaybackController } from "./usePlaybackController";
import { bridge, deferred, type Deferred } from "../test/scriptedBridge";
import { playingState, track } from "../test/tracks";
import type { Track } from "../lib/types";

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
