// Lyrics of the current track, fetched whenever its id changes; late answers for an older track are dropped.

import { useEffect, useState } from "react";
import type { Lyrics, Track } from "../lib/types";
import { getLyrics, isShell } from "../lib/shell";

export function useLyrics(track: Track | null) {
  const [lyrics, setLyrics] = useState<Lyrics | null>(null);
  const [lyricsLoading, setLyricsLoading] = useState(false);
  const id = track?.id;

  useEffect(() => {
    if (!track || !isShell) {
      setLyrics(null);
      setLyricsLoading(false);
      return;
    }
    let current = true;
    setLyricsLoading(true);
    getLyrics(track.title, track.artist, track.id, track.durationMs)
      .then(
        (answer) => {
          if (current) setLyrics(answer);
        },
        () => {
          if (current) setLyrics(null);
        },
      )
      .finally(() => {
        if (current) setLyricsLoading(false);
      });
    return () => {
      current = false;
    };
    // Only a new track asks again; its record changing (a like) does not.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id]);

  return { lyrics, lyricsLoading };
}
