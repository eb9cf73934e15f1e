import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen, within } from "@testing-library/react";
import SearchView from "./SearchView";
import ArtistView from "./ArtistView";
import HomeView from "./HomeView";
import { track } from "../test/tracks";
import type { Track } from "../lib/types";
import { keysReachingWindow } from "../test/keys";

const tracks = (prefix: string, n: number, fields: Partial<Track> = {}) =>
  Array.from({ length: n }, (_, i) => track(`${prefix}${i}`, fields));

function renderSearch(props: Partial<Parameters<typeof SearchView>[0]> = {}) {
  const handlers = {
    onPlay: vi.fn(),
    onTogglePause: vi.fn(),
    onToggleLike: vi.fn(),
    onDownload: vi.fn(),
    onAddToPlaylist: vi.fn(),
    onQuickSearch: vi.fn(),
  };
  render(<SearchView query="" results={[]} searching={false} isPlaying={false} downloadProgress={{}} playlists={[]} {...handlers} {...props} />);
  return handlers;
}

describe("SearchView", () => {
  it("browses the eight genres before a search and searches a tile's query", () => {
    const { onQuickSearch } = renderSearch({ query: "  " });
    expect(screen.getByText("Browse all")).toBeTruthy();
    const tiles = ["Music", "Indonesian Pop", "Lo-Fi & Chill", "J-Pop & Anime", "Acoustic", "Jazz Hi-Fi", "Electronic", "Rock Classics"].map(
      (name) => screen.getByRole("button", { name }),
    );
    fireEvent.click(tiles[2]);
    expect(onQuickSearch).toHaveBeenCalledWith("lofi hip hop chill");
    fireEvent.click(tiles[3]);
    expect(onQuickSearch).toHaveBeenLastCalledWith(expect.stringMatching(/^\S.* jpop hits$/));
  });

  it.each([
    ["searching", { query: "x", searching: true }, "Searching YouTube Music..."],
    ["no results", { query: "zz top" }, 'No results found for "zz top"'],
  ])("shows the %s state", (_name, props, text) => {
    renderSearch(props);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("keeps the results on screen when the text is cleared", () => {
    renderSearch({ query: "", results: tracks("r", 2) });
    expect(screen.queryByText("Browse all")).toBeNull();
    expect(screen.getByTestId("top-result")).toBeTruthy();
  });

  it("fills all three sections from a one-track answer, and plays or pauses from them", () => {
    const [only] = tracks("one", 1);
    const handlers = renderSearch({ query: "one", results: [only], currentTrackId: "one0", isPlaying: true });
    expect(screen.getAllByTestId("search-song")).toHaveLength(1);
    expect(screen.getAllByTestId("track-row")).toHaveLength(1);
    fireEvent.click(screen.getByTestId("top-result"));
    expect(handlers.onTogglePause).toHaveBeenCalledOnce();
    fireEvent.click(screen.getByTestId("search-song"));
    expect(handlers.onPlay).toHaveBeenCalledWith(only, [only]);
  });

  it("shows four songs; the heart likes without playing the row", () => {
    const results = tracks("r", 6);
    const handlers = renderSearch({ query: "r", results });
    expect(screen.getAllByTestId("search-song")).toHaveLength(4);
    fireEvent.click(within(screen.getAllByTestId("search-song")[1]).getByTitle("Save to Liked Songs"));
    expect(handlers.onToggleLike).toHaveBeenCalledWith(results[1]);
    expect(handlers.onPlay).not.toHaveBeenCalled();
  });
});

function renderArtist(props: Partial<Parameters<typeof ArtistView>[0]> = {}) {
  const handlers = {
    onPlay: vi.fn(),
    onTogglePause: vi.fn(),
    onToggleShuffle: vi.fn(),
    onToggleLike: vi.fn(),
    onDownload: vi.fn(),
    onAddToPlaylist: vi.fn(),
    onStartRadio: vi.fn(),
  };
  render(
    <ArtistView artistName="Tulus" coverUrl="" tracks={[]} loading={false} isPlaying={false} shuffle={false} downloadProgress={{}} playlists={[]} {...handlers} {...props} />,
  );
  return handlers;
}

describe("ArtistView", () => {
  it("with nothing found shows the count 0, a disabled play button and the table's empty line", () => {
    const handlers = renderArtist();
    expect(screen.getByText("Ad-Free YouTube Music • 0 popular tracks loaded")).toBeTruthy();
    expect((screen.getByTitle("Play Artist") as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("No tracks here yet. Search YouTube Music above or import your local Hi-Res FLAC folder!")).toBeTruthy();
    fireEvent.click(screen.getByText("Start Artist Radio"));
    expect(handlers.onStartRadio).toHaveBeenCalledWith("Tulus");
  });

  it("shows the loading line while the tracks load", () => {
    renderArtist({ loading: true });
    expect(screen.getByText("Loading Tulus discography...")).toBeTruthy();
  });

  it("plays the first track with the list, or pauses while one of them plays", () => {
    const list = tracks("a", 3);
    const first = renderArtist({ tracks: list });
    fireEvent.click(screen.getByTitle("Play Artist"));
    expect(first.onPlay).toHaveBeenCalledWith(list[0], list);
    document.body.innerHTML = "";
    const playing = renderArtist({ tracks: list, currentTrackId: "a2", isPlaying: true });
    fireEvent.click(screen.getByTitle("Play Artist"));
    expect(playing.onTogglePause).toHaveBeenCalledOnce();
    expect(playing.onPlay).not.toHaveBeenCalled();
  });
});

function renderHome(props: Partial<Parameters<typeof HomeView>[0]> = {}) {
  const handlers = {
    onPlay: vi.fn(),
    onTogglePause: vi.fn(),
    onNavigate: vi.fn(),
    onSearchGenre: vi.fn(),
    onOpenArtist: vi.fn(),
    onOpenSpotifyImport: vi.fn(),
  };
  render(
    <HomeView
      trendingTracks={[]}
      trendingLoading={false}
      indoTracks={[]}
      chillTracks={[]}
      recentTracks={[]}
      losslessTracks={[]}
      smartMixArtist={null}
      smartMixTracks={[]}
      isPlaying={false}
      {...handlers}
      {...props}
    />,
  );
  return handlers;
}

const shelf = (name: string) => screen.queryByRole("region", { name });

describe("HomeView", () => {
  it("keeps the placeholder row while trending is empty, and builds artists from the Indonesian feed alone", () => {
    renderHome({ indoTracks: [track("i1", { artist: "Tulus" }), track("i2", { artist: "Tulus, Feat" })] });
    expect(screen.getByTestId("shelf-placeholders")).toBeTruthy();
    expect(shelf("Trending songs")).toBeNull();
    expect(within(shelf("Popular artists")!).getAllByTestId("shelf-card").map((c) => c.textContent)).toEqual(["TulusArtist"]);
  });

  it("hands the whole list of a 20-track shelf to onPlay from one of its 14 cards", () => {
    const trending = tracks("t", 20);
    const handlers = renderHome({ trendingTracks: trending });
    const cards = within(shelf("Trending songs")!).getAllByTestId("shelf-card");
    expect(cards).toHaveLength(14);
    fireEvent.click(cards[5]);
    expect(handlers.onPlay).toHaveBeenCalledWith(trending[5], trending);
  });

  it("opens an artist from its card and searches a shelf's Show all", () => {
    const handlers = renderHome({ trendingTracks: [track("t", { artist: "Hindia", coverUrl: "h.jpg" })] });
    fireEvent.click(within(shelf("Popular artists")!).getByTestId("shelf-card"));
    expect(handlers.onOpenArtist).toHaveBeenCalledWith("Hindia", "h.jpg");
    fireEvent.click(within(shelf("Trending songs")!).getByRole("button", { name: "Show all" }));
    expect(handlers.onSearchGenre).toHaveBeenCalledWith("top global hits 2026");
  });

  it("shows the smart mix under its artist and searches its radio mix", () => {
    const handlers = renderHome({ smartMixArtist: "Tulus", smartMixTracks: tracks("m", 2) });
    const mix = shelf("Tulus")!;
    expect(mix.textContent).toContain("For fans of");
    fireEvent.click(within(mix).getByRole("button", { name: "Show all" }));
    expect(handlers.onSearchGenre).toHaveBeenCalledWith("Tulus radio mix");
  });

  it("changes only the highlight for Music, and opens the downloads for Offline", () => {
    const handlers = renderHome();
    fireEvent.click(screen.getByRole("button", { name: "Music" }));
    expect(screen.getByRole("button", { name: "Music" }).getAttribute("aria-pressed")).toBe("true");
    expect(handlers.onNavigate).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Offline" }));
    expect(handlers.onNavigate).toHaveBeenCalledWith({ type: "downloaded" });
  });

  it("plays a tile's track with its list, toggles the current one from its button, and navigates library tiles", () => {
    const recent = tracks("r", 2);
    const handlers = renderHome({ recentTracks: recent, currentTrackId: "r1", isPlaying: true });
    const tiles = screen.getAllByTestId("quick-tile");
    fireEvent.click(tiles[0]);
    expect(handlers.onNavigate).toHaveBeenCalledWith({ type: "liked" });
    fireEvent.click(tiles[3]);
    expect(handlers.onPlay).toHaveBeenCalledWith(recent[1], recent);
    fireEvent.click(within(tiles[3]).getByTitle("Pause"));
    expect(handlers.onTogglePause).toHaveBeenCalledOnce();
  });
});

describe("cards, tiles and rows from the keyboard", () => {
  const list = tracks("k", 3);
  it.each([
    ["quick tile", () => renderHome({ recentTracks: list }), () => screen.getAllByTestId("quick-tile")[3], [list[1], list]],
    ["shelf card", () => renderHome({ trendingTracks: list }), () => within(shelf("Trending songs")!).getAllByTestId("shelf-card")[2], [list[2], list]],
    ["top result", () => renderSearch({ query: "k", results: list }), () => screen.getByTestId("top-result"), [list[0], list]],
    ["song row", () => renderSearch({ query: "k", results: list }), () => screen.getAllByTestId("search-song")[1], [list[1], list]],
  ])("a %s plays on Enter and Space, keeps Space from the window, and leaves the keys of its inner buttons alone", (_name, renderView, element, played) => {
    const handlers = renderView();
    expect(element().tabIndex).toBe(0);
    expect(keysReachingWindow(element(), [{ key: "Enter" }, { key: " " }, { key: "x" }])).toEqual(["x"]);
    expect(handlers.onPlay.mock.calls).toEqual([played, played]);
    for (const inner of within(element()).getAllByRole("button")) keysReachingWindow(inner, [{ key: "Enter" }, { key: " " }]);
    expect(handlers.onPlay).toHaveBeenCalledTimes(2);
  });

  it("a library tile navigates on Enter", () => {
    const handlers = renderHome();
    keysReachingWindow(screen.getAllByTestId("quick-tile")[1], [{ key: "Enter" }]);
    expect(handlers.onNavigate).toHaveBeenCalledWith({ type: "downloaded" });
  });
});
