// The playing row's bars move in the steps of the shown position, and only then.
import { describe, expect, it, vi } from "vitest";
import { act, render, screen, within } from "@testing-library/react";
import TrackTable from "./TrackTable";
import { createPositionStore, PositionContext, POSITION_STEP_MS } from "../app/playbackPosition";
import { playingBarHeights } from "../lib/playingBars";
import { track } from "../test/tracks";

function renderPlaying() {
  const store = createPositionStore(0);
  render(
    <PositionContext.Provider value={store}>
      <TrackTable
        tracks={[track("a"), track("b")]}
        currentTrackId="b"
        isPlaying
        downloadProgress={{}}
        playlists={[]}
        onPlay={vi.fn()}
        onTogglePause={vi.fn()}
        onToggleLike={vi.fn()}
        onDownload={vi.fn()}
        onAddToPlaylist={vi.fn()}
      />
    </PositionContext.Provider>,
  );
  return store;
}

const barHeights = () =>
  Array.from(within(screen.getAllByTestId("track-row")[1]).getByTitle("Pause").querySelectorAll<HTMLElement>(".eq-bar")).map(
    (bar) => bar.style.transform,
  );

describe("the playing bars", () => {
  it("take a new height at each step of the position and keep it between steps", () => {
    const store = renderPlaying();
    const seen = [barHeights()];
    act(() => store.set(POSITION_STEP_MS - 1));
    expect(barHeights()).toEqual(seen[0]);
    for (let step = 1; step <= 4; step++) {
      act(() => store.set(step * POSITION_STEP_MS));
      seen.push(barHeights());
      expect(seen[step]).not.toEqual(seen[step - 1]);
    }
    expect(seen[2]).toEqual(playingBarHeights(2 * POSITION_STEP_MS).map((h) => `scaleY(${h})`));
  });

  it("rise from a quarter to the full height and back over their own periods", () => {
    const heights = Array.from({ length: 400 }, (_, i) => playingBarHeights(i * 10)).flat();
    expect(Math.min(...heights)).toBeCloseTo(0.25, 2);
    expect(Math.max(...heights)).toBeCloseTo(1, 2);
    // The first bar, 0.7 s long and not delayed, is at its top halfway through and low again at its end.
    expect(playingBarHeights(350)[0]).toBeCloseTo(1);
    expect(playingBarHeights(700)[0]).toBeCloseTo(0.25);
    // The others wait for their delays: 0.15 s and 0.3 s.
    expect(playingBarHeights(150).slice(1)).toEqual([0.25, 0.25]);
    expect(playingBarHeights(150 + 275)[1]).toBeCloseTo(1);
    expect(playingBarHeights(300 + 400)[2]).toBeCloseTo(1);
  });
});
