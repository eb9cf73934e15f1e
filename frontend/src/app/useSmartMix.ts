// The home view's smart mix: one of the listener's most frequent artists, chosen once per run.

import { useCallback, useEffect, useRef, useState } from "react";
import type { Track } from "../lib/types";
import { isShell, searchMusic } from "../lib/shell";
import { pickOne, shuffled, smartMixCandidates } from "../lib/discovery";

export function useSmartMix(likedTracks: Track[], recentTracks: Track[], tasteExcludedIds: string[]) {
  const [smartMixArtist, setSmartMixArtist] = useState<string | null>(null);
  const [smartMixTracks, setSmartMixTracks] = useState<Track[]>([]);
  // Read by the answers, so a mix replaced meanwhile keeps its own tracks.
  const artistRef = useRef<string | null>(null);

  const choose = useCallback((artist: string, query: string, order: (tracks: Track[]) => Track[]) => {
    artistRef.current = artist;
    setSmartMixArtist(artist);
    searchMusic(query).then(
      (tracks) => {
        if (tracks.length > 0 && artistRef.current === artist) setSmartMixTracks(order(tracks));
      },
      () => undefined,
    );
  }, []);

  useEffect(() => {
    if (!isShell || artistRef.current !== null) return;
    const candidates = smartMixCandidates(likedTracks, recentTracks, tasteExcludedIds);
    if (candidates.length === 0) return;
    const artist = pickOne(candidates);
    choose(artist, `${artist} similar artists mix official audio`, shuffled);
  }, [choose, likedTracks, recentTracks, tasteExcludedIds]);

  /** After a playlist import: the mix follows the playlist's first artist, in the answered order. */
  const seedSmartMix = useCallback(
    (artist: string) => choose(artist, `${artist} mix radio official audio`, (tracks) => tracks),
    [choose],
  );

  return { smartMixArtist, smartMixTracks, seedSmartMix };
}
