import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import LibrarySidebar, { NEW_PLAYLIST_EVENT, TOGGLE_LIBRARY_EVENT } from "./LibrarySidebar";
import { playlist } from "../test/tracks";

function renderSidebar(extra: Partial<React.ComponentProps<typeof LibrarySidebar>> = {}) {
  const props = {
    width: 280,
    activeView: { type: "home" as const },
    onSelectView: vi.fn(),
    playlists: [playlist("p1", { name: "Road Trip", createdAt: "2026-05-01T00:00:00Z" })],
    onCreatePlaylist: vi.fn(),
    onOpenSpotifyImport: vi.fn(),
    likedCount: 2,
    downloadedCount: 1,
    losslessCount: 3,
    ...extra,
  };
  render(<LibrarySidebar {...props} />);
  return props;
}

const shownTitles = () => screen.getAllByTestId(/^library-item-/).map((e) => e.getAttribute("title"));
const panelWidth = () => screen.getByTestId("library-sidebar").style.width;

describe("LibrarySidebar", () => {
  it("stores the defaults on first start and lists the base order", () => {
    renderSidebar();
    expect(window.localStorage.getItem("morvanta.lib.sort")).toBe('"recents"');
    expect(window.localStorage.getItem("morvanta.lib.view")).toBe('"list"');
    expect(window.localStorage.getItem("morvanta.lib.pins")).toBe('["liked","downloaded"]');
    expect(shownTitles()).toEqual(["Liked Songs", "Downloaded Offline", "Local Files", "Road Trip"]);
  });

  it("falls back to the default for a stored value that is not JSON", () => {
    window.localStorage.setItem("morvanta.lib.sort", "alpha");
    renderSidebar();
    expect(window.localStorage.getItem("morvanta.lib.sort")).toBe('"recents"');
  });

  it("pins from the item menu and persists the pins", () => {
    renderSidebar();
    fireEvent.contextMenu(screen.getByTestId("library-item-pl:p1"), { clientX: 5, clientY: 5 });
    fireEvent.click(screen.getByText("Pin playlist"));
    expect(JSON.parse(window.localStorage.getItem("morvanta.lib.pins")!)).toEqual(["liked", "downloaded", "pl:p1"]);
    expect(shownTitles()).toEqual(["Liked Songs", "Downloaded Offline", "Road Trip", "Local Files"]);
  });

  it("opens an item's view on click", () => {
    const props = renderSidebar();
    fireEvent.click(screen.getByTestId("library-item-lossless"));
    expect(props.onSelectView).toHaveBeenCalledWith({ type: "lossless" });
  });

  it("creates a playlist from the trimmed name and ignores blanks", () => {
    const props = renderSidebar();
    fireEvent(window, new Event(NEW_PLAYLIST_EVENT));
    const input = screen.getByPlaceholderText("New playlist name...");
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(props.onCreatePlaylist).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: "  Night Drive " } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(props.onCreatePlaylist).toHaveBeenCalledWith("Night Drive");
    expect(screen.queryByPlaceholderText("New playlist name...")).toBeNull();
  });

  it.each([
    [280, false, "280px", true],
    [240, false, "240px", false],
    [300, true, "460px", true],
  ])("width %s (show more: %s) renders %s", (width, showMore, expected, createWord) => {
    renderSidebar({ width });
    if (showMore) fireEvent.click(screen.getByTitle("Show more"));
    expect(panelWidth()).toBe(expected);
    expect(screen.queryByText("Create") !== null).toBe(createWord);
  });

  it("collapses to 72 pixels on the window event", () => {
    renderSidebar({ width: 400 });
    fireEvent(window, new Event(TOGGLE_LIBRARY_EVENT));
    expect(panelWidth()).toBe("72px");
    expect(screen.getByTitle("Open Your Library (Alt+Shift+L)")).toBeTruthy();
  });

  it("shows the curly-quoted search text as typed when nothing matches", () => {
    renderSidebar();
    fireEvent.click(screen.getByTitle("Search in Your Library"));
    fireEvent.change(screen.getByPlaceholderText("Search in Your Library"), { target: { value: " Zzz " } });
    expect(screen.getByText("No results for “ Zzz ”")).toBeTruthy();
  });

  it("offers the first-playlist card only without playlists", () => {
    renderSidebar({ playlists: [] });
    expect(screen.getByText("Create your first playlist")).toBeTruthy();
  });

  it.each([
    ["create menu", () => fireEvent.click(screen.getByTitle("Create")), "Import from Spotify"],
    ["sort menu", () => fireEvent.click(screen.getByTitle("Sort and view")), "Sort by"],
    [
      "item menu",
      () => fireEvent.contextMenu(screen.getByTestId("library-item-pl:p1"), { clientX: 5, clientY: 5 }),
      "Pin playlist",
    ],
  ])("closes its %s on Escape", (_name, open, entry) => {
    renderSidebar();
    open();
    expect(screen.queryByText(entry)).not.toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByText(entry)).toBeNull();
  });
});
