import { Heart, Loader2, Music, Pause, Play } from "lucide-react";
import type { Track } from "../lib/types";
import { BROWSE_GENRES } from "../lib/discovery";
import { formatDuration, isOffline } from "../lib/format";
import DownloadIndicator from "./DownloadIndicator";
import { pressable } from "../lib/pressable";
import PlayToggleButton from "./PlayToggleButton";
import QualityBadge from "./QualityBadge";
import TrackTable, { trackListProps, type TrackListProps } from "./TrackTable";

export const SEARCH_SONGS_SHOWN = 4;

interface SearchViewProps extends TrackListProps {
  query: string;
  results: Track[];
  searching: boolean;
  onQuickSearch: (query: string) => void;
}

export default function SearchView(props: SearchViewProps) {
  const { query, results, searching, currentTrackId, isPlaying } = props;

  if (query.trim() === "" && results.length === 0) {
    return (
      <div data-testid="view-search" className="view-container p-6">
        <h2 className="mb-4 text-2xl font-bold">Browse all</h2>
        <div className="grid grid-cols-2 gap-4 view-md:grid-cols-3 view-lg:grid-cols-4">
          {BROWSE_GENRES.map((genre) => (
            <button
              key={genre.name}
              type="button"
              data-testid="browse-tile"
              onClick={() => props.onQuickSearch(genre.query)}
              style={{ backgroundColor: genre.color }}
              className="relative h-36 overflow-hidden rounded-lg p-4 text-left"
            >
              <span data-testid="browse-tile-name" className="text-2xl font-bold text-white">
                {genre.name}
              </span>
              <span className="absolute -bottom-2 -right-4 h-20 w-20 rotate-[25deg] rounded bg-black/30 shadow-xl" />
            </button>
          ))}
        </div>
      </div>
    );
  }

  if (searching) {
    return (
      <div data-testid="view-search" className="flex flex-col items-center justify-center gap-3 p-16 text-ui-subdued">
        <Loader2 size={32} className="animate-spin text-accent" />
        <span>Searching YouTube Music...</span>
      </div>
    );
  }

  if (results.length === 0) {
    return (
      <div data-testid="view-search" className="p-16 text-center">
        <p className="text-xl font-bold">No results found for {`"${query}"`}</p>
        <p className="mt-2 text-sm text-ui-subdued">Try searching another song, artist, or album.</p>
      </div>
    );
  }

  const top = results[0];
  const topCurrent = top.id === currentTrackId;
  const toggleOrPlay = (track: Track) => (track.id === currentTrackId ? props.onTogglePause() : props.onPlay(track, results));

  return (
    <div data-testid="view-search" className="view-container space-y-8 p-6">
      <div className="grid gap-6 view-lg:grid-cols-[minmax(0,2fr)_minmax(0,3fr)]">
        <section>
          <h2 className="mb-3 text-2xl font-bold">Top result</h2>
          <div
            {...pressable(() => toggleOrPlay(top))}
            data-testid="top-result"
            className="group relative cursor-pointer rounded-lg bg-ui-elevated p-5 hover:bg-ui-highlight"
          >
            {top.coverUrl ? (
              <img src={top.coverUrl} alt="" className="h-[92px] w-[92px] rounded object-cover shadow-xl" />
            ) : (
              <div className="flex h-[92px] w-[92px] items-center justify-center rounded bg-ui-highlight">
                <Music size={32} className="text-ui-subdued" />
              </div>
            )}
            <div data-testid="top-result-title" className="mt-4 truncate text-3xl font-bold">
              {top.title}
            </div>
            <div className="mt-1 flex items-center gap-2 text-sm text-ui-subdued">
              <span className="font-semibold text-white">Song</span>
              <span>•</span>
              <span data-testid="top-result-artist" className="truncate">
                {top.artist}
              </span>
              <QualityBadge tier={top.qualityTier} compact />
            </div>
            <PlayToggleButton
              playing={topCurrent && isPlaying}
              size={48}
              className={`absolute bottom-5 right-5 ${topCurrent && isPlaying ? "" : "opacity-0 group-hover:opacity-100"}`}
              onClick={(event) => {
                event.stopPropagation();
                toggleOrPlay(top);
              }}
            />
          </div>
        </section>
        <section>
          <h2 className="mb-3 text-2xl font-bold">Songs</h2>
          <ul>
            {results.slice(0, SEARCH_SONGS_SHOWN).map((track, index) => {
              const current = track.id === currentTrackId;
              return (
                <li key={`${track.id}:${index}`}>
                  <div
                    {...pressable(() => props.onPlay(track, results))}
                    data-testid="search-song"
                    className="group flex h-14 cursor-pointer items-center gap-3 rounded-md px-2 hover:bg-white/10"
                  >
                    <span className="relative h-10 w-10 shrink-0 overflow-hidden rounded bg-ui-highlight">
                      {track.coverUrl ? (
                        <img src={track.coverUrl} alt="" className="h-full w-full object-cover" />
                      ) : (
                        <Music size={16} className="m-3 text-ui-subdued" />
                      )}
                      <span className="absolute inset-0 hidden items-center justify-center bg-black/50 group-hover:flex">
                        {current && isPlaying ? <Pause size={14} fill="white" /> : <Play size={14} fill="white" />}
                      </span>
                    </span>
                    <span className="min-w-0 flex-1">
                      <span className={`block truncate text-sm ${current ? "text-accent" : "text-white"}`}>{track.title}</span>
                      <span className="block truncate text-xs text-ui-subdued">{track.artist}</span>
                    </span>
                    <span onClick={(event) => event.stopPropagation()} className="flex items-center gap-3">
                      <DownloadIndicator
                        isDownloaded={isOffline(track)}
                        progress={props.downloadProgress[track.id]}
                        onDownload={() => props.onDownload(track)}
                      />
                      <button
                        type="button"
                        title={track.isLiked ? "Remove from Liked Songs" : "Save to Liked Songs"}
                        onClick={() => props.onToggleLike(track)}
                        className={track.isLiked ? "text-accent" : "text-ui-subdued opacity-0 hover:text-white group-hover:opacity-100"}
                      >
                        <Heart size={16} fill={track.isLiked ? "currentColor" : "none"} />
                      </button>
                    </span>
                    <span className="w-12 text-right text-sm tabular-nums text-ui-subdued">{formatDuration(track.durationMs)}</span>
                  </div>
                </li>
              );
            })}
          </ul>
        </section>
      </div>
      <section>
        <h2 className="mb-3 text-2xl font-bold">All tracks</h2>
        <TrackTable tracks={results} {...trackListProps(props)} />
      </section>
    </div>
  );
}
