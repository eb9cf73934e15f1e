import { useCallback, useEffect, useMemo, useState, type MouseEvent } from "react";
import { Download, Ellipsis, FolderPlus, List, Pause, Pencil, Play, Plus, Rows3, Shuffle } from "lucide-react";
import type { Playlist, Track, UserProfile } from "../lib/types";
import {
  COLLECTION_TINTS,
  NEUTRAL_PLAYLIST_TINT,
  collectionTitle,
  findTextsOf,
  heroCover,
  mosaicCovers,
  ownerCountText,
  songCountText,
  visibleTracks,
  type CollectionKind,
  type CollectionSort,
} from "../lib/collection";
import { extractAccentColor } from "../lib/accent";
import { useDismiss } from "../lib/useDismiss";
import TrackTable, { trackListProps, type TrackListProps } from "./TrackTable";
import PlaylistRecommendations from "./PlaylistRecommendations";
import CoverArt from "./collection/CoverArt";
import FindControl from "./collection/FindControl";
import SortMenu from "./collection/SortMenu";
import MoreOptionsMenu from "./collection/MoreOptionsMenu";
import AddSongsPanel from "./collection/AddSongsPanel";
import RenameDialog from "./collection/RenameDialog";
import FittedTitle from "./FittedTitle";

interface CollectionViewProps extends Omit<TrackListProps, "onAddToPlaylist"> {
  kind: CollectionKind;
  playlist?: Playlist;
  allTracks: Track[];
  /** `allTracks` holds only the collection's first rows; the rest is on its way. */
  partial?: boolean;
  activeProfile: UserProfile;
  mainScrolled: boolean;
  shuffle: boolean;
  onToggleShuffle: () => void;
  onDownloadAll: (tracks: Track[]) => void;
  onAddQueueAll: (tracks: Track[]) => void;
  /** Answers whether the track was added. */
  onAddToPlaylist: (playlistId: string, track: Track) => Promise<boolean>;
  onImportLocal: () => void;
  onRenamePlaylist: (playlistId: string, name: string) => Promise<void>;
  onDeletePlaylist: (playlistId: string) => void;
  onOpenArtist: (name: string, coverUrl: string) => void;
  onTrackContextMenu: (event: MouseEvent, track: Track) => void;
}

type OpenMenu = "sort" | "more" | null;

const PLAY_FILL = "bg-[#1ed760] text-black";

/** The tint of the header wash: extracted from a playlist's hero cover, fixed for the built-in kinds. */
function useHeaderTint(kind: CollectionKind, hero: string | null): string {
  const [tint, setTint] = useState<string | null>(null);
  useEffect(() => {
    if (kind !== "playlist" || !hero) return;
    let current = true;
    extractAccentColor(hero).then(
      (color) => {
        if (current && color) setTint(`rgba(${color.r}, ${color.g}, ${color.b}, 0.58)`);
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [kind, hero]);
  return kind === "playlist" ? tint ?? NEUTRAL_PLAYLIST_TINT : COLLECTION_TINTS[kind];
}

export default function CollectionView(props: CollectionViewProps) {
  const { kind, playlist, allTracks, isPlaying, currentTrackId } = props;
  const [findText, setFindText] = useState("");
  const [sort, setSort] = useState<CollectionSort>("custom");
  const [compact, setCompact] = useState(false);
  const [openMenu, setOpenMenu] = useState<OpenMenu>(null);
  const [renameOpen, setRenameOpen] = useState(false);
  const [addOpen, setAddOpen] = useState(false);

  const closeMenus = useCallback(() => setOpenMenu(null), []);
  useDismiss(openMenu !== null, closeMenus);
  const toggleMenu = (menu: Exclude<OpenMenu, null>) => (event: MouseEvent) => {
    event.stopPropagation();
    setOpenMenu((open) => (open === menu ? null : menu));
  };

  const mosaic = useMemo(() => mosaicCovers(allTracks, playlist), [allTracks, playlist]);
  const hero = heroCover(mosaic, allTracks, playlist);
  const title = collectionTitle(kind, playlist);
  const finding = findText.trim() !== "";
  const findTexts = useMemo(() => (finding ? findTextsOf(allTracks) : undefined), [allTracks, finding]);
  const visible = useMemo(() => visibleTracks(allTracks, findText, sort, findTexts), [allTracks, findText, sort, findTexts]);
  const holdsCurrent = useMemo(() => allTracks.some((t) => t.id === currentTrackId), [allTracks, currentTrackId]);
  const collectionPlaying = isPlaying && holdsCurrent;
  // While the rest is on its way a playlist knows its size; a built-in collection not yet.
  const partialCount = props.partial ? playlist?.trackCount ?? null : undefined;
  const countText = useMemo(() => {
    if (partialCount === undefined) return ownerCountText(allTracks);
    return partialCount === null ? null : songCountText(partialCount);
  }, [allTracks, partialCount]);
  const headerTint = useHeaderTint(kind, hero);

  const pressPlay = () => {
    if (visible.length === 0) return;
    if (collectionPlaying) props.onTogglePause();
    else props.onPlay(visible[0], visible);
  };

  const addTrack = (track: Track) => (playlist ? props.onAddToPlaylist(playlist.id, track) : Promise.resolve(false));

  const avatarColor = props.activeProfile.avatarColor || "#1ed760";
  const profileName = props.activeProfile.name;
  const showAddPanel = kind === "playlist" && (addOpen || allTracks.length === 0);

  const playButton = (size: number) => (
    <button
      type="button"
      title={collectionPlaying ? "Pause" : "Play"}
      onClick={pressPlay}
      disabled={visible.length === 0}
      style={{ width: size, height: size }}
      className={`flex shrink-0 items-center justify-center rounded-full ${PLAY_FILL} hover:scale-105 disabled:opacity-50`}
    >
      {collectionPlaying ? (
        <Pause size={size * 0.42} fill="currentColor" />
      ) : (
        <Play size={size * 0.42} fill="currentColor" className="ml-0.5" />
      )}
    </button>
  );

  const titleHeading = <FittedTitle text={title} className="my-2 font-extrabold leading-tight tracking-tight" />;

  return (
    <div data-testid={`collection-${kind}`} className="relative min-h-full">
      <div
        aria-hidden={!props.mainScrolled}
        className={`sticky top-0 z-20 -mb-16 flex h-16 items-center gap-3 px-6 transition-opacity duration-200 ${
          props.mainScrolled ? "opacity-100" : "pointer-events-none opacity-0"
        }`}
        style={{ backgroundColor: headerTint.replace(/[\d.]+\)$/, "1)") }}
      >
        {playButton(44)}
        <span className="truncate text-xl font-bold">{title}</span>
      </div>

      <div
        style={{ background: `linear-gradient(to bottom, ${headerTint} 0px, #121212 340px)`, transition: "background 500ms" }}
        className="pt-16"
      >
        <header className="flex items-end gap-6 px-6 pb-6">
          {kind === "playlist" ? (
            <button type="button" onClick={() => setRenameOpen(true)} className="group relative shrink-0" title="Edit details">
              <CoverArt kind={kind} mosaic={mosaic} hero={hero} />
              <div className="absolute inset-0 hidden flex-col items-center justify-center gap-1 rounded-md bg-black/60 group-hover:flex">
                <Pencil size={40} />
                <span className="text-sm font-semibold">Edit details</span>
              </div>
            </button>
          ) : (
            <CoverArt kind={kind} mosaic={mosaic} hero={hero} />
          )}
          <div className="min-w-0 flex-1">
            <div className="text-sm font-semibold">{kind === "playlist" ? "Public Playlist" : "Playlist"}</div>
            {kind === "playlist" ? (
              <button type="button" onClick={() => setRenameOpen(true)} className="block w-full text-left">
                {titleHeading}
              </button>
            ) : (
              titleHeading
            )}
            {playlist?.description && <p className="line-clamp-2 text-sm text-ui-subdued">{playlist.description}</p>}
            <div className="mt-2 flex flex-wrap items-center gap-1.5 whitespace-nowrap text-sm" data-testid="owner-line">
              <span
                style={{ backgroundColor: avatarColor }}
                className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-xs font-bold text-black"
              >
                {profileName.charAt(0).toUpperCase()}
              </span>
              <span className="font-bold">{profileName}</span>
              {countText !== null && (
                <>
                  <span>•</span>
                  <span className="text-white/80">{countText}</span>
                </>
              )}
            </div>
          </div>
        </header>

        <div className="flex flex-wrap items-center justify-between gap-y-3 bg-black/10 px-6 py-4">
          <div className="flex flex-wrap items-center gap-5">
            {playButton(56)}
            <button
              type="button"
              title="Enable shuffle"
              onClick={props.onToggleShuffle}
              className={`relative ${props.shuffle ? "text-accent" : "text-ui-subdued hover:text-white"}`}
            >
              <Shuffle size={28} />
              {props.shuffle && <span className="absolute -bottom-2 left-1/2 h-1 w-1 -translate-x-1/2 rounded-full bg-accent" />}
            </button>
            {kind !== "downloaded" && allTracks.length > 0 && (
              <button
                type="button"
                title="Download playlist for offline"
                onClick={() => props.onDownloadAll(allTracks)}
                className="flex h-8 w-8 items-center justify-center rounded-full border-2 border-ui-subdued text-ui-subdued hover:border-white hover:text-white"
              >
                <Download size={16} />
              </button>
            )}
            {kind === "lossless" && (
              <button
                type="button"
                onClick={props.onImportLocal}
                className="flex items-center gap-2 rounded-full border border-white/30 px-4 py-1.5 text-sm font-bold hover:border-white"
              >
                <FolderPlus size={16} />
                Add folder
              </button>
            )}
            {kind === "playlist" && playlist && (
              <>
                <button
                  type="button"
                  onClick={() => setAddOpen((open) => !open)}
                  className={`flex items-center gap-1.5 rounded-full px-4 py-1.5 text-sm font-bold ${
                    addOpen ? "bg-white text-black" : "border border-white/30 hover:border-white"
                  }`}
                >
                  <Plus size={16} />
                  Add
                </button>
                <div className="relative">
                  <button type="button" title="More options" onClick={toggleMenu("more")} className="text-ui-subdued hover:text-white">
                    <Ellipsis size={28} />
                  </button>
                  {openMenu === "more" && (
                    <MoreOptionsMenu
                      hasTracks={allTracks.length > 0}
                      onClose={closeMenus}
                      onEditDetails={() => setRenameOpen(true)}
                      onAddQueueAll={() => props.onAddQueueAll(allTracks)}
                      onDownloadAll={() => props.onDownloadAll(allTracks)}
                      onDelete={() => props.onDeletePlaylist(playlist.id)}
                    />
                  )}
                </div>
              </>
            )}
          </div>

          <div className="flex items-center gap-2">
            <FindControl text={findText} onChange={setFindText} />
            <div className="relative">
              <button
                type="button"
                onClick={toggleMenu("sort")}
                className="flex items-center gap-1.5 rounded px-2 py-1 text-sm text-ui-subdued hover:text-white"
              >
                {compact ? "Compact" : "List"}
                {compact ? <Rows3 size={15} /> : <List size={15} />}
              </button>
              {openMenu === "sort" && (
                <SortMenu sort={sort} compact={compact} onSort={setSort} onCompact={setCompact} onClose={closeMenus} />
              )}
            </div>
          </div>
        </div>
      </div>

      {allTracks.length > 0 && (
        <TrackTable
          tracks={visible}
          compact={compact}
          {...trackListProps({ ...props, onAddToPlaylist: (playlistId, track) => void props.onAddToPlaylist(playlistId, track) })}
          onOpenArtist={props.onOpenArtist}
          onTrackContextMenu={props.onTrackContextMenu}
        />
      )}

      {showAddPanel && playlist && (
        <AddSongsPanel
          playlistTracks={allTracks}
          onPlay={props.onPlay}
          onAdd={addTrack}
          onClose={allTracks.length > 0 ? () => setAddOpen(false) : undefined}
        />
      )}

      {kind === "playlist" && playlist && !props.partial && findText.trim() === "" && (
        <PlaylistRecommendations playlistTracks={allTracks} onPlay={props.onPlay} onAdd={(track) => void addTrack(track)} />
      )}

      {renameOpen && playlist && (
        <RenameDialog
          name={playlist.name}
          onSave={(name) => props.onRenamePlaylist(playlist.id, name)}
          onClose={() => setRenameOpen(false)}
        />
      )}
    </div>
  );
}
