import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import LyricsView from "./LyricsView";
import { track } from "../test/tracks";
import type { Lyrics } from "../lib/types";

const synced: Lyrics = {
  synced: true,
  lines: [
    { timeMs: 0, text: "one" },
    { timeMs: 4000, text: "♪" },
    { timeMs: 8000, text: "three" },
  ],
  plain: null,
};
const plain: Lyrics = { synced: false, lines: [{ timeMs: 0, text: "a" }, { timeMs: 0, text: "b" }], plain: "a\nb" };

function renderView(props: Partial<Parameters<typeof LyricsView>[0]> = {}) {
  const onSeek = vi.fn();
  const all = { track: track("t"), lyrics: synced, loading: false, positionMs: 0, onSeek, ...props };
  const view = render(<LyricsView {...all} />);
  return { onSeek, rerender: (next: Partial<typeof all>) => view.rerender(<LyricsView {...all} {...next} />) };
}

const lines = () => screen.getAllByTestId("lyric-line");

describe("LyricsView", () => {
  it.each([
    ["no track", { track: null, loading: true }, "Play a song to view Synced Lyrics"],
    ["loading", { loading: true }, "Loading lyrics..."],
    ["no lyrics", { lyrics: null }, "Looks like we don't have the lyrics for this song yet."],
    ["no lines", { lyrics: { synced: true, lines: [], plain: null } }, "Looks like we don't have the lyrics for this song yet."],
  ])("shows the %s state", (_name, props, text) => {
    renderView(props as never);
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryAllByTestId("lyric-line")).toHaveLength(0);
  });

  it("lights the current line and seeks to a clicked one, the note line too", () => {
    const { onSeek } = renderView({ positionMs: 3900 });
    expect(lines().map((l) => l.hasAttribute("data-active"))).toEqual([false, true, false]);
    fireEvent.click(lines()[1]);
    fireEvent.click(lines()[2]);
    expect(onSeek.mock.calls).toEqual([[4000], [8000]]);
    expect(screen.getByTestId("view-lyrics").textContent).toContain("Lyrics provided by LRCLIB");
  });

  it("leaves plain lines unclickable and credits both sources", () => {
    const { onSeek } = renderView({ lyrics: plain, positionMs: 99999 });
    fireEvent.click(lines()[0]);
    expect(onSeek).not.toHaveBeenCalled();
    expect(lines()[0].className).not.toContain("cursor-pointer");
    expect(lines().some((l) => l.hasAttribute("data-active"))).toBe(false);
    expect(screen.getByTestId("view-lyrics").textContent).toContain("Lyrics provided by LRCLIB / YouTube Music");
  });

  it("stops following on the wheel over synced lyrics, and follows again from the button or a new track", () => {
    const { rerender } = renderView();
    fireEvent.wheel(screen.getByTestId("view-lyrics"));
    fireEvent.click(screen.getByText("Sync to current line"));
    expect(screen.queryByText("Sync to current line")).toBeNull();
    fireEvent.wheel(screen.getByTestId("view-lyrics"));
    expect(screen.getByText("Sync to current line")).toBeTruthy();
    rerender({ track: track("next") });
    expect(screen.queryByText("Sync to current line")).toBeNull();
  });

  it("keeps following on the wheel over plain lyrics", () => {
    renderView({ lyrics: plain });
    fireEvent.wheel(screen.getByTestId("view-lyrics"));
    expect(screen.queryByText("Sync to current line")).toBeNull();
  });

  it("steps the text size between the three sizes (the window is 1024 wide)", () => {
    renderView();
    const size = () => lines()[0].style.fontSize;
    expect(size()).toBe("34px");
    fireEvent.click(screen.getByTitle("Larger lyrics"));
    fireEvent.click(screen.getByTitle("Larger lyrics"));
    expect(size()).toBe("44px");
    fireEvent.click(screen.getByTitle("Smaller lyrics"));
    fireEvent.click(screen.getByTitle("Smaller lyrics"));
    fireEvent.click(screen.getByTitle("Smaller lyrics"));
    expect(size()).toBe("26px");
  });
});
