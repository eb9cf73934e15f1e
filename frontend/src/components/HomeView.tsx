import { useState } from "react";
import { ArrowDownToLine, Heart, Music } from "lucide-react";
import type { Track, View } from "../lib/types";
import { buildQuickTiles, HOME_CHIPS, type HomeChip, type QuickTile } from "../lib/discovery";
import { pressable } from "../lib/pressable";
import PlayToggleButton from "./PlayToggleButton";
import Shelf from "./Shelf";

interface HomeViewProps {
  trendingTracks: Track[];
  /** The trending feed is still being fetched: its placeholders pulse only then. */
  trendingLoading: boolean;
  indoTracks: Track[];
  chillTracks: Track[];
  recentTracks: Track[];
  losslessTracks: Track[];
  smartMixArtist: string | null;
  smartMixTracks: Track[];
  currentTrackId?: string;
  isPlaying: boolean;
  onPlay: (track: Track, tracks: Track[]) => void;
  onTogglePause: () => void;
  onNavigate: (view: View) => void;
  onSearchGenre: (query: string) => void;
  onOpenArtist: (name: string, coverUrl: string) => void;
  onOpenSpotifyImport: () => void;
}

export const HOME_TOP_COLOUR = "rgb(var(--accent-rgb) / 0.24)";
const HOME_TOP_HEIGHT_PX = 290;
const PLACEHOLDER_CARDS = 6;

export default function HomeView(props: HomeViewProps) {
  const { currentTrackId, isPlaying, trendingTracks, indoTracks } = props;
  const [chip, setChip] = useState<HomeChip>("all");
  const [hoverTint, setHoverTint] = useState<string | null>(null);
  const tiles = buildQuickTiles(props.recentTracks, trendingTracks);

  const chooseChip = (id: HomeChip) => {
    setChip(id);
    if (id === "offline") props.onNavigate({ type: "downloaded" });
  };

  const shelf = { currentTrackId, isPlaying, onPlay: props.onPlay, onTogglePause: props.onTogglePause };

  const tints = [...new Set(tiles.map((tile) => tile.tint))];

  return (
    <div data-testid="view-home" className="view-container relative isolate min-h-full pb-10">
      <TopColourLayers tints={tints} shown={hoverTint} />
      {/* The bar shows the page's top colour, so what scrolls under it stays hidden. */}
      <div data-testid="home-chips" className="sticky top-0 z-10 flex gap-2 overflow-hidden px-6 py-3">
        <TopColourLayers tints={tints} shown={hoverTint} />
        {HOME_CHIPS.map((c) => (
          <button
            key={c.id}
            type="button"
            aria-pressed={chip === c.id}
            onClick={() => chooseChip(c.id)}
            className={`rounded-full px-3 py-1.5 text-sm font-semibold ${chip === c.id ? "bg-white text-black" : "bg-white/10 text-white hover:bg-white/20"}`}
          >
            {c.label}
          </button>
        ))}
      </div>
      <div className="grid grid-cols-2 gap-2 px-6 view-xl:grid-cols-4">
        {tiles.map((tile) => (
          <QuickTileButton
            key={tile.key}
            tile={tile}
            currentTrackId={currentTrackId}
            isPlaying={isPlaying}
            onHover={setHoverTint}
            onPlay={props.onPlay}
            onTogglePause={props.onTogglePause}
            onNavigate={props.onNavigate}
          />
        ))}
      </div>
      <div className="mt-8 space-y-8 px-5">
        {props.smartMixArtist && props.smartMixTracks.length > 0 && (
          <Shelf
            {...shelf}
            eyebrow="For fans of"
            title={props.smartMixArtist}
            headerAvatarUrl={props.smartMixTracks[0].coverUrl || undefined}
            tracks={props.smartMixTracks}
            onShowAll={() => props.onSearchGenre(`${props.smartMixArtist} radio mix`)}
          />
        )}
        <Shelf {...shelf} title="Trending songs" tracks={trendingTracks} onShowAll={() => props.onSearchGenre("top global hits 2026")} />
        <Shelf
          {...shelf}
          title="Popular artists"
          variant="artist"
          tracks={[...trendingTracks, ...indoTracks]}
          onOpenArtist={props.onOpenArtist}
          onShowAll={() => props.onSearchGenre("popular music artists")}
        />
        <Shelf
          {...shelf}
          title="Popular albums and singles"
          tracks={indoTracks}
          onShowAll={() => props.onSearchGenre("lagu indonesia hits terpopuler")}
        />
        <Shelf {...shelf} title="Made For You" tracks={props.chillTracks} onShowAll={() => props.onSearchGenre("chill lofi acoustic mix")} />
        <Shelf {...shelf} title="Local Files" tracks={props.losslessTracks} onShowAll={() => props.onNavigate({ type: "lossless" })} />
        {trendingTracks.length === 0 && (
          <div data-testid="shelf-placeholders" className="flex gap-2 overflow-hidden">
            {Array.from({ length: PLACEHOLDER_CARDS }, (_, i) => (
              <div key={i} className={`w-[180px] shrink-0 rounded-lg p-3 ${props.trendingLoading ? "animate-pulse" : ""}`}>
                <div className="mb-3 aspect-square rounded-md bg-ui-highlight" />
                <div className="mb-2 h-3 w-3/4 rounded bg-ui-highlight" />
                <div className="h-3 w-1/2 rounded bg-ui-highlight" />
              </div>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}

/**
 * The page's top colour, a gradient from the hovered tile's tint (or the accent) down to the
 * page's colour at 290 pixels. A gradient cannot be transitioned, so each tint has an opaque
 * layer of its own over the accent's, and the hovered one fades in.
 */
function TopColourLayers({ tints, shown }: { tints: string[]; shown: string | null }) {
  const layer = (tint: string) => ({ background: `linear-gradient(180deg, ${tint} 0px, #121212 ${HOME_TOP_HEIGHT_PX}px), #121212` });
  return (
    <div aria-hidden className="pointer-events-none absolute inset-x-0 top-0 -z-10" style={{ height: HOME_TOP_HEIGHT_PX }}>
      <div data-testid="home-top-layer" data-default="" data-shown="" className="absolute inset-0" style={layer(HOME_TOP_COLOUR)} />
      {tints.map((tint) => (
        <div
          key={tint}
          data-testid="home-top-layer"
          data-shown={tint === shown ? "" : undefined}
          className={`absolute inset-0 transition-opacity duration-500 ${tint === shown ? "opacity-100" : "opacity-0"}`}
          style={layer(tint)}
        />
      ))}
    </div>
  );
}

function QuickTileButton(props: {
  tile: QuickTile;
  currentTrackId?: string;
  isPlaying: boolean;
  onHover: (tint: string | null) => void;
  onPlay: (track: Track, tracks: Track[]) => void;
  onTogglePause: () => void;
  onNavigate: (view: View) => void;
}) {
  const { tile } = props;
  const current = tile.kind === "track" && tile.track.id === props.currentTrackId;
  const playing = current && props.isPlaying;
  const open = () => (tile.kind === "track" ? props.onPlay(tile.track, tile.list) : props.onNavigate(tile.view));
  const toggle = () => {
    if (tile.kind === "navigate") props.onNavigate(tile.view);
    else if (current) props.onTogglePause();
    else props.onPlay(tile.track, tile.list);
  };
  return (
    <div
      {...pressable(open)}
      data-testid="quick-tile"
      onMouseEnter={() => props.onHover(tile.tint)}
      onMouseLeave={() => props.onHover(null)}
      className="group flex h-14 cursor-pointer items-center gap-3 overflow-hidden rounded bg-white/10 pr-2 hover:bg-white/20"
    >
      {tile.kind === "navigate" ? (
        <span
          className={`flex h-14 w-14 shrink-0 items-center justify-center ${
            tile.icon === "liked" ? "bg-gradient-to-br from-[#450af5] to-[#c4efd9]" : "bg-gradient-to-br from-emerald-700 to-emerald-950"
          }`}
        >
          {tile.icon === "liked" ? <Heart size={20} fill="white" color="white" /> : <ArrowDownToLine size={20} className="text-accent" />}
        </span>
      ) : tile.coverUrl ? (
        <img src={tile.coverUrl} alt="" className="h-14 w-14 shrink-0 object-cover" />
      ) : (
        <span className="flex h-14 w-14 shrink-0 items-center justify-center bg-ui-highlight">
          <Music size={20} className="text-ui-subdued" />
        </span>
      )}
      <span data-testid="quick-tile-label" className="line-clamp-2 min-w-0 flex-1 text-sm font-bold">{tile.label}</span>
      <PlayToggleButton
        playing={playing}
        size={32}
        className={playing ? "" : "opacity-0 group-hover:opacity-100"}
        onClick={(event) => {
          event.stopPropagation();
          toggle();
        }}
      />
    </div>
  );
}
