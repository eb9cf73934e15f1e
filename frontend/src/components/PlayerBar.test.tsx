import { describe, expect, it, vi } from "vitest";
import { Profiler } from "react";
import { act, fireEvent, render, screen } from "@testing-library/react";
import PlayerBar, { OPEN_AUDIO_EVENT, seekTarget, volumeTarget } from "./PlayerBar";
import { INITIAL_PLAYBACK, type PlaybackState } from "../lib/types";
import { track } from "../test/tracks";
import { createPositionStore, PositionContext } from "../app/playbackPosition";
import { keysReachingWindow } from "../test/keys";

function barProps(playback: Partial<PlaybackState> = {}) {
  return {
    playback: { ...INITIAL_PLAYBACK, ...playback },
    shuffle: false,
    repeat: false,
    showLyrics: false,
    showRightSidebar: true,
    downloadProgress: {},
    onTogglePlay: vi.fn(),
    onNext: vi.fn(),
    onPrev: vi.fn(),
    onSeek: vi.fn(),
    onVolumeChange: vi.fn(),
    onToggleShuffle: vi.fn(),
    onToggleRepeat: vi.fn(),
    onToggleLike: vi.fn(),
    onDownload: vi.fn(),
    onToggleLyrics: vi.fn(),
    onToggleRightSidebar: vi.fn(),
    onOpenArtist: vi.fn(),
  };
}

function renderBar(playback: Partial<PlaybackState> = {}) {
  const props = barProps(playback);
  const view = render(<PlayerBar {...props} />);
  const rerender = (next: Partial<PlaybackState>) =>
    view.rerender(<PlayerBar {...props} playback={{ ...props.playback, ...next }} />);
  return { props, rerender };
}

function clickBar(testId: string, clientX: number, width = 200) {
  const bar = screen.getByTestId(testId);
  bar.getBoundingClientRect = () => ({ left: 100, width, top: 0, height: 10, right: 100 + width, bottom: 10, x: 100, y: 0, toJSON: () => ({}) });
  fireEvent.click(bar, { clientX });
}

describe("the seek row", () => {
  it("renders again only when the time it shows or its fill changes", () => {
    const store = createPositionStore(1000);
    let commits = 0;
    render(
      <PositionContext.Provider value={store}>
        <Profiler id="bar" onRender={() => (commits += 1)}>
          <PlayerBar {...barProps({ currentTrack: track("a"), durationMs: 600000, isPlaying: true })} />
        </Profiler>
      </PositionContext.Provider>,
    );
    const mounted = commits;
    // A 600 s track fills a step of the bar every 1.2 s.
    act(() => [1120, 1240, 1360].forEach((ms) => store.set(ms)));
    expect(commits).toBe(mounted);
    act(() => store.set(2000));
    expect(commits).toBe(mounted + 1);
    expect(screen.getByTestId("player-position").textContent).toBe("0:02");
    expect(screen.getByTestId("seek-fill").style.transform).toBe("scaleX(0.004)");
  });
});

describe("seek and volume targets", () => {
  it.each([
    [0, 200000, 0],
    [0.5, 200001, 100000],
    [1, 200000, 200000],
    [1.3, 200000, 200000],
    [-0.2, 200000, 0],
  ])("seek at %s of %s ms -> %s", (fraction, duration, target) => {
    expect(seekTarget(fraction, duration)).toBe(target);
  });

  it.each([
    [0.5734, 0.57],
    [0.005, 0.01],
    [1.4, 1],
    [-1, 0],
  ])("volume at %s -> %s", (fraction, volume) => {
    expect(volumeTarget(fraction)).toBe(volume);
  });
});

describe("PlayerBar", () => {
  it("without a track: empty left zone, no times, disabled play, seek ignored", () => {
    const { props } = renderBar();
    expect(screen.queryByTestId("player-title")).toBeNull();
    expect(screen.getByTestId("player-position").textContent).toBe("-:--");
    expect(screen.getByTestId("player-duration").textContent).toBe("-:--");
    expect((screen.getByTestId("player-play") as HTMLButtonElement).disabled).toBe(true);
    clickBar("seek-bar", 150);
    expect(props.onSeek).not.toHaveBeenCalled();
  });

  it("keeps play enabled with a spinner while the first track loads", () => {
    renderBar({ isLoading: true });
    const play = screen.getByTestId("player-play") as HTMLButtonElement;
    expect(play.disabled).toBe(false);
    expect(play.querySelector(".animate-spin")).not.toBeNull();
  });

  it("seeks to whole milliseconds, the right edge to the full duration", () => {
    const { props } = renderBar({ currentTrack: track("a"), durationMs: 180001, positionMs: 1000 });
    clickBar("seek-bar", 300);
    clickBar("seek-bar", 350);
    clickBar("seek-bar", 133);
    expect(props.onSeek.mock.calls.map((c) => c[0])).toEqual([180001, 180001, 29700]);
  });

  it("titles the volume and gives clicks two decimals", () => {
    const { props } = renderBar({ volume: 0.426 });
    expect(screen.getByTestId("volume-bar").title).toBe("Volume 43%");
    clickBar("volume-bar", 100 + 57.34, 100);
    expect(props.onVolumeChange).toHaveBeenCalledWith(0.57);
  });

  it("unmutes to the volume it muted, 0.8 when that was 0", () => {
    const { props, rerender } = renderBar({ volume: 0.6 });
    fireEvent.click(screen.getByTitle("Mute"));
    expect(props.onVolumeChange).toHaveBeenLastCalledWith(0);
    rerender({ volume: 0 });
    fireEvent.click(screen.getByTitle("Unmute"));
    expect(props.onVolumeChange).toHaveBeenLastCalledWith(0.6);
  });

  it("restores its own remembered volume after a mute by key", () => {
    const { props, rerender } = renderBar({ volume: 0.3 });
    fireEvent.click(screen.getByTitle("Mute"));
    rerender({ volume: 0.85 });
    rerender({ volume: 0 });
    fireEvent.click(screen.getByTitle("Unmute"));
    expect(props.onVolumeChange).toHaveBeenLastCalledWith(0.3);
  });

  it("opens the artist of the first comma part and likes the track", () => {
    const t = track("a", { artist: " Lead Singer , Guest", coverUrl: "http://c/1.jpg", isLiked: true });
    const { props } = renderBar({ currentTrack: t });
    fireEvent.click(screen.getByText(t.artist.trim()));
    expect(props.onOpenArtist).toHaveBeenCalledWith("Lead Singer", "http://c/1.jpg");
    fireEvent.click(screen.getByTitle("Remove from Liked Songs"));
    expect(props.onToggleLike).toHaveBeenCalledWith(t);
  });

  it("opens the equaliser panel on the window event", () => {
    renderBar();
    expect(screen.queryByText("10-Band Live Equalizer")).toBeNull();
    fireEvent(window, new Event(OPEN_AUDIO_EVENT));
    expect(screen.getByText("10-Band Live Equalizer")).toBeTruthy();
    expect(screen.getByText("Idle")).toBeTruthy();
    expect(screen.getByText("No track playing")).toBeTruthy();
  });

  it("closes the equaliser panel on Escape, which the toggle then opens again", () => {
    renderBar();
    const panel = () => screen.queryByRole("dialog", { name: "Audio & Equalizer" });
    fireEvent.click(screen.getByTitle("Audio & Equalizer"));
    expect(panel()).not.toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(panel()).toBeNull();
    fireEvent.click(screen.getByTitle("Audio & Equalizer"));
    expect(panel()).not.toBeNull();
  });
});

describe("the seek and volume sliders from the keyboard", () => {
  it("seeks 5 s per arrow from the playing position, to the ends by Home and End, and tells its value", () => {
    const store = createPositionStore(60400);
    const props = barProps({ currentTrack: track("a"), durationMs: 200000, isPlaying: true });
    render(
      <PositionContext.Provider value={store}>
        <PlayerBar {...props} />
      </PositionContext.Provider>,
    );
    const seek = screen.getByRole("slider", { name: "Seek" });
    expect([seek.getAttribute("aria-valuemin"), seek.getAttribute("aria-valuemax"), seek.getAttribute("aria-valuenow")]).toEqual(["0", "200", "60"]);
    expect(seek.getAttribute("aria-valuetext")).toBe("1:00 of 3:20");
    const passed = keysReachingWindow(seek, [{ key: "ArrowRight" }, { key: "ArrowLeft" }, { key: "ArrowUp" }, { key: "Home" }, { key: "End" }, { key: "ArrowRight", ctrlKey: true }, { key: "a" }]);
    expect(props.onSeek.mock.calls.map((c) => c[0])).toEqual([65400, 55400, 65400, 0, 200000]);
    expect(passed).toEqual(["ArrowRight", "a"]);
    act(() => store.set(198000));
    keysReachingWindow(seek, [{ key: "ArrowRight" }]);
    expect(props.onSeek).toHaveBeenLastCalledWith(200000);
    expect(seek.getAttribute("aria-valuenow")).toBe("198");
  });

  it("takes no key without a track", () => {
    const { props } = renderBar();
    expect(keysReachingWindow(screen.getByRole("slider", { name: "Seek" }), [{ key: "ArrowRight" }])).toEqual(["ArrowRight"]);
    expect(props.onSeek).not.toHaveBeenCalled();
  });

  it.each([
    [0.57, "ArrowUp", 0.62],
    [0.57, "ArrowRight", 0.62],
    [0.57, "ArrowDown", 0.52],
    [0.98, "ArrowUp", 1],
    [0.03, "ArrowLeft", 0],
    [0.4, "End", 1],
    [0.4, "Home", 0],
  ])("moves the volume from %s by %s to %s", (volume, key, expected) => {
    const { props } = renderBar({ volume });
    const slider = screen.getByRole("slider", { name: "Volume" });
    expect(slider.getAttribute("aria-valuenow")).toBe(String(Math.round(volume * 100)));
    expect(slider.getAttribute("aria-valuetext")).toBe(`${Math.round(volume * 100)}%`);
    expect(keysReachingWindow(slider, [{ key }])).toEqual([]);
    expect(props.onVolumeChange).toHaveBeenCalledWith(expected);
  });
});
