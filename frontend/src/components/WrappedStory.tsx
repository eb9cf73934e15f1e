import { useState } from "react";
import { AnimatePresence, motion } from "framer-motion";
import { ChevronLeft, ChevronRight, Clock, Disc3, Sparkles, Trophy, X } from "lucide-react";
import type { WrappedStats } from "../lib/types";
import { useEscape } from "../lib/useDismiss";
import {
  downloadShareCard,
  formatLosslessShare,
  formatMinutes,
  formatPeakHour,
  MONTH_LETTERS,
  monthBarHeights,
  WRAPPED_SLIDE_COUNT,
} from "../lib/wrapped";

export const WRAPPED_SLIDE_GRADIENTS = [
  "linear-gradient(135deg, #059669 0%, #0d9488 45%, #000000 100%)",
  "linear-gradient(135deg, #c026d3 0%, #7e22ce 45%, #000000 100%)",
  "linear-gradient(135deg, #d97706 0%, #ea580c 45%, #000000 100%)",
  "linear-gradient(135deg, #0891b2 0%, #2563eb 45%, #000000 100%)",
  "linear-gradient(135deg, rgb(var(--accent-rgb)) 0%, #064e3b 45%, #000000 100%)",
];

interface WrappedStoryProps {
  stats: WrappedStats | null;
  onClose: () => void;
}

export default function WrappedStory({ stats, onClose }: WrappedStoryProps) {
  const [slide, setSlide] = useState(0);
  useEscape(stats !== null, onClose);
  if (!stats) return null;
  const last = slide === WRAPPED_SLIDE_COUNT - 1;

  return (
    <motion.div
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      className="fixed inset-0 z-[120] flex items-center justify-center bg-black/90 p-4 backdrop-blur-xl"
    >
      <div
        role="dialog"
        aria-label="Wrapped"
        data-testid="wrapped-story"
        style={{ background: WRAPPED_SLIDE_GRADIENTS[slide] }}
        className="flex h-[680px] max-h-full w-full max-w-[460px] flex-col overflow-hidden rounded-3xl border border-white/15 p-5 shadow-2xl"
      >
        <div className="flex gap-1.5">
          {Array.from({ length: WRAPPED_SLIDE_COUNT }, (_, i) => (
            <button
              key={i}
              type="button"
              aria-label={`Slide ${i + 1}`}
              onClick={() => setSlide(i)}
              className="h-1 flex-1 overflow-hidden rounded-full bg-white/25"
            >
              <span
                className="block h-full bg-white transition-[width] duration-300"
                style={{ width: i <= slide ? "100%" : "0%" }}
              />
            </button>
          ))}
        </div>
        <div className="mt-4 flex items-center justify-between">
          <span className="flex items-center gap-2 text-xs font-bold uppercase tracking-[0.2em] text-white/85">
            <Sparkles size={14} />
            {`Morvanta Wrapped ${stats.year}`}
          </span>
          <button type="button" title="Close" onClick={onClose} className="rounded-full p-1 text-white/80 hover:text-white">
            <X size={18} />
          </button>
        </div>
        <div className="relative min-h-0 flex-1 overflow-y-auto py-6">
          <AnimatePresence mode="wait">
            <motion.div
              key={slide}
              data-testid={`wrapped-slide-${slide + 1}`}
              initial={last ? { opacity: 0, scale: 0.94 } : { opacity: 0, y: 24 }}
              animate={last ? { opacity: 1, scale: 1 } : { opacity: 1, y: 0 }}
              exit={last ? { opacity: 0, scale: 0.94 } : { opacity: 0, y: -24 }}
              transition={{ duration: 0.3 }}
            >
              {slide === 0 && <YearSlide stats={stats} />}
              {slide === 1 && <PersonaSlide stats={stats} />}
              {slide === 2 && <TopSongsSlide stats={stats} />}
              {slide === 3 && <TopArtistsSlide stats={stats} />}
              {slide === 4 && <SummarySlide stats={stats} />}
            </motion.div>
          </AnimatePresence>
        </div>
        <div className="flex items-center justify-between">
          <button
            type="button"
            title="Back"
            disabled={slide === 0}
            onClick={() => setSlide((s) => s - 1)}
            className="flex h-10 w-10 items-center justify-center rounded-full bg-white/15 disabled:opacity-30"
          >
            <ChevronLeft size={20} />
          </button>
          <span className="text-sm font-bold text-white/80">{`${slide + 1} / ${WRAPPED_SLIDE_COUNT}`}</span>
          <button
            type="button"
            onClick={() => (last ? onClose() : setSlide((s) => s + 1))}
            className="flex items-center gap-1 rounded-full bg-white px-5 py-2 text-sm font-bold text-black"
          >
            {last ? "Done" : "Next"}
            <ChevronRight size={16} />
          </button>
        </div>
      </div>
    </motion.div>
  );
}

function YearSlide({ stats }: { stats: WrappedStats }) {
  const heights = monthBarHeights(stats.monthlyMinutes);
  return (
    <div>
      <span className="rounded-full bg-white/20 px-3 py-1 text-xs font-bold">Your Year in Sound</span>
      <h2 className="mt-5 text-4xl font-black leading-tight">
        You spent <mark className="rounded bg-white px-1.5 text-black">{formatMinutes(stats.totalMinutes)}</mark> minutes listening.
      </h2>
      <p className="mt-4 text-sm text-white/85">
        Across <b>{stats.totalPlays}</b> plays, <b>{stats.uniqueTracks}</b> unique songs, and <b>{stats.uniqueArtists}</b> artists — all
        tracked locally in SQLite with zero ads.
      </p>
      <div className="mt-8">
        <div className="mb-2 text-xs font-bold tracking-wider text-white/70">Monthly Listening Pulse</div>
        <div className="flex h-24 items-end gap-1.5">
          {heights.map((height, i) => (
            <div key={i} className="flex flex-1 flex-col items-center justify-end gap-1">
              <div data-testid="month-bar" style={{ height }} className="w-full rounded-sm bg-white/80" />
              <span className="text-[10px] text-white/70">{MONTH_LETTERS[i]}</span>
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

function PersonaSlide({ stats }: { stats: WrappedStats }) {
  return (
    <div>
      <span className="flex h-12 w-12 items-center justify-center rounded-xl bg-white/20">
        <Clock size={24} />
      </span>
      <p className="mt-5 text-sm font-bold text-white/80">Your Listening Persona</p>
      <h2 className="mt-1 text-4xl font-black">{stats.listeningPersona}</h2>
      <p className="mt-3 text-sm text-white/85">{stats.personaDescription}</p>
      <div className="mt-8 grid grid-cols-2 gap-3">
        <div className="rounded-xl bg-black/30 p-4">
          <div className="text-xs text-white/70">Peak Hour</div>
          <div className="mt-1 text-2xl font-black">{formatPeakHour(stats.topHour)}</div>
        </div>
        <div className="rounded-xl bg-black/30 p-4">
          <div className="text-xs text-white/70">Lossless Share</div>
          <div className="mt-1 text-2xl font-black">{formatLosslessShare(stats.losslessPercentage)}</div>
        </div>
      </div>
    </div>
  );
}

function Rank({ n }: { n: number }) {
  return <span className="w-6 shrink-0 text-lg font-black text-white/70">{n}</span>;
}

function TopSongsSlide({ stats }: { stats: WrappedStats }) {
  return (
    <div>
      <p className="flex items-center gap-2 text-sm font-bold text-white/80">
        <Trophy size={16} />
        {`Top Songs of ${stats.year}`}
      </p>
      <h2 className="mt-1 text-3xl font-black">On Repeat All Year</h2>
      {stats.topTracks.length === 0 ? (
        <p className="mt-6 text-sm text-white/85">Listen to a few tracks for at least 10 seconds to build your Top Songs!</p>
      ) : (
        <ul className="mt-5 space-y-2">
          {stats.topTracks.map((item, i) => (
            <li key={`${item.name}:${i}`} className="flex items-center gap-3 rounded-lg bg-black/25 p-2">
              <Rank n={i + 1} />
              {item.coverUrl && <img src={item.coverUrl} alt="" className="h-11 w-11 rounded-md object-cover" />}
              <span className="min-w-0 flex-1">
                <span className="block truncate text-sm font-bold">{item.name}</span>
                <span className="block truncate text-xs text-white/70">{item.subtitle}</span>
              </span>
              <span className="rounded-full bg-white/20 px-2 py-0.5 text-xs font-bold">{`${item.playCount}×`}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function TopArtistsSlide({ stats }: { stats: WrappedStats }) {
  return (
    <div>
      <p className="flex items-center gap-2 text-sm font-bold text-white/80">
        <Disc3 size={16} />
        {`Top Artists of ${stats.year}`}
      </p>
      <h2 className="mt-1 text-3xl font-black">Your Soundtrack Heroes</h2>
      {stats.topArtists.length === 0 ? (
        <p className="mt-6 text-sm text-white/85">Start streaming or playing local Hi-Res tracks to unlock your Top Artists.</p>
      ) : (
        <ul className="mt-5 space-y-2">
          {stats.topArtists.map((item, i) => (
            <li key={`${item.name}:${i}`} className="flex items-center gap-3 rounded-lg bg-black/25 p-2">
              <Rank n={i + 1} />
              {item.coverUrl && <img src={item.coverUrl} alt="" className="h-11 w-11 rounded-full object-cover" />}
              <span className="min-w-0 flex-1">
                <span className="block truncate text-sm font-bold">{item.name}</span>
                <span className="block truncate text-xs text-white/70">{`${item.totalMinutes} min • ${item.playCount} plays`}</span>
              </span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function SummarySlide({ stats }: { stats: WrappedStats }) {
  const column = (title: string, names: string[]) => (
    <div className="min-w-0">
      <div className="mb-1 text-xs font-bold text-white/60">{title}</div>
      {names.slice(0, 3).map((name, i) => (
        <div key={`${name}:${i}`} className="truncate text-sm font-semibold">{`${i + 1}. ${name}`}</div>
      ))}
    </div>
  );
  return (
    <div className="rounded-2xl bg-black/45 p-5">
      <div className="flex items-center justify-between">
        <span className="text-xl font-black">Morvanta</span>
        <span className="rounded-full bg-white px-3 py-1 text-xs font-black text-black">{`WRAPPED ${stats.year}`}</span>
      </div>
      <div className="mt-5 grid grid-cols-2 gap-4">
        {column("Top Artists", stats.topArtists.map((a) => a.name))}
        {column("Top Songs", stats.topTracks.map((t) => t.name))}
      </div>
      <div className="mt-5 grid grid-cols-2 gap-4">
        <div>
          <div className="text-xs font-bold text-white/60">Minutes Listened</div>
          <div className="text-2xl font-black">{formatMinutes(stats.totalMinutes)}</div>
        </div>
        <div className="min-w-0">
          <div className="text-xs font-bold text-white/60">Persona</div>
          <div className="truncate text-sm font-black text-accent">{stats.listeningPersona}</div>
        </div>
      </div>
      <button
        type="button"
        onClick={() => downloadShareCard(stats)}
        className="mt-6 w-full rounded-full bg-white py-2.5 text-sm font-bold text-black"
      >
        Download Share Card (1080×1920 PNG)
      </button>
    </div>
  );
}
