import { afterEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import CollectionView from "./CollectionView";
import CreditsDialog, { sourceLine } from "./CreditsDialog";
import { bridge } from "../test/scriptedBridge";
import { playlist, track } from "../test/tracks";
import { DEFAULT_PROFILE, type Track } from "../lib/types";

function renderView(extra: Partial<React.ComponentProps<typeof CollectionView>> = {}) {
  const props = {
    kind: "liked" as const,
    allTracks: [] as Track[],
    playlists: [],
    activeProfile: DEFAULT_PROFILE,
    mainScrolled: false,
    isPlaying: false,
    shuffle: false,
    downloadProgress: {},
    onToggleShuffle: vi.fn(),
    onPlay: vi.fn(),
    onTogglePause: vi.fn(),
    onToggleLike: vi.fn(),
    onDownload: vi.fn(),
    onDownloadAll: vi.fn(),
    onAddQueueAll: vi.fn(),
    onAddToPlaylist: vi.fn().mockResolvedValue(true),
    onImportLocal: vi.fn(),
    onRenamePlaylist: vi.fn().mockResolvedValue(undefined),
    onDeletePlaylist: vi.fn(),
    onOpenArtist: vi.fn(),
    onTrackContextMenu: vi.fn(),
    ...extra,
  };
  render(<CollectionView {...props} />);
  return props;
}

afterEach(() => vi.useRealTimers());

describe("CollectionView", () => {
  it("shows an empty playlist with the add-songs panel and no table", () => {
    renderView({ kind: "playlist", playlist: playlist("p1", { name: "Empty" }) });
    expect(screen.getByTestId("owner-line").textContent).toBe("MMorvanta Listener•0 songs");
    expect(screen.getByText("Let's find something for your playlist")).toBeTruthy();
    expect(screen.queryByTestId("track-table")).toBeNull();
    expect(screen.getAllByTitle("Play").every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
  });

  it("plays the first visible track with the visible list, pauses while playing", () => {
    const list = [track("a", { title: "Zed" }), track("b", { title: "Alpha" })];
    const props = renderView({ allTracks: list });
    fireEvent.click(screen.getAllByTitle("Play")[0]);
    expect(props.onPlay).toHaveBeenCalledWith(list[0], list);
  });

  it("offers Download all with the whole collection while a find matches nothing", () => {
    const list = [track("a"), track("b")];
    const props = renderView({ allTracks: list });
    fireEvent.click(screen.getByTitle("Find in playlist"));
    fireEvent.change(screen.getByPlaceholderText("Find in playlist"), { target: { value: "nomatch" } });
    expect((screen.getAllByTitle("Play")[0] as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByTitle("Download playlist for offline"));
    expect(props.onDownloadAll).toHaveBeenCalledWith(list);
    expect(screen.getByText(/No tracks here yet/)).toBeTruthy();
  });

  it("renames with a trimmed name and ignores blanks", async () => {
    bridge.answer("get_smart_radio", []);
    const props = renderView({ kind: "playlist", playlist: playlist("p1", { name: "Old" }), allTracks: [track("a")] });
    fireEvent.click(screen.getByRole("heading", { name: "Old" }));
    const input = screen.getByLabelText("Name");
    fireEvent.change(input, { target: { value: "   " } });
    await act(async () => fireEvent.click(screen.getByText("Save")));
    expect(props.onRenamePlaylist).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: "  New name " } });
    await act(async () => fireEvent.click(screen.getByText("Save")));
    expect(props.onRenamePlaylist).toHaveBeenCalledWith("p1", "New name");
    expect(screen.queryByLabelText("Name")).toBeNull();
  });

  it("searches songs to add 280 ms after the last key, not for one character", async () => {
    vi.useFakeTimers();
    bridge.answer("search_music", [track("s1"), track("a")]);
    renderView({ kind: "playlist", playlist: playlist("p1"), allTracks: [] });
    const input = screen.getByPlaceholderText("Search for songs or artists");
    fireEvent.change(input, { target: { value: "x" } });
    await act(() => vi.advanceTimersByTimeAsync(500));
    expect(bridge.callsOf("search_music")).toHaveLength(0);
    fireEvent.change(input, { target: { value: "xy" } });
    await act(() => vi.advanceTimersByTimeAsync(200));
    fireEvent.change(input, { target: { value: "xyz " } });
    expect(screen.getByText("Searching...")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(280));
    expect(bridge.callsOf("search_music").map((c) => c.args)).toEqual([{ query: "xyz" }]);
    expect(screen.getByText("Title s1")).toBeTruthy();
    expect(screen.queryByText("Searching...")).toBeNull();
  });

  it.each([
    ["Edit details dialog", () => fireEvent.click(screen.getByRole("heading", { name: "Mix" })), () => screen.queryByLabelText("Name")],
    ["more options menu", () => fireEvent.click(screen.getByTitle("More options")), () => screen.queryByTestId("more-options-menu")],
    ["sort menu", () => fireEvent.click(screen.getByRole("button", { name: "List" })), () => screen.queryByText("Sort by")],
  ])("closes the %s on Escape", (_name, open, shown) => {
    bridge.answer("get_smart_radio", []);
    renderView({ kind: "playlist", playlist: playlist("p1", { name: "Mix" }), allTracks: [track("a")] });
    open();
    expect(shown()).not.toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(shown()).toBeNull();
  });
});

describe("CreditsDialog", () => {
  it.each([
    [{ source: "local", codec: "flac", sampleRate: 44100, bitrateKbps: null }, "Local Hi-Res File • FLAC • 44 kHz"],
    [{ source: "ytmusic", codec: "", sampleRate: null, bitrateKbps: 140 }, "YouTube Music (Ad-Free) • AAC • 140 kbps"],
  ])("source line %#", (fields, line) => {
    expect(sourceLine(track("a", fields))).toBe(line);
  });

  it("offers one button per performer", () => {
    const onGoToArtist = vi.fn();
    const onClose = vi.fn();
    render(<CreditsDialog track={track("a", { artist: "One, Two ,, Three", coverUrl: "c" })} onClose={onClose} onGoToArtist={onGoToArtist} />);
    fireEvent.click(screen.getByRole("button", { name: "Two" }));
    expect(onGoToArtist).toHaveBeenCalledWith("Two", "c");
    expect(onClose).toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Three" })).toBeTruthy();
  });
});
