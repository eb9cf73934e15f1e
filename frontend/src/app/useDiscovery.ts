// The online lists of the page: the home feeds, the full search and the artist view's tracks.

import { useCallback, useEffect, useRef, useState } from "react";
import type { Track, View } from "../lib/types";
import { isShell, prefetchTrack, searchMusic } from "../lib/shell";
import { chillQueryForHour, INDO_QUERIES, pickOne, shuffled, TRENDING_QUERIES } from "../lib/discovery";

interface DiscoveryInputs {
  currentView: View;
  navigate: (view: View) => void;
  showToast: (text: string) => void;
}

/** The artist view's tracks and the view they were asked for. */
interface ArtistLoad {
  view: View;
  tracks: Track[];
  loading: boolean;
}

const NO_TRACKS: Track[] = [];

const mapTracks = (tracks: Track[], id: string, change: (t: Track) => Track) =>
  tracks.map((t) => (t.id === id ? change(t) : t));

export function useDiscovery({ currentView, navigate, showToast }: DiscoveryInputs) {
  const [searchQuery, setSearchQuery] = useState("");
  const [searchResults, setSearchResults] = useState<Track[]>([]);
  const [searching, setSearching] = useState(false);
  const [trendingTracks, setTrendingTracks] = useState<Track[]>([]);
  // Until the trending feed has answered; a failed or empty feed leaves nothing to wait for.
  const [trendingLoading, setTrendingLoading] = useState(isShell);
  const [indoTracks, setIndoTracks] = useState<Track[]>([]);
  const [chillTracks, setChillTracks] = useState<Track[]>([]);
  const [artistLoad, setArtistLoad] = useState<ArtistLoad | null>(null);
  const searchRequest = useRef(0);

  // Home feeds: once per start of the page.
  useEffect(() => {
    if (!isShell) return;
    const feed = (query: string, store: (tracks: Track[]) => void) =>
      searchMusic(query).then((tracks) => store(shuffled(tracks)), () => undefined);
    void feed(pickOne(TRENDING_QUERIES), setTrendingTracks).finally(() => setTrendingLoading(false));
    void feed(pickOne(INDO_QUERIES), setIndoTracks);
    void feed(chillQueryForHour(new Date().getHours()), setChillTracks);
  }, []);

  const runSearch = useCallback(
    (query?: string) => {
      const text = (query ?? searchQuery).trim();
      const onSearchView = currentView.type === "search";
      if (query !== undefined && text !== "") setSearchQuery(query);
      if (!onSearchView) navigate({ type: "search" });
      if (text === "" || !isShell) return;
      const request = ++searchRequest.current;
      setSearching(true);
      searchMusic(text).then(
        (tracks) => {
          if (request === searchRequest.current) setSearchResults(tracks);
        },
        (error) => {
          if (request === searchRequest.current) showToast(`Search error: ${error}`);
        },
      ).finally(() => {
        if (request === searchRequest.current) setSearching(false);
      });
    },
    [currentView.type, navigate, searchQuery, showToast],
  );

  const clearSearch = useCallback(() => {
    setSearchQuery("");
    setSearchResults([]);
  }, []);

  // Artist view loader. The answer belongs to the view it was asked for: until a view's own
  // answer arrives it shows no tracks, never the previous artist's.
  useEffect(() => {
    if (!isShell || currentView.type !== "artist") return;
    const view = currentView;
    let current = true;
    setArtistLoad({ view, tracks: NO_TRACKS, loading: true });
    searchMusic(`${view.name} official audio`).then(
      (tracks) => {
        if (!current) return;
        setArtistLoad({ view, tracks, loading: false });
        if (tracks.length > 0) void prefetchTrack(tracks[0]);
      },
      () => {
        if (current) setArtistLoad({ view, tracks: NO_TRACKS, loading: false });
      },
    );
    return () => {
      current = false;
    };
  }, [currentView]);
  const artistLoadHere = artistLoad !== null && artistLoad.view === currentView ? artistLoad : null;
  const artistViewTracks = artistLoadHere?.tracks ?? NO_TRACKS;
  const artistLoading = isShell && currentView.type === "artist" && (artistLoadHere?.loading ?? true);

  const markLiked = useCallback((id: string, liked: boolean) => {
    const change = (t: Track) => ({ ...t, isLiked: liked });
    for (const set of [setSearchResults, setTrendingTracks, setIndoTracks, setChillTracks]) set((list) => mapTracks(list, id, change));
  }, []);

  const markDownloaded = useCallback((id: string, localPath: string | null | undefined) => {
    const change = (t: Track) => ({ ...t, isDownloaded: true, localPath: localPath ?? t.localPath });
    for (const set of [setSearchResults, setTrendingTracks, setIndoTracks, setChillTracks]) set((list) => mapTracks(list, id, change));
  }, []);

  return {
    searchQuery,
    setSearchQuery,
    searchResults,
    searching,
    runSearch,
    clearSearch,
    trendingTracks,
    trendingLoading,
    indoTracks,
    chillTracks,
    artistViewTracks,
    artistLoading,
    markLiked,
    markDownloaded,
  };
}
