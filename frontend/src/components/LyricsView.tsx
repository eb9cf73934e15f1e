import { useCallback, useEffect, useRef, useState } from "react";
import { AArrowDown, AArrowUp, Loader2, MicVocal } from "lucide-react";
import type { Lyrics, Track } from "../lib/types";
import { activeLyricLine, largerLyrics, LYRICS_LINE_PX, smallerLyrics, type LyricsSize } from "../lib/lyrics";
import { useWindowWidth } from "../app/useWindowWidth";
import { usePositionValue } from "../app/playbackPosition";

interface LyricsViewProps {
  track: Track | null;
  lyrics: Lyrics | null;
  loading: boolean;
  /** The position outside the page's position store, as when the view is shown on its own. */
  positionMs: number;
  onSeek: (positionMs: number) => void;
}

export const LYRICS_BACKGROUND =
  "linear-gradient(180deg, rgb(var(--accent-rgb) / 0.56) 0%, rgb(var(--accent-rgb) / 0.26) 55%, #121212 100%)";

export default function LyricsView({ track, lyrics, loading, positionMs, onSeek }: LyricsViewProps) {
  const [size, setSize] = useState<LyricsSize>("md");
  const [follow, setFollow] = useState(true);
  const lineRefs = useRef<(HTMLElement | null)[]>([]);
  const wide = useWindowWidth() >= 768;
  const synced = !!lyrics?.synced;
  // Follows the position only as far as the lit line: the engine's ticks render no more.
  const active = usePositionValue(positionMs, (position) => activeLyricLine(lyrics, position));

  // A new track follows its lyrics again.
  useEffect(() => setFollow(true), [track?.id]);

  const scrollToActive = useCallback(() => {
    if (active === null) return;
    lineRefs.current[active]?.scrollIntoView?.({ behavior: "smooth", block: "center" });
  }, [active]);

  useEffect(() => {
    if (follow) scrollToActive();
  }, [follow, scrollToActive]);

  const content = () => {
    if (!track) {
      return (
        <div className="flex flex-col items-center gap-4 pt-24 text-center text-ui-subdued">
          <MicVocal size={48} />
          <p className="text-lg font-bold">Play a song to view Synced Lyrics</p>
        </div>
      );
    }
    if (loading) {
      return (
        <div className="flex flex-col items-center gap-4 pt-24 text-white/80">
          <Loader2 size={36} className="animate-spin" />
          <p>Loading lyrics...</p>
        </div>
      );
    }
    if (!lyrics || lyrics.lines.length === 0) {
      return <p className="pt-24 text-center text-xl font-bold">Looks like we don't have the lyrics for this song yet.</p>;
    }
    const [narrowPx, widePx] = LYRICS_LINE_PX[size];
    return (
      <>
        {lyrics.lines.map((line, index) => {
          const isActive = index === active;
          const tone = !synced ? "text-white/80" : isActive ? "text-white" : "text-white/25 hover:text-white/75";
          return (
            <p
              key={index}
              ref={(el) => {
                lineRefs.current[index] = el;
              }}
              data-testid="lyric-line"
              data-active={isActive || undefined}
              onClick={
                synced
                  ? () => {
                      onSeek(line.timeMs);
                      setFollow(true);
                    }
                  : undefined
              }
              style={{
                fontSize: wide ? widePx : narrowPx,
                lineHeight: 1.32,
                transform: isActive ? "scale(1.015)" : undefined,
                transformOrigin: "left center",
                textShadow: isActive ? "0 0 24px rgba(255,255,255,0.45)" : undefined,
              }}
              className={`my-3 whitespace-pre-wrap font-extrabold transition-all duration-300 ${tone} ${synced ? "cursor-pointer" : ""}`}
            >
              {line.text}
            </p>
          );
        })}
        <p className="mt-12 text-sm text-white/70">
          Lyrics provided by <span className="font-bold">{synced ? "LRCLIB" : "LRCLIB / YouTube Music"}</span>
        </p>
      </>
    );
  };

  return (
    <div
      data-testid="view-lyrics"
      style={{ background: LYRICS_BACKGROUND }}
      className="relative flex min-h-full flex-col px-6 pb-28"
      onWheel={() => {
        if (synced) setFollow(false);
      }}
    >
      {track && (
        <div className="sticky top-3 z-10 flex items-center gap-3 rounded-xl bg-black/30 px-3 py-2 backdrop-blur-md">
          {track.coverUrl && <img src={track.coverUrl} alt="" className="h-9 w-9 rounded object-cover" />}
          <div className="min-w-0 flex-1">
            <div className="truncate text-sm font-bold">{track.title}</div>
            <div className="truncate text-xs text-white/70">{track.artist}</div>
          </div>
          <button type="button" title="Smaller lyrics" onClick={() => setSize(smallerLyrics)} className="p-1.5 text-white/80 hover:text-white">
            <AArrowDown size={18} />
          </button>
          <button type="button" title="Larger lyrics" onClick={() => setSize(largerLyrics)} className="p-1.5 text-white/80 hover:text-white">
            <AArrowUp size={18} />
          </button>
        </div>
      )}
      <div className="mx-auto w-full max-w-3xl flex-1 pt-8">{content()}</div>
      {synced && !follow && (
        // Held 112 pixels above the view's visible bottom and centred on the view, whatever the
        // side panels leave of the window.
        <div className="pointer-events-none sticky bottom-28 z-20 flex h-0 items-end justify-center">
          <button
            type="button"
            onClick={() => {
              setFollow(true);
              scrollToActive();
            }}
            className="pointer-events-auto shrink-0 rounded-full bg-white px-4 py-2 text-sm font-bold text-black shadow-xl"
          >
            Sync to current line
          </button>
        </div>
      )}
    </div>
  );
}
