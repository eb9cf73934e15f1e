import { useCallback, useContext, useLayoutEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { observeElementRect, useVirtualizer, type Virtualizer } from "@tanstack/react-virtual";
import { Check, Clock3, SlidersHorizontal } from "lucide-react";
import type { Playlist, Track } from "../lib/types";
import { fittingColumns, gridTemplate, readColumnSet, writeColumnSet, type ColumnSet } from "../lib/columns";
import { useDismiss } from "../lib/useDismiss";
import { ScrollRootContext } from "../lib/scrollRoot";
import TrackRow, { type TrackRowActions } from "./TrackRow";

export const EMPTY_TABLE_TEXT =
  "No tracks here yet. Search YouTube Music above or import your local Hi-Res FLAC folder!";

export const ROW_HEIGHT = 56;
export const COMPACT_ROW_HEIGHT = 36;
/** Rows rendered beyond each edge of the visible part, so a fast scroll shows no gaps. */
const OVERSCAN_ROWS = 12;
/** The table's and its rows' padding at both sides together: a row's grid is this much narrower. */
const TABLE_SIDES_PX = 48;
/** The height assumed for a scrolling element that has no layout yet (or none at all, as in tests). */
const INITIAL_VIEW_HEIGHT = 840;

const observeLaidOutRect = (instance: Virtualizer<HTMLElement, Element>, cb: (rect: { width: number; height: number }) => void) =>
  observeElementRect(instance, (rect) => cb(rect.height > 0 ? rect : { ...rect, height: INITIAL_VIEW_HEIGHT }));

/** What a view hands through to its track table: what plays, the lists a row offers and the row actions. */
export interface TrackListProps {
  currentTrackId?: string;
  isPlaying: boolean;
  downloadProgress: Record<string, number>;
  playlists: Playlist[];
  onPlay: (track: Track, tracks: Track[]) => void;
  onTogglePause: () => void;
  onToggleLike: (track: Track) => void;
  onDownload: (track: Track) => void;
  onAddToPlaylist: (playlistId: string, track: Track) => void;
}

/** The track list's share of a view's properties. */
export const trackListProps = (props: TrackListProps): TrackListProps => ({
  currentTrackId: props.currentTrackId,
  isPlaying: props.isPlaying,
  downloadProgress: props.downloadProgress,
  playlists: props.playlists,
  onPlay: props.onPlay,
  onTogglePause: props.onTogglePause,
  onToggleLike: props.onToggleLike,
  onDownload: props.onDownload,
  onAddToPlaylist: props.onAddToPlaylist,
});

interface TrackTableProps extends TrackListProps {
  tracks: Track[];
  onOpenArtist?: (name: string, coverUrl: string) => void;
  onTrackContextMenu?: (event: MouseEvent, track: Track) => void;
  compact?: boolean;
}

const stop = (event: MouseEvent) => event.stopPropagation();

/** Row callbacks that keep their identity while reading the latest properties, so unchanged rows skip rendering. */
function useRowActions(props: TrackTableProps, setSelectedId: (id: string) => void, setPopupIndex: (update: (open: number | null) => number | null) => void) {
  const latest = useRef(props);
  latest.current = props;
  const hasContextMenu = props.onTrackContextMenu !== undefined;
  const hasArtistLink = props.onOpenArtist !== undefined;
  return useMemo<TrackRowActions>(
    () => ({
      select: (track) => setSelectedId(track.id),
      play: (track) => latest.current.onPlay(track, latest.current.tracks),
      togglePause: () => latest.current.onTogglePause(),
      toggleLike: (track) => latest.current.onToggleLike(track),
      download: (track) => latest.current.onDownload(track),
      togglePopup: (index) => setPopupIndex((open) => (open === index ? null : index)),
      closePopup: () => setPopupIndex(() => null),
      addToPlaylist: (playlistId, track) => latest.current.onAddToPlaylist(playlistId, track),
      contextMenu: hasContextMenu ? (event, track) => latest.current.onTrackContextMenu?.(event, track) : undefined,
      openArtist: hasArtistLink ? (name, coverUrl) => latest.current.onOpenArtist?.(name, coverUrl) : undefined,
    }),
    [hasArtistLink, hasContextMenu, setPopupIndex, setSelectedId],
  );
}

export default function TrackTable(props: TrackTableProps) {
  const { tracks, currentTrackId, isPlaying, playlists, compact = false } = props;
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [popupIndex, setPopupIndex] = useState<number | null>(null);
  const [chooserOpen, setChooserOpen] = useState(false);
  const [columns, setColumns] = useState<ColumnSet>(readColumnSet);
  const actions = useRowActions(props, setSelectedId, setPopupIndex);

  const closeChooser = useCallback(() => setChooserOpen(false), []);
  useDismiss(chooserOpen, closeChooser);

  const flipColumn = (column: keyof ColumnSet) => {
    const next = { ...columns, [column]: !columns[column] };
    setColumns(next);
    writeColumnSet(next);
  };

  // The rows' box sits below the view's header inside the scrolling element. Until that is
  // measured the virtualizer waits: each change of the margin places every row anew.
  const scrollRoot = useContext(ScrollRootContext);
  const rowsRef = useRef<HTMLDivElement>(null);
  const [scrollMargin, setScrollMargin] = useState<number | null>(null);
  const hasRows = tracks.length > 0;

  // The width of a row's grid, which decides the columns that fit.
  const tableRef = useRef<HTMLDivElement>(null);
  const [gridWidth, setGridWidth] = useState<number | null>(null);
  useLayoutEffect(() => {
    const table = tableRef.current;
    if (!table || typeof ResizeObserver === "undefined") return;
    const measure = () => setGridWidth(table.clientWidth - TABLE_SIDES_PX);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(table);
    return () => observer.disconnect();
  }, [hasRows]);
  useLayoutEffect(() => {
    const root = scrollRoot?.current;
    const rows = rowsRef.current;
    if (!root || !rows) {
      setScrollMargin(0);
      return;
    }
    const measure = () => setScrollMargin(rows.getBoundingClientRect().top - root.getBoundingClientRect().top + root.scrollTop);
    measure();
    // What stands above the table reflows with the window's width.
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(root);
    return () => observer.disconnect();
  }, [scrollRoot, hasRows]);

  // Stable options: the virtualizer recomputes every row's place whenever one of them changes.
  // Rows are keyed by their index (rows hold no state), so a new list of the same length, such
  // as after a like, moves nothing.
  const rowHeight = compact ? COMPACT_ROW_HEIGHT : ROW_HEIGHT;
  const estimateSize = useCallback(() => rowHeight, [rowHeight]);
  const getScrollElement = useCallback(() => scrollRoot?.current ?? null, [scrollRoot]);
  const virtualizer = useVirtualizer({
    count: tracks.length,
    enabled: scrollMargin !== null,
    getScrollElement,
    estimateSize,
    overscan: OVERSCAN_ROWS,
    scrollMargin: scrollMargin ?? 0,
    initialRect: { width: 0, height: INITIAL_VIEW_HEIGHT },
    observeElementRect: observeLaidOutRect,
  });
  // A new row height moves every row; the first layout already has the right one.
  const measuredHeight = useRef(rowHeight);
  useLayoutEffect(() => {
    if (measuredHeight.current === rowHeight) return;
    measuredHeight.current = rowHeight;
    virtualizer.measure();
  }, [rowHeight, virtualizer]);

  // The chosen columns that fit; the chooser shows the choice.
  const shown = useMemo(() => fittingColumns(columns, gridWidth), [columns, gridWidth]);

  if (tracks.length === 0) {
    return <div className="px-4 py-10 text-center text-sm text-ui-subdued">{EMPTY_TABLE_TEXT}</div>;
  }

  const template = gridTemplate(shown, gridWidth);

  return (
    <div ref={tableRef} role="table" data-testid="track-table" aria-rowcount={tracks.length} className="px-2">
      <div
        role="row"
        style={{ gridTemplateColumns: template }}
        className="sticky top-16 z-30 grid items-center gap-4 border-b border-white/10 bg-ui-base px-4 py-2 text-xs uppercase tracking-wider text-ui-subdued"
      >
        <span className="text-right">#</span>
        <span>Title</span>
        {shown.album && <span>Album</span>}
        {shown.offline && <span>Offline</span>}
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

      <div ref={rowsRef} className="relative" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const track = tracks[item.index];
          return (
            <TrackRow
              key={item.key}
              track={track}
              index={item.index}
              current={track.id === currentTrackId}
              playing={isPlaying && track.id === currentTrackId}
              selected={track.id === selectedId}
              compact={compact}
              columns={shown}
              template={template}
              progress={props.downloadProgress[track.id]}
              playlists={playlists}
              popupOpen={popupIndex === item.index}
              offset={item.start - (scrollMargin ?? 0)}
              actions={actions}
            />
          );
        })}
      </div>
    </div>
  );
}
