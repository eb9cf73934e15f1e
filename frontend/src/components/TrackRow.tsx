import { memo, type MouseEvent } from "react";
import { Heart, ListPlus, Play } from "lucide-react";
import type { Playlist, Track } from "../lib/types";
import { firstArtist, formatDuration, isOffline } from "../lib/format";
import type { ColumnSet } from "../lib/columns";
import DownloadIndicator from "./DownloadIndicator";
import TrackCover from "./TrackCover";

/** What a row asks of its table; the table keeps these stable across renders. */
export interface TrackRowActions {
  select: (track: Track) => void;
  play: (track: Track) => void;
  togglePause: () => void;
  toggleLike: (track: Track) => void;
  download: (track: Track) => void;
  togglePopup: (index: number) => void;
  closePopup: () => void;
  addToPlaylist: (playlistId: string, track: Track) => void;
  contextMenu?: (event: MouseEvent, track: Track) => void;
  openArtist?: (name: string, coverUrl: string) => void;
}

interface TrackRowProps {
  track: Track;
  index: number;
  current: boolean;
  playing: boolean;
  selected: boolean;
  compact: boolean;
  columns: ColumnSet;
  template: string;
  progress: number | undefined;
  playlists: Playlist[];
  popupOpen: boolean;
  /** Distance from the top of the rows' box, in pixels. */
  offset: number;
  actions: TrackRowActions;
}

const stop = (event: MouseEvent) => event.stopPropagation();

/**
 * A play button acts on the first click of a gesture only: the later clicks of a double click
 * would play the track again (or pause the track the first click started).
 */
const onFirstClick = (action: () => void) => (event: MouseEvent) => {
  if (event.detail <= 1) action();
};

/** The bars move by a CSS animation of their scale alone, which the compositor runs without the page. */
function PlayingBars() {
  return (
    <span className="flex h-3.5 items-end gap-[2px]">
      <span className="eq-bar eq-bar-1 h-full w-[3px] bg-accent" />
      <span className="eq-bar eq-bar-2 h-full w-[3px] bg-accent" />
      <span className="eq-bar eq-bar-3 h-full w-[3px] bg-accent" />
    </span>
  );
}

function TrackRow({ track, index, current, playing, selected, compact, columns, template, progress, playlists, popupOpen, offset, actions }: TrackRowProps) {
  const liked = track.isLiked;
  const fill = selected ? "bg-white/25" : current ? "bg-white/10" : "hover:bg-white/10";
  return (
    <div
      role="row"
      data-testid="track-row"
      data-index={index}
      aria-selected={selected}
      style={{ transform: `translateY(${offset}px)`, gridTemplateColumns: template }}
      onClick={() => actions.select(track)}
      onDoubleClick={(event) => {
        // A double click on a button inside the row is that button's; the row's own plays.
        if (!(event.target as Element).closest("button")) actions.play(track);
      }}
      onContextMenu={(event) => {
        actions.select(track);
        if (!actions.contextMenu) return;
        event.preventDefault();
        actions.contextMenu(event, track);
      }}
      className={`group absolute left-0 top-0 grid w-full items-center gap-4 rounded-md px-4 ${compact ? "h-9" : "h-14"} ${fill} ${popupOpen ? "z-20" : ""}`}
    >
      <div className="flex justify-end text-sm tabular-nums text-ui-subdued">
        {current && playing ? (
          // Contained, the bars' every frame restyles and repaints this button alone: a browser that
          // draws in software repaints far less.
          <button type="button" title="Pause" onClick={actions.togglePause} className="flex h-5 w-5 items-center justify-center [contain:strict]">
            <PlayingBars />
          </button>
        ) : (
          <>
            <span className={`group-hover:hidden ${current ? "font-semibold text-accent" : ""}`}>{index + 1}</span>
            <button
              type="button"
              title="Play"
              onClick={onFirstClick(() => (current ? actions.togglePause() : actions.play(track)))}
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
            onClick={onFirstClick(() => actions.play(track))}
            className={`block max-w-full truncate text-left text-sm hover:underline ${current ? "text-accent" : "text-white"}`}
          >
            {track.title}
          </button>
          <ArtistText track={track} compact={compact} onOpenArtist={actions.openArtist} />
        </div>
      </div>

      {columns.album && (
        <div data-testid="track-album" className="truncate text-sm text-ui-subdued">
          {track.album}
        </div>
      )}

      {columns.offline && (
        <div className="relative flex items-center gap-2">
          <span onClick={stop}>
            <DownloadIndicator isDownloaded={isOffline(track)} progress={progress} onDownload={() => actions.download(track)} />
          </span>
          {playlists.length > 0 && (
            <button
              type="button"
              title="Add to playlist"
              onClick={(event) => {
                event.stopPropagation();
                actions.togglePopup(index);
              }}
              className="invisible text-ui-subdued hover:text-white group-hover:visible"
            >
              <ListPlus size={16} />
            </button>
          )}
          {popupOpen && (
            <div
              onClick={stop}
              onMouseLeave={actions.closePopup}
              className="absolute left-0 top-7 z-30 max-h-60 w-48 overflow-y-auto rounded-md bg-[#282828] p-1 shadow-xl"
            >
              <div className="px-3 pb-1 pt-2 text-[11px] font-bold text-ui-subdued">Add to playlist</div>
              {playlists.map((playlist) => (
                <button
                  key={playlist.id}
                  type="button"
                  onClick={() => {
                    actions.addToPlaylist(playlist.id, track);
                    actions.closePopup();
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
            actions.toggleLike(track);
          }}
          className={liked ? "text-accent" : "invisible text-ui-subdued hover:text-white group-hover:visible"}
        >
          <Heart size={15} fill={liked ? "currentColor" : "none"} />
        </button>
        <span className="w-10 text-right text-sm tabular-nums text-ui-subdued">{formatDuration(track.durationMs)}</span>
      </div>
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
  // A button is as wide as its text unless held to its column: without max-w-full a long artist
  // text runs over the next column instead of ending in an ellipsis.
  const className = "block max-w-full truncate text-xs text-ui-subdued";
  if (!onOpenArtist) {
    return (
      <span data-testid="track-artist" className={className}>
        {text}
      </span>
    );
  }
  return (
    <button
      type="button"
      data-testid="track-artist"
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

export default memo(TrackRow);
