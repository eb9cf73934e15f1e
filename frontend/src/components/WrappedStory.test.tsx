import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import WrappedStory from "./WrappedStory";
import { emptyWrappedStats } from "../lib/wrapped";
import type { WrappedStats } from "../lib/types";

const stats = (fields: Partial<WrappedStats> = {}): WrappedStats => ({ ...emptyWrappedStats(2026), ...fields });
const story = () => screen.getByTestId("wrapped-story");
const next = () => fireEvent.click(screen.getByRole("button", { name: /^(Next|Done)$/ }));
/** The slide shown once the previous one has left. */
const showing = (text: string) => waitFor(() => expect(story().textContent).toContain(text));

describe("WrappedStory", () => {
  it("renders nothing without stats", () => {
    render(<WrappedStory stats={null} onClose={vi.fn()} />);
    expect(screen.queryByTestId("wrapped-story")).toBeNull();
  });

  it("moves by Next, back and the segments; Done on the last slide closes", async () => {
    const onClose = vi.fn();
    render(<WrappedStory stats={stats()} onClose={onClose} />);
    expect((screen.getByTitle("Back") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Slide 4" }));
    expect(story().textContent).toContain("4 / 5");
    await screen.findByTestId("wrapped-slide-4");
    fireEvent.click(screen.getByTitle("Back"));
    await screen.findByTestId("wrapped-slide-3");
    expect(story().textContent).toContain("3 / 5");
    next();
    next();
    expect(screen.getByRole("button", { name: "Done" })).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    next();
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("closes on Esc and takes no other key", () => {
    const onClose = vi.fn();
    render(<WrappedStory stats={stats()} onClose={onClose} />);
    for (const key of ["ArrowRight", " ", "Enter"]) fireEvent.keyDown(window, { key });
    expect(story().textContent).toContain("1 / 5");
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("groups the minutes but not the plays, and writes the hour and the share", async () => {
    render(
      <WrappedStory stats={stats({ totalMinutes: 12345, totalPlays: 12345, topHour: 7, losslessPercentage: 66.6 })} onClose={vi.fn()} />,
    );
    const grouped = (12345).toLocaleString();
    expect(story().textContent).toContain(`You spent ${grouped} minutes listening.`);
    expect(story().textContent).toContain("Across 12345 plays,");
    next();
    await showing("07:00");
    expect(story().textContent).toContain("67%");
  });

  it("draws twelve 8-pixel bars for an empty year and 72 for the one busy month", () => {
    const months = Array(12).fill(0);
    months[4] = 30;
    render(<WrappedStory stats={stats({ monthlyMinutes: months })} onClose={vi.fn()} />);
    const heights = screen.getAllByTestId("month-bar").map((b) => b.style.height);
    expect(heights).toEqual(months.map((m) => (m ? "72px" : "8px")));
  });

  it("encourages listening on empty top lists and keeps the summary's columns empty", async () => {
    render(<WrappedStory stats={stats()} onClose={vi.fn()} />);
    next();
    next();
    await showing("Listen to a few tracks for at least 10 seconds to build your Top Songs!");
    next();
    await showing("Start streaming or playing local Hi-Res tracks to unlock your Top Artists.");
    next();
    await showing("Minutes Listened");
    expect(story().textContent).not.toMatch(/1\. /);
    // Without a drawing context (jsdom has none) the card is skipped without a word.
    fireEvent.click(screen.getByRole("button", { name: "Download Share Card (1080×1920 PNG)" }));
  });

  it("lists the top songs with play counts and the artists with their minutes", async () => {
    const item = (name: string, playCount: number, totalMinutes: number) => ({ name, subtitle: "sub", coverUrl: "", playCount, totalMinutes });
    render(<WrappedStory stats={stats({ topTracks: [item("Song A", 9, 30)], topArtists: [item("A very long artist name indeed", 4, 12)] })} onClose={vi.fn()} />);
    fireEvent.click(screen.getByRole("button", { name: "Slide 3" }));
    await showing("9×");
    next();
    await showing("A very long artist name indeed");
    expect(story().textContent).toContain("12 min • 4 plays");
  });
});
