import { useCallback, useEffect, useState, type MouseEvent } from "react";
import {
  Check,
  Disc3,
  Download,
  Ellipsis,
  FolderPlus,
  Heart,
  List,
  ListMusic,
  Music,
  Pause,
  Pencil,
  Play,
  Plus,
  Rows3,
  Search,
  Shuffle,
  X,
} from "lucide-react";
import type { Playlist, Track, UserProfile } from "../lib/types";
import {
  COLLECTION_SORT_OPTIONS,
  COLLECTION_TINTS,
  NEUTRAL_PLAYLIST_TINT,
  collectionTitle,
  heroCover,
  mosaicCovers,
  ownerCountText,
  visibleTracks,
  type CollectionKind,
  type CollectionSort,
} from "../lib/collection";
import { extractAccentColor } from "../lib/accent";
import { isShell, searchMusic } from "../lib/shell";
import { useDismiss } from "../lib/useDismiss";
import TrackTable from "./TrackTable";
import PlaylistRecommendations from "./PlaylistRecommendations";

export const ADD_SONGS_SEARCH_DELAY_MS = 280;

interface CollectionViewProps {
  kind: CollectionKind;
  playlist?: Playlist;
  allTracks: Track[];
  playlists: Playlist[];
  activeProfile: UserProfile;
  mainScrolled: boolean;
  currentTrackId?: string;
  isPlaying: boolean;
  shuffle: boolean;
  downloadProgress: Record<string, number>;
  onToggleShuffle: () => void;
  onPlay: (track: Track, tracks: Track[]) => void;
  onTogglePause: () => void;
  onToggleLike: (track: Track) => void;
  onDownload: (track: Track) => void;
  onDownloadAll: (tracks: Track[]) => void;
  onAddQueueAll: (tracks: Track[]) => void;
  onAddToPlaylist: (playlistId: string, track: Track) => Promise<void>;
  onImportLocal: () => void;
  onRenamePlaylist: (playlistId: string, name: string) => Promise<void>;
  onDeletePlaylist: (playlistId: string) => void;
  onOpenArtist: (name: string, coverUrl: string) => void;
  onTrackContextMenu: (event: MouseEvent, track: Track) => void;
}

const stop = (event: MouseEvent) => event.stopPropagation();
const PLAY_FILL = "bg-[#1ed760] text-black";

function CoverArt({ kind, mosaic, hero }: { kind: CollectionKind; mosaic: string[]; hero: string | null }) {
  const box = "flex h-48 w-48 shrink-0 items-center justify-center overflow-hidden rounded-md shadow-2xl shadow-black/50 min-[1280px]:h-[232px] min-[1280px]:w-[232px]";
  if (kind === "liked") {
    return (
      <div className={`${box} bg-gradient-to-br from-[#450af5] to-[#c4efd9]`}>
        <Heart size={80} fill="white" className="text-white" />
      </div>
    );
  }
  if (kind === "downloaded") {
    return (
      <div className={`${box} bg-gradient-to-br from-emerald-500 to-emerald-950`}>
        <Download size={80} className="text-accent" />
      </div>
    );
  }
  if (kind === "lossless") {
    return (
      <div className={`${box} bg-gradient-to-br from-neutral-600 to-neutral-900`}>
        <Disc3 size={80} className="text-white/80" />
      </div>
    );
  }
  if (mosaic.length >= 4) {
    return (
      <div className={`${box} grid grid-cols-2 grid-rows-2`}>
        {mosaic.slice(0, 4).map((cover, i) => (
          <img key={i} src={cover} alt="" className="h-full w-full object-cover" />
        ))}
      </div>
    );
  }
  if (hero) {
    return (
      <div className={box}>
        <img src={hero} alt="" className="h-full w-full object-cover" />
      </div>
    );
  }
  return (
    <div className={`${box} bg-ui-highlight`}>
      <Music size={72} className="text-ui-subdued" />
    </div>
  );
}

export default function CollectionView(props: CollectionViewProps) {
  const { kind, playlist, allTracks, isPlaying, currentTrackId } = props;
  const [findText, setFindText] = useState("");
  const [findOpen, setFindOpen] = useState(false);
  const [sort, setSort] = useState<CollectionSort>("custom");
  const [compact, setCompact] = useState(false);
  const [sortMenuOpen, setSortMenuOpen] = useState(false);
  const [moreMenuOpen, setMoreMenuOpen] = useState(false);
  const [renameOpen, setRenameOpen] = useState(false);
  const [renameText, setRenameText] = useState("");
  const [tint, setTint] = useState<string | null>(null);
  const [addOpen, setAddOpen] = useState(false);
  const [addQuery, setAddQuery] = useState("");
  const [addResults, setAddResults] = useState<Track[]>([]);
  const [addSearching, setAddSearching] = useState(false);
  const [addedIds, setAddedIds] = useState<Set<string>>(() => new Set());

  const closeMenus = useCallback(() => {
    setSortMenuOpen(false);
    setMoreMenuOpen(false);
  }, []);
  useDismiss(sortMenuOpen || moreMenuOpen, closeMenus);

  const mosaic = mosaicCovers(allTracks, playlist);
  const hero = heroCover(mosaic, allTracks, playlist);
  const title = collectionTitle(kind, playlist);
  const visible = visibleTracks(allTracks, findText, sort);
  const collectionPlaying = isPlaying && allTracks.some((t) => t.id === currentTrackId);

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

  const headerTint = kind === "playlist" ? tint ?? NEUTRAL_PLAYLIST_TINT : COLLECTION_TINTS[kind];

  // Add-songs search: debounced, and cleared for short queries or outside the shell.
  useEffect(() => {
    const query = addQuery.trim();
    if (query.length < 2 || !isShell) {
      setAddResults([]);
      setAddSearching(false);
      return;
    }
    setAddSearching(true);
    let current = true;
    const timer = window.setTimeout(() => {
      searchMusic(query).then(
        (tracks) => {
          if (!current) return;
          setAddResults(tracks.slice(0, 8));
          setAddSearching(false);
        },
        () => {
          if (!current) return;
          setAddResults([]);
          setAddSearching(false);
        },
      );
    }, ADD_SONGS_SEARCH_DELAY_MS);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
  }, [addQuery]);

  const pressPlay = () => {
    if (visible.length === 0) return;
    if (collectionPlaying) props.onTogglePause();
    else props.onPlay(visible[0], visible);
  };

  const openRename = () => {
    setRenameText(playlist?.name ?? "");
    setRenameOpen(true);
  };

  const saveRename = async () => {
    const name = renameText.trim();
    if (!name || !playlist) return;
    await props.onRenamePlaylist(playlist.id, name);
    setRenameOpen(false);
  };

  const addFromSearch = async (track: Track) => {
    if (!playlist) return;
    await props.onAddToPlaylist(playlist.id, track);
    setAddedIds((current) => new Set(current).add(track.id));
  };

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

  const inPlaylist = new Set(allTracks.map((t) => t.id));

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
            <button type="button" onClick={openRename} className="group relative shrink-0" title="Edit details">
              <CoverArt kind={kind} mosaic={mosaic} hero={hero} />
              <div className="absolute inset-0 hidden flex-col items-center justify-center gap-1 rounded-md bg-black/60 group-hover:flex">
                <Pencil size={40} />
                <span className="text-sm font-semibold">Edit details</span>
              </div>
            </button>
          ) : (
            <CoverArt kind={kind} mosaic={mosaic} hero={hero} />
          )}
          <div className="min-w-0">
            <div className="text-sm font-semibold">{kind === "playlist" ? "Public Playlist" : "Playlist"}</div>
            {kind === "playlist" ? (
              <button type="button" onClick={openRename} className="block max-w-full text-left">
                <h1 className="truncate py-2 text-[clamp(2rem,4vw,4.5rem)] font-extrabold leading-tight tracking-tight">{title}</h1>
              </button>
            ) : (
              <h1 className="truncate py-2 text-[clamp(2rem,4vw,4.5rem)] font-extrabold leading-tight tracking-tight">{title}</h1>
            )}
            {playlist?.description && <p className="line-clamp-2 text-sm text-ui-subdued">{playlist.description}</p>}
            <div className="mt-2 flex items-center gap-1.5 text-sm" data-testid="owner-line">
              <span
                style={{ backgroundColor: avatarColor }}
                className="flex h-6 w-6 items-center justify-center rounded-full text-xs font-bold text-black"
              >
                {profileName.charAt(0).toUpperCase()}
              </span>
              <span className="font-bold">{profileName}</span>
              <span>•</span>
              <span className="text-white/80">{ownerCountText(allTracks)}</span>
            </div>
          </div>
        </header>

        <div className="flex items-center justify-between bg-black/10 px-6 py-4">
          <div className="flex items-center gap-5">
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
                  <button
                    type="button"
                    title="More options"
                    onClick={(event) => {
                      event.stopPropagation();
                      setSortMenuOpen(false);
                      setMoreMenuOpen((open) => !open);
                    }}
                    className="text-ui-subdued hover:text-white"
                  >
                    <Ellipsis size={28} />
                  </button>
                  {moreMenuOpen && (
                    <div onClick={stop} data-testid="more-options-menu" className="absolute left-0 top-9 z-40 w-52 rounded-md bg-[#282828] p-1 shadow-xl">
                      <MenuEntry
                        onClick={() => {
                          setMoreMenuOpen(false);
                          openRename();
                        }}
                      >
                        <Pencil size={14} /> Edit details
                      </MenuEntry>
                      {allTracks.length > 0 && (
                        <>
                          <MenuEntry
                            onClick={() => {
                              setMoreMenuOpen(false);
                              props.onAddQueueAll(allTracks);
                            }}
                          >
                            <ListMusic size={14} /> Add to queue
                          </MenuEntry>
                          <MenuEntry
                            onClick={() => {
                              setMoreMenuOpen(false);
                              props.onDownloadAll(allTracks);
                            }}
                          >
                            <Download size={14} /> Download all
                          </MenuEntry>
                        </>
                      )}
                      <div className="my-1 h-px bg-white/10" />
                      <MenuEntry
                        danger
                        onClick={() => {
                          setMoreMenuOpen(false);
                          props.onDeletePlaylist(playlist.id);
                        }}
                      >
                        <X size={14} /> Delete
                      </MenuEntry>
                    </div>
                  )}
                </div>
              </>
            )}
          </div>

          <div className="flex items-center gap-2">
            {findOpen ? (
              <div className="flex items-center gap-1.5 rounded bg-white/10 px-2 py-1.5">
                <Search size={14} className="text-ui-subdued" />
                <input
                  autoFocus
                  value={findText}
                  placeholder="Find in playlist"
                  onChange={(event) => setFindText(event.target.value)}
                  onBlur={() => {
                    if (!findText) setFindOpen(false);
                  }}
                  className="w-40 bg-transparent text-sm outline-none placeholder:text-ui-subdued"
                />
                {findText && (
                  <button type="button" title="Clear" onClick={() => setFindText("")} className="text-ui-subdued hover:text-white">
                    <X size={14} />
                  </button>
                )}
              </div>
            ) : (
              <button
                type="button"
                title="Find in playlist"
                onClick={() => setFindOpen(true)}
                className="flex h-8 w-8 items-center justify-center rounded-full text-ui-subdued hover:bg-white/10 hover:text-white"
              >
                <Search size={16} />
              </button>
            )}
            <div className="relative">
              <button
                type="button"
                onClick={(event) => {
                  event.stopPropagation();
                  setMoreMenuOpen(false);
                  setSortMenuOpen((open) => !open);
                }}
                className="flex items-center gap-1.5 rounded px-2 py-1 text-sm text-ui-subdued hover:text-white"
              >
                {compact ? "Compact" : "List"}
                {compact ? <Rows3 size={15} /> : <List size={15} />}
              </button>
              {sortMenuOpen && (
                <div onClick={stop} className="absolute right-0 top-9 z-40 w-48 rounded-md bg-[#282828] p-1 shadow-xl">
                  <div className="px-3 pb-1 pt-2 text-[11px] font-bold text-ui-subdued">Sort by</div>
                  {COLLECTION_SORT_OPTIONS.map((option) => (
                    <MenuEntry
                      key={option.id}
                      active={sort === option.id}
                      onClick={() => {
                        setSort(option.id);
                        setSortMenuOpen(false);
                      }}
                    >
                      <span className="flex-1">{option.label}</span>
                      {sort === option.id && <Check size={14} />}
                    </MenuEntry>
                  ))}
                  <div className="my-1 h-px bg-white/10" />
                  <div className="px-3 pb-1 pt-2 text-[11px] font-bold text-ui-subdued">View as</div>
                  {[
                    { label: "Compact", on: true, Icon: Rows3 },
                    { label: "List", on: false, Icon: List },
                  ].map(({ label, on, Icon }) => (
                    <MenuEntry
                      key={label}
                      active={compact === on}
                      onClick={() => {
                        setCompact(on);
                        setSortMenuOpen(false);
                      }}
                    >
                      <Icon size={14} />
                      <span className="flex-1">{label}</span>
                      {compact === on && <Check size={14} />}
                    </MenuEntry>
                  ))}
                </div>
              )}
            </div>
          </div>
        </div>
      </div>

      {allTracks.length > 0 && (
        <TrackTable
          tracks={visible}
          compact={compact}
          currentTrackId={currentTrackId}
          isPlaying={isPlaying}
          downloadProgress={props.downloadProgress}
          playlists={props.playlists}
          onPlay={props.onPlay}
          onTogglePause={props.onTogglePause}
          onToggleLike={props.onToggleLike}
          onDownload={props.onDownload}
          onAddToPlaylist={(playlistId, track) => void props.onAddToPlaylist(playlistId, track)}
          onOpenArtist={props.onOpenArtist}
          onTrackContextMenu={props.onTrackContextMenu}
        />
      )}

      {showAddPanel && playlist && (
        <section className="mx-6 mt-6 border-t border-white/10 pt-6">
          <div className="mb-3 flex items-center justify-between">
            <h3 className="text-xl font-bold">Let's find something for your playlist</h3>
            {allTracks.length > 0 && (
              <button type="button" title="Close" onClick={() => setAddOpen(false)} className="text-ui-subdued hover:text-white">
                <X size={20} />
              </button>
            )}
          </div>
          <div className="flex w-96 max-w-full items-center gap-2 rounded bg-white/10 px-3 py-2">
            <Search size={16} className="text-ui-subdued" />
            <input
              value={addQuery}
              placeholder="Search for songs or artists"
              onChange={(event) => setAddQuery(event.target.value)}
              className="min-w-0 flex-1 bg-transparent text-sm outline-none placeholder:text-ui-subdued"
            />
            {addQuery && (
              <button type="button" title="Clear" onClick={() => setAddQuery("")} className="text-ui-subdued hover:text-white">
                <X size={14} />
              </button>
            )}
          </div>
          {addSearching && <div className="mt-3 text-sm text-ui-subdued">Searching...</div>}
          <div className="mt-3">
            {addResults.map((track, index) => {
              const added = addedIds.has(track.id) || inPlaylist.has(track.id);
              return (
                <div key={`${track.id}-${index}`} className="flex items-center gap-3 rounded-md px-2 py-1.5 hover:bg-white/10">
                  {track.coverUrl ? (
                    <img src={track.coverUrl} alt="" loading="lazy" className="h-10 w-10 rounded object-cover" />
                  ) : (
                    <div className="flex h-10 w-10 items-center justify-center rounded bg-ui-highlight">
                      <Music size={16} className="text-ui-subdued" />
                    </div>
                  )}
                  <div className="min-w-0 flex-1">
                    <button type="button" onClick={() => props.onPlay(track, addResults)} className="block max-w-full truncate text-left text-sm hover:underline">
                      {track.title}
                    </button>
                    <div className="truncate text-xs text-ui-subdued">{track.artist}</div>
                  </div>
                  <button
                    type="button"
                    onClick={() => {
                      if (!added) void addFromSearch(track);
                    }}
                    className={`rounded-full border px-4 py-1 text-xs font-bold ${added ? "border-accent text-accent" : "border-white/40 hover:border-white"}`}
                  >
                    {added ? "Added" : "Add"}
                  </button>
                </div>
              );
            })}
          </div>
        </section>
      )}

      {kind === "playlist" && playlist && findText.trim() === "" && (
        <PlaylistRecommendations
          playlistTracks={allTracks}
          onPlay={props.onPlay}
          onAdd={(track) => void props.onAddToPlaylist(playlist.id, track)}
        />
      )}

      {renameOpen && (
        <div className="fixed inset-0 z-[70] flex items-center justify-center bg-black/70" onClick={() => setRenameOpen(false)}>
          <div role="dialog" aria-label="Edit details" onClick={stop} className="w-[420px] max-w-[90vw] rounded-xl bg-ui-elevated p-6 shadow-2xl">
            <div className="mb-4 flex items-center justify-between">
              <h2 className="text-xl font-bold">Edit details</h2>
              <button type="button" title="Close" onClick={() => setRenameOpen(false)} className="text-ui-subdued hover:text-white">
                <X size={18} />
              </button>
            </div>
            <form
              onSubmit={(event) => {
                event.preventDefault();
                void saveRename();
              }}
            >
              <label className="mb-1 block text-xs font-bold text-ui-subdued" htmlFor="playlist-name">
                Name
              </label>
              <input
                id="playlist-name"
                autoFocus
                value={renameText}
                onChange={(event) => setRenameText(event.target.value)}
                className="w-full rounded bg-white/10 px-3 py-2 text-sm outline-none ring-accent focus:ring-1"
              />
              <div className="mt-4 flex justify-end">
                <button type="submit" className="rounded-full bg-white px-6 py-2 text-sm font-bold text-black hover:scale-105">
                  Save
                </button>
              </div>
            </form>
          </div>
        </div>
      )}
    </div>
  );
}

function MenuEntry({
  onClick,
  children,
  danger,
  active,
}: {
  onClick: () => void;
  children: React.ReactNode;
  danger?: boolean;
  active?: boolean;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      className={`flex w-full items-center gap-2 rounded px-3 py-2 text-left text-sm hover:bg-white/10 ${
        danger ? "text-red-400" : active ? "text-accent" : ""
      }`}
    >
      {children}
    </button>
  );
}
