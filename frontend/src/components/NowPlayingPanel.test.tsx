import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import NowPlayingPanel from "./NowPlayingPanel";
import { track } from "../test/tracks";
import type { Track } from "../lib/types";

function renderPanel(currentTrack: Track | null, queue: Track[], smartRadioLabel: string | null = null) {
  const props = { onPlayTrack: vi.fn(), onOpenArtist: vi.fn() };
  render(<NowPlayingPanel width={300} currentTrack={currentTrack} queue={queue} smartRadioLabel={smartRadioLabel} {...props} />);
  return props;
}

const queueTitles = () => screen.getAllByTestId("queue-row").map((r) => r.textContent);

describe("NowPlayingPanel", () => {
  it("says nothing plays without a current track", () => {
    renderPanel(null, []);
    expect(screen.getByText("Nothing playing")).toBeTruthy();
    expect(screen.getByText("Play a song to see details and what's next in your queue.")).toBeTruthy();
  });

  it("shows the track, its first artist and what comes next", () => {
    const current = track("c", { artist: "Nadin, Guest", album: "", coverUrl: "c.jpg" });
    const next = track("n", { title: "Next One" });
    const queue = [current, next];
    const props = renderPanel(current, queue);
    expect(screen.getByText("Nadin")).toBeTruthy();
    expect(screen.getByText("Artist")).toBeTruthy();
    expect(screen.queryByText("Album")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "View" }));
    expect(props.onOpenArtist).toHaveBeenCalledWith("Nadin", "c.jpg");
    fireEvent.click(screen.getByTestId("queue-row"));
    expect(props.onPlayTrack).toHaveBeenCalledWith(next, queue);
    fireEvent.click(screen.getByRole("button", { name: "Open queue" }));
    expect(screen.getByTestId("queue-tab")).toBeTruthy();
  });

  it("lists the queue after the first place of a track queued twice, under the radio label", () => {
    const [a, b, c] = ["a", "b", "c"].map((id) => track(id, { artist: "X" }));
    renderPanel(a, [a, b, a, c], 'Mood Radio • Based on "Title a"');
    fireEvent.click(screen.getByRole("tab", { name: "Queue" }));
    expect(screen.getByText('Mood Radio • Based on "Title a"')).toBeTruthy();
    expect(queueTitles()).toEqual(["Title bX", "Title aX", "Title cX"]);
  });

  it("lists the first 12 under Next up when the current track is not queued", () => {
    const queue = Array.from({ length: 15 }, (_, i) => track(`q${i}`));
    renderPanel(track("other"), queue);
    fireEvent.click(screen.getByRole("tab", { name: "Queue" }));
    expect(screen.getByText("Next up")).toBeTruthy();
    expect(screen.getAllByTestId("queue-row")).toHaveLength(12);
  });

  it("says the queue is empty after the last entry", () => {
    const only = track("only");
    renderPanel(only, [only]);
    fireEvent.click(screen.getByRole("tab", { name: "Queue" }));
    expect(screen.getByText("Queue is empty.")).toBeTruthy();
    expect(screen.getByText("Now playing")).toBeTruthy();
  });
});
