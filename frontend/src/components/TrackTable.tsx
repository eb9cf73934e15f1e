import { useCallback, useState, type MouseEvent } from "react";
import { Check, Clock3, Heart, ListPlus, Play, SlidersHorizontal } from "lucide-react";
import type { Playlist, Track } from "../lib/types";
import { firstArtist, formatDuration, isOffline } from "../lib/format";
import { gridTemplate, readColumnSet, writeColumnSet, type ColumnSet } from "../lib/columns";
import { useDismiss } from "../lib/useDismiss";
import DownloadIndicator from "./DownloadIndicator";
import TrackCover from "./TrackCover";

export const EMPTY_TABLE_TEXT =
  "No tracks here yet. Search YouTube Music above or import your local Hi-Res FLAC folder!";

interface TrackTableProps {
  tracks: Track[];
  currentTrackId?: string;
  isPlaying: boolean;
  downloadProgress: Record<string, number>;
  playlists: Playlist[];
  onPlay: (track: Track, tracks: Track[]) => void;
  onTogglePause: () => void;
  onToggleLike: (track: Track) => void;
  onDownload: (track: Track) => void;
  onAddToPlaylist: (playlistId: string, track: Track) => void;
  onOpenArtist?: (name: string, coverUrl: string) => void;
  onTrackContextMenu?: (event: MouseEvent, track: Track) => void;
  compact?: boolean;
}

const stop = (event: MouseEvent) => event.stopPropagation();

function PlayingBars() {
  return (
    <span className="flex h-3.5 items-end gap-[2px]">
      <span className="eq-bar-1 w-[3px] bg-accent" />
      <span className="eq-bar-2 w-[3px] bg-accent" />
      <span className="eq-bar-3 w-[3px] bg-accent" />
    </span>
  );
}

export default function TrackTable(props: TrackTableProps) {
  const { tracks, currentTrackId, isPlaying, playlists, compact = false } = props;
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [popupIndex, setPopupIndex] = useState<number | null>(null);
  const [chooserOpen, setChooserOpen] = useState(false);
  const [columns, setColumns] = useState<ColumnSet>(readColumnSet);

  const closeChooser = useCallback(() => setChooserOpen(false), []);
  useDismiss(chooserOpen, closeChooser);

  const flipColumn = (column: keyof ColumnSet) => {
    const next = { ...columns, [column]: !columns[column] };
    setColumns(next);
    writeColumnSet(next);
  };

  if (tracks.length === 0) {
    return <div className="px-4 py-10 text-center text-sm text-ui-subdued">{EMPTY_TABLE_TEXT}</div>;
  }

  const template = gridTemplate(columns);

  return (
    <div role="table" data-testid="track-table" className="px-2">
      <div
        role="row"
        style={{ gridTemplateColumns: template }}
        className="sticky top-16 z-10 grid items-center gap-4 border-b border-white/10 bg-ui-base px-4 py-2 text-xs uppercase tracking-wider text-ui-subdued"
      >
        <span className="text-right">#</span>
        <span>Title</span>
        {columns.album && <span>Album</span>}
        {columns.offline && <span>Offline</span>}
        <span className="relative flex items-center justify-end gap-2">
          <button
            type="button"
            title="Change visible columns"
            onClick={(event) => {
              event.stopPropagation();
              setChooserOpen((open) => !open);
            }}
            className="hover:text-white"
          >
            <SlidersHorizontal size={14} />
          </button>
          <Clock3 size={14} />
          {chooserOpen && (
            <div onClick={stop} className="absolute right-0 top-6 z-30 w-40 rounded-md bg-[#282828] p-1 normal-case tracking-normal shadow-xl">
              {(["album", "offline"] as const).map((column) => (
                <button
                  key={column}
                  type="button"
                  onClick={() => flipColumn(column)}
                  className="flex w-full items-center justify-between rounded px-3 py-2 text-left text-sm text-white hover:bg-white/10"
                >
                  {column === "album" ? "Album" : "Offline"}
                  {columns[column] && <Check size={14} className="text-accent" />}
                </button>
              ))}
            </div>
          )}
        </span>
      </div>

      {tracks.map((track, index) => {
        const current = track.id === currentTrackId;
        const selected = track.id === selectedId;
        const liked = track.isLiked;
        const fill = selected ? "bg-white/25" : current ? "bg-white/10" : "hover:bg-white/10";
        return (
          <div
            key={`${track.id}-${index}`}
            role="row"
            data-testid="track-row"
            aria-selected={selected}
            style={{ gridTemplateColumns: template }}
            onClick={() => setSelectedId(track.id)}
            onDoubleClick={() => props.onPlay(track, tracks)}
            onContextMenu={(event) => {
              setSelectedId(track.id);
              if (!props.onTrackContextMenu) return;
              event.preventDefault();
              props.onTrackContextMenu(event, track);
            }}
            className={`group grid items-center gap-4 rounded-md px-4 ${compact ? "h-9" : "h-14"} ${fill}`}
          >
            <div className="flex justify-end text-sm tabular-nums text-ui-subdued">
              {current && isPlaying ? (
                <button type="button" title="Pause" onClick={props.onTogglePause} className="flex h-5 w-5 items-center justify-center">
                  <PlayingBars />
                </button>
              ) : (
                <>
                  <span className={`group-hover:hidden ${current ? "font-semibold text-accent" : ""}`}>{index + 1}</span>
                  <button
                    type="button"
                    title="Play"
                    onClick={() => (current ? props.onTogglePause() : props.onPlay(track, tracks))}
                    className="hidden text-white group-hover:block"
                  >
                    <Play size={14} fill="currentColor" />
                  </button>
                </>
              )}
            </div>

            <div className="flex min-w-0 items-center gap-3">
              {!compact && <TrackCover coverUrl={track.coverUrl} />}
              <div className={`min-w-0 ${compact ? "flex items-baseline gap-1.5" : ""}`}>
                <button
                  type="button"
                  onClick={() => props.onPlay(track, tracks)}
                  className={`block max-w-full truncate text-left text-sm hover:underline ${current ? "text-accent" : "text-white"}`}
                >
                  {track.title}
                </button>
                <ArtistText track={track} compact={compact} onOpenArtist={props.onOpenArtist} />
              </div>
            </div>

            {columns.album && <div className="truncate text-sm text-ui-subdued">{track.album}</div>}

            {columns.offline && (
              <div className="relative flex items-center gap-2">
                <span onClick={stop}>
                  <DownloadIndicator
                    isDownloaded={isOffline(track)}
                    progress={props.downloadProgress[track.id]}
                    onDownload={() => props.onDownload(track)}
                  />
                </span>
                {playlists.length > 0 && (
                  <button
                    type="button"
                    title="Add to playlist"
                    onClick={(event) => {
                      event.stopPropagation();
                      setPopupIndex((open) => (open === index ? null : index));
                    }}
                    className="invisible text-ui-subdued hover:text-white group-hover:visible"
                  >
                    <ListPlus size={16} />
                  </button>
                )}
                {popupIndex === index && (
                  <div
                    onClick={stop}
                    onMouseLeave={() => setPopupIndex(null)}
                    className="absolute left-0 top-7 z-30 max-h-60 w-48 overflow-y-auto rounded-md bg-[#282828] p-1 shadow-xl"
                  >
                    <div className="px-3 pb-1 pt-2 text-[11px] font-bold text-ui-subdued">Add to playlist</div>
                    {playlists.map((playlist) => (
                      <button
                        key={playlist.id}
                        type="button"
                        onClick={() => {
                          props.onAddToPlaylist(playlist.id, track);
                          setPopupIndex(null);
                        }}
                        className="block w-full truncate rounded px-3 py-2 text-left text-sm hover:bg-white/10"
                      >
                        {playlist.name}
                      </button>
                    ))}
                  </div>
                )}
              </div>
            )}

            <div className="flex items-center justify-end gap-3">
              <button
                type="button"
                title={liked ? "Remove from Liked Songs" : "Save to Liked Songs"}
                onClick={(event) => {
                  event.stopPropagation();
                  props.onToggleLike(track);
                }}
                className={liked ? "text-accent" : "invisible text-ui-subdued hover:text-white group-hover:visible"}
              >
                <Heart size={15} fill={liked ? "currentColor" : "none"} />
              </button>
              <span className="w-10 text-right text-sm tabular-nums text-ui-subdued">{formatDuration(track.durationMs)}</span>
            </div>
          </div>
        );
      })}
    </div>
  );
}

function ArtistText({
  track,
  compact,
  onOpenArtist,
}: {
  track: Track;
  compact: boolean;
  onOpenArtist?: (name: string, coverUrl: string) => void;
}) {
  const text = compact ? `• ${track.artist}` : track.artist;
  const className = "block truncate text-xs text-ui-subdued";
  if (!onOpenArtist) return <span className={className}>{text}</span>;
  return (
    <button
      type="button"
      onClick={(event) => {
        event.stopPropagation();
        onOpenArtist(firstArtist(track.artist), track.coverUrl);
      }}
      className={`${className} text-left hover:text-white hover:underline`}
    >
      {text}
    </button>
  );
}
