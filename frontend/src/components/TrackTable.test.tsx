import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen, within } from "@testing-library/react";
import TrackTable from "./TrackTable";
import TrackContextMenu from "./TrackContextMenu";
import { playlist, track } from "../test/tracks";
import type { Track } from "../lib/types";

function renderTable(tracks: Track[], extra: Partial<React.ComponentProps<typeof TrackTable>> = {}) {
  const props = {
    tracks,
    isPlaying: false,
    downloadProgress: {},
    playlists: [playlist("p1", { name: "Road Trip" })],
    onPlay: vi.fn(),
    onTogglePause: vi.fn(),
    onToggleLike: vi.fn(),
    onDownload: vi.fn(),
    onAddToPlaylist: vi.fn(),
    onOpenArtist: vi.fn(),
    ...extra,
  };
  render(<TrackTable {...props} />);
  return props;
}

const rows = () => screen.getAllByTestId("track-row");
const header = () => screen.getAllByRole("row")[0].textContent;

describe("TrackTable", () => {
  it("shows only the empty line for no tracks", () => {
    renderTable([]);
    expect(screen.getByText("No tracks here yet. Search YouTube Music above or import your local Hi-Res FLAC folder!")).toBeTruthy();
    expect(screen.queryAllByRole("row")).toHaveLength(0);
  });

  it.each([
    ["missing", null, "#TitleAlbumOffline"],
    ["not JSON", "[[", "#TitleAlbumOffline"],
    ["empty object", "{}", "#Title"],
    ["album only", '{"album":true,"offline":false}', "#TitleAlbum"],
  ])("stored column set %s", (_name, stored, headerText) => {
    if (stored !== null) window.localStorage.setItem("morvanta.cols", stored);
    renderTable([track("a")]);
    expect(header()).toBe(headerText);
  });

  it("writes column changes at once and keeps the chooser open", () => {
    renderTable([track("a")]);
    fireEvent.click(screen.getByTitle("Change visible columns"));
    fireEvent.click(screen.getByRole("button", { name: "Album" }));
    expect(window.localStorage.getItem("morvanta.cols")).toBe('{"album":false,"offline":true}');
    expect(screen.getByRole("button", { name: "Offline" })).toBeTruthy();
    fireEvent.click(document.body);
    expect(screen.queryByRole("button", { name: "Offline" })).toBeNull();
  });

  it("numbers a duplicated track twice and selects both rows", () => {
    const a = track("a");
    renderTable([a, track("b"), a]);
    expect(rows().map((r) => r.textContent?.slice(0, 1))).toEqual(["1", "2", "3"]);
    fireEvent.click(rows()[2]);
    expect(rows().map((r) => r.getAttribute("aria-selected"))).toEqual(["true", "false", "true"]);
  });

  it("plays on double click with the shown list, and opens the first artist", () => {
    const list = [track("a", { artist: "One, Two", coverUrl: "c.jpg" }), track("b")];
    const props = renderTable(list);
    fireEvent.doubleClick(rows()[1]);
    expect(props.onPlay).toHaveBeenCalledWith(list[1], list);
    fireEvent.click(screen.getByText("One, Two"));
    expect(props.onOpenArtist).toHaveBeenCalledWith("One", "c.jpg");
    expect(rows()[0].getAttribute("aria-selected")).toBe("false");
  });

  it("shows playing bars for the current track that pause it", () => {
    const props = renderTable([track("a"), track("b")], { currentTrackId: "b", isPlaying: true });
    fireEvent.click(within(rows()[1]).getByTitle("Pause"));
    expect(props.onTogglePause).toHaveBeenCalled();
  });

  it("adds to a playlist from the row pop-up", () => {
    const a = track("a");
    const props = renderTable([a]);
    fireEvent.click(screen.getByTitle("Add to playlist"));
    fireEvent.click(screen.getByText("Road Trip"));
    expect(props.onAddToPlaylist).toHaveBeenCalledWith("p1", a);
    expect(screen.queryByText("Road Trip")).toBeNull();
  });

  it("offers no add-to-playlist button without playlists", () => {
    renderTable([track("a")], { playlists: [] });
    expect(screen.queryByTitle("Add to playlist")).toBeNull();
  });

  it("shows the check for local tracks and progress while downloading", () => {
    renderTable([track("a", { source: "local" }), track("b"), track("c")], { downloadProgress: { b: 18.4, c: 100 } });
    expect(within(rows()[0]).getByTitle("Downloaded for Offline Playback")).toBeTruthy();
    expect(within(rows()[1]).getByTitle("Downloading 18%")).toBeTruthy();
    expect(within(rows()[2]).getByTitle("Download for Offline Playback")).toBeTruthy();
  });

  it("closes the column chooser on Escape", () => {
    renderTable([track("a")]);
    fireEvent.click(screen.getByTitle("Change visible columns"));
    expect(screen.queryByRole("button", { name: "Offline" })).not.toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("button", { name: "Offline" })).toBeNull();
  });
});

describe("TrackContextMenu", () => {
  function renderMenu(t: Track, extra: Partial<React.ComponentProps<typeof TrackContextMenu>> = {}) {
    const props = {
      menu: { x: 10, y: 10, track: t },
      playlists: [] as ReturnType<typeof playlist>[],
      isExcludedFromTaste: false,
      onClose: vi.fn(),
      onPlayNow: vi.fn(),
      onAddToQueue: vi.fn(),
      onStartRadio: vi.fn(),
      onGoToArtist: vi.fn(),
      onToggleLike: vi.fn(),
      onToggleExcludeTaste: vi.fn(),
      onViewCredits: vi.fn(),
      onDownload: vi.fn(),
      onAddToPlaylist: vi.fn(),
      onRemoveFromPlaylist: vi.fn(),
      ...extra,
    };
    render(<TrackContextMenu {...props} />);
    return props;
  }
  const labels = () => screen.getAllByRole("menuitem").map((e) => e.textContent?.trim());

  it("lists the entries for a service track outside a playlist", () => {
    renderMenu(track("a"));
    expect(labels()).toEqual([
      "Play now",
      "Add to queue",
      "Go to song radio",
      "Go to artist",
      "Save to Liked Songs",
      "Exclude from your taste profile",
      "Download for offline",
      "View credits",
      "Share (copy song info)",
    ]);
  });

  it("drops the download for a local track and offers removal in a playlist", () => {
    const props = renderMenu(track("a", { source: "local", isLiked: true }), {
      menu: { x: 10, y: 10, track: track("a", { source: "local", isLiked: true }), playlistId: "p9" },
      playlists: [playlist("p1", { name: "Road Trip" })],
      isExcludedFromTaste: true,
    });
    expect(labels()).toEqual([
      "Play now",
      "Add to queue",
      "Go to song radio",
      "Go to artist",
      "Remove from Liked Songs",
      "Include in taste profile",
      "View credits",
      "Share (copy song info)",
      "Road Trip",
      "Remove from playlist",
    ]);
    fireEvent.click(screen.getByText("Remove from playlist"));
    expect(props.onRemoveFromPlaylist).toHaveBeenCalledWith("p9", "a");
    expect(props.onClose).toHaveBeenCalled();
  });

  it("goes to the first artist and shares title and artist", () => {
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    const t = track("a", { title: "Song", artist: "Lead, Guest", coverUrl: "c.jpg" });
    const props = renderMenu(t);
    fireEvent.click(screen.getByText("Go to artist"));
    expect(props.onGoToArtist).toHaveBeenCalledWith("Lead", "c.jpg");
    fireEvent.click(screen.getByText("Share (copy song info)"));
    expect(writeText).toHaveBeenCalledWith("Song — Lead, Guest");
  });

  it.each([
    ["below the pointer when it fits", { x: 100, y: 80 }, { left: 100, top: 80 }],
    ["above the pointer when it does not fit below", { x: 400, y: 600 }, { left: 400, top: 600 - 447 }],
    ["inside the window near the bottom-right corner", { x: 1315, y: 835 }, { left: 1320 - 238 - 8, top: 840 - 447 - 8 }],
  ])("places the menu by its measured size: %s", (_name, pointer, expected) => {
    vi.spyOn(window, "innerWidth", "get").mockReturnValue(1320);
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(840);
    vi.spyOn(HTMLElement.prototype, "offsetWidth", "get").mockReturnValue(238);
    vi.spyOn(HTMLElement.prototype, "scrollHeight", "get").mockReturnValue(447);
    renderMenu(track("a"), { menu: { ...pointer, track: track("a") } });
    const menu = screen.getByTestId("track-context-menu");
    expect([menu.style.left, menu.style.top, menu.style.visibility]).toEqual([`${expected.left}px`, `${expected.top}px`, ""]);
    vi.restoreAllMocks();
  });
});
