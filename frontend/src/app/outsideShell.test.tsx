// The page in a plain browser tab: the online views render, search nothing and say so.
import { describe, expect, it, vi } from "vitest";

vi.hoisted(() => {
  delete window.__MORVANTA_BRIDGE__;
});

import { act, fireEvent, render, screen, within } from "@testing-library/react";
import App from "../App";

describe("outside the shell", () => {
  it("opens the quick panel only to offer Enter, and opens an empty Wrapped summary", async () => {
    vi.useFakeTimers();
    render(<App />);
    const input = screen.getByPlaceholderText("What do you want to play?");
    fireEvent.change(input, { target: { value: "hindia" } });
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(screen.getByTestId("quick-results").textContent).toContain("Press Enter to search “hindia”");
    expect(screen.queryByText("Searching...")).toBeNull();
    expect(screen.getByTestId("shelf-placeholders")).toBeTruthy();

    fireEvent.click(screen.getByTitle("Menu"));
    fireEvent.click(within(screen.getByTestId("user-menu")).getByRole("button", { name: /^Your Wrapped/ }));
    await act(() => vi.advanceTimersByTimeAsync(100));
    const story = screen.getByTestId("wrapped-story");
    expect(story.textContent).toContain("You spent 0 minutes listening.");
    fireEvent.click(screen.getByRole("button", { name: "Slide 2" }));
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(story.textContent).toContain("The Hi-Res Purist");
    expect(story.textContent).toContain("21:00");
    vi.useRealTimers();
  });
});
