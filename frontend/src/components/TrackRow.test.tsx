// The playing row's bars move by themselves: the position moving on renders no row again.
import { describe, expect, it, vi } from "vitest";
import { Profiler } from "react";
import { act, render, screen, within } from "@testing-library/react";
import TrackTable from "./TrackTable";
import { createPositionStore, PositionContext } from "../app/playbackPosition";
import { track } from "../test/tracks";

describe("the playing bars", () => {
  it("are the three animated bars of the playing row, which the position moving on does not render again", () => {
    const store = createPositionStore(0);
    let commits = 0;
    render(
      <PositionContext.Provider value={store}>
        <Profiler id="table" onRender={() => (commits += 1)}>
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
        </Profiler>
      </PositionContext.Provider>,
    );
    const bars = within(screen.getAllByTestId("track-row")[1]).getByTitle("Pause").querySelectorAll(".eq-bar");
    expect(Array.from(bars, (bar) => bar.className.match(/eq-bar-\d/)?.[0])).toEqual(["eq-bar-1", "eq-bar-2", "eq-bar-3"]);
    const mounted = commits;
    act(() => [120, 240, 500, 1000, 5000].forEach((ms) => store.set(ms)));
    expect(commits).toBe(mounted);
  });
});
