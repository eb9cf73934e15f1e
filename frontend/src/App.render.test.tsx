import { beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import App from "./App";
import { bridge } from "./test/scriptedBridge";
import { track } from "./test/tracks";
import type { PlaybackState } from "./lib/types";

const renders = vi.hoisted(() => ({ sidebar: 0 }));
vi.mock("./components/LibrarySidebar", async (importOriginal) => {
  const original = await importOriginal<typeof import("./components/LibrarySidebar")>();
  const Counted = (props: Parameters<typeof original.default>[0]) => {
    renders.sidebar += 1;
    return original.default(props);
  };
  return { ...original, default: Counted };
});

const song = track("a", { title: "Song a", durationMs: 200000 });
const state = (positionMs: number, fields: Partial<PlaybackState> = {}): PlaybackState => ({
  currentTrack: { ...song },
  isPlaying: true,
  positionMs,
  durationMs: song.durationMs,
  volume: 0.85,
  isLoading: false,
  error: null,
  ...fields,
});

beforeEach(() => {
  for (const command of ["get_recently_played", "get_playlists", "get_profiles", "search_music"]) bridge.answer(command, []);
  bridge.answer("get_library_tracks", ({ filter }: Record<string, unknown>) => (filter === "liked" ? [song] : []));
});

describe("engine events", () => {
  it("re-render the bar's time and progress, not the page, while only the position moves", async () => {
    render(<App />);
    await act(async () => undefined);
    await act(async () => bridge.emit("playback-state", state(1000)));
    const before = renders.sidebar;
    for (const positionMs of [2000, 3000, 60000]) await act(async () => bridge.emit("playback-state", state(positionMs)));
    expect(renders.sidebar).toBe(before);
    expect(screen.getByTestId("player-position").textContent).toBe("1:00");
    expect(screen.getByTestId("seek-fill").style.transform).toBe("scaleX(0.3)");

    await act(async () => bridge.emit("playback-state", state(62000, { isPlaying: false })));
    expect(renders.sidebar).toBeGreaterThan(before);
    expect(screen.getByTestId("player-play").title).toBe("Play");
  });

  it("keep the position a seek set until the next event", async () => {
    bridge.answer("seek_playback", () => new Promise(() => undefined));
    render(<App />);
    await act(async () => undefined);
    await act(async () => bridge.emit("playback-state", state(1000)));
    fireEvent.click(screen.getByTestId("seek-bar"), { clientX: 0 });
    expect(bridge.callsOf("seek_playback").map((c) => c.args)).toEqual([{ positionMs: 0 }]);
    expect(screen.getByTestId("player-position").textContent).toBe("0:00");
  });
});
