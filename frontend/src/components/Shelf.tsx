import { useRef } from "react";
import { ChevronLeft, ChevronRight, Music } from "lucide-react";
import type { Track } from "../lib/types";
import { shelfCards, type ShelfVariant } from "../lib/discovery";
import { pressable } from "../lib/pressable";
import PlayToggleButton from "./PlayToggleButton";

export const SHELF_SCROLL_PX = 560;

interface ShelfProps {
  title: string;
  eyebrow?: string;
  headerAvatarUrl?: string;
  tracks: Track[];
  variant?: ShelfVariant;
  currentTrackId?: string;
  isPlaying: boolean;
  onPlay: (track: Track, tracks: Track[]) => void;
  onTogglePause: () => void;
  onShowAll?: () => void;
  onOpenArtist?: (name: string, coverUrl: string) => void;
}

export default function Shelf(props: ShelfProps) {
  const { tracks, variant = "square", currentTrackId, isPlaying } = props;
  const rowRef = useRef<HTMLDivElement>(null);
  if (tracks.length === 0) return null;

  const cards = shelfCards(tracks, variant);
  const round = variant === "artist";
  const toggleOrPlay = (track: Track) => (track.id === currentTrackId ? props.onTogglePause() : props.onPlay(track, tracks));
  const scroll = (direction: 1 | -1) => rowRef.current?.scrollBy?.({ left: direction * SHELF_SCROLL_PX, behavior: "smooth" });

  return (
    <section data-testid="shelf" aria-label={props.title} className="group/shelf relative">
      <div className="mb-3 flex items-end justify-between gap-4 px-1">
        <div className="flex min-w-0 items-center gap-3">
          {props.headerAvatarUrl && <img src={props.headerAvatarUrl} alt="" className="h-12 w-12 rounded-full object-cover" />}
          <div className="min-w-0">
            {props.eyebrow && <div className="text-sm text-ui-subdued">{props.eyebrow}</div>}
            <h2
              onClick={props.onShowAll}
              className={`truncate text-2xl font-bold ${props.onShowAll ? "cursor-pointer hover:underline" : ""}`}
            >
              {props.title}
            </h2>
          </div>
        </div>
        {props.onShowAll && (
          <button type="button" onClick={props.onShowAll} className="shrink-0 text-sm font-bold text-ui-subdued hover:underline">
            Show all
          </button>
        )}
      </div>
      <div className="relative">
        <div ref={rowRef} className="flex gap-2 overflow-x-auto scroll-smooth [scrollbar-width:none] [&::-webkit-scrollbar]:hidden">
          {cards.map((card) => {
            const current = card.track.id === currentTrackId;
            const playing = current && isPlaying;
            const open = () => {
              if (round && props.onOpenArtist) props.onOpenArtist(card.title, card.coverUrl);
              else toggleOrPlay(card.track);
            };
            return (
              <div
                key={card.key}
                {...pressable(open)}
                data-testid="shelf-card"
                className="group/card w-[180px] shrink-0 cursor-pointer rounded-lg p-3 hover:bg-ui-highlight"
              >
                <div className="relative mb-3 aspect-square">
                  {card.coverUrl ? (
                    <img src={card.coverUrl} alt="" className={`h-full w-full object-cover shadow-lg ${round ? "rounded-full" : "rounded-md"}`} />
                  ) : (
                    <div className={`flex h-full w-full items-center justify-center bg-ui-highlight ${round ? "rounded-full" : "rounded-md"}`}>
                      <Music size={36} className="text-ui-subdued" />
                    </div>
                  )}
                  <PlayToggleButton
                    playing={playing}
                    size={48}
                    className={`absolute bottom-2 right-2 ${playing ? "" : "opacity-0 group-hover/card:opacity-100"}`}
                    onClick={(event) => {
                      event.stopPropagation();
                      toggleOrPlay(card.track);
                    }}
                  />
                </div>
                <div className="truncate font-semibold">{card.title}</div>
                <div className="line-clamp-2 text-sm text-ui-subdued">{card.subtitle}</div>
              </div>
            );
          })}
        </div>
        <button
          type="button"
          title="Scroll left"
          onClick={() => scroll(-1)}
          className="absolute left-0 top-1/3 hidden h-8 w-8 items-center justify-center rounded-full bg-black/80 text-white group-hover/shelf:flex"
        >
          <ChevronLeft size={18} />
        </button>
        <button
          type="button"
          title="Scroll right"
          onClick={() => scroll(1)}
          className="absolute right-0 top-1/3 hidden h-8 w-8 items-center justify-center rounded-full bg-black/80 text-white group-hover/shelf:flex"
        >
          <ChevronRight size={18} />
        </button>
      </div>
    </section>
  );
}
