import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import {
  ArrowLeft,
  ArrowRight,
  ArrowUpDown,
  Check,
  Grid2x2,
  Grid3x3,
  Library,
  List,
  ListMusic,
  PanelLeftOpen,
  Pin,
  Play,
  Plus,
  Rows3,
  Search,
  X,
} from "lucide-react";
import type { Playlist, View } from "../lib/types";
import {
  DEFAULT_LIBRARY_PINS,
  DEFAULT_LIBRARY_SORT,
  DEFAULT_LIBRARY_VIEW,
  LIBRARY_FILTERS,
  LIBRARY_SORT_OPTIONS,
  LIBRARY_STORAGE_KEYS,
  LIBRARY_VIEW_MODES,
  buildLibraryItems,
  isItemActive,
  shownLibraryItems,
  togglePin,
  type LibraryFilter,
  type LibraryItem,
  type LibraryViewMode,
} from "../lib/library";
import { readStoredJson, writeStoredJson } from "../lib/storage";
import { useDismiss } from "../lib/useDismiss";
import LibraryItemMenu from "./LibraryItemMenu";
import LibraryItemArt from "./LibraryItemArt";

export const TOGGLE_LIBRARY_EVENT = "morvanta:toggle-library";
export const NEW_PLAYLIST_EVENT = "morvanta:new-playlist";

const VIEW_MODE_ICONS: Record<LibraryViewMode, typeof List> = {
  compact: Rows3,
  list: List,
  "compact-grid": Grid3x3,
  grid: Grid2x2,
};

interface LibrarySidebarProps {
  width: number;
  activeView: View;
  onSelectView: (view: View) => void;
  playlists: Playlist[];
  onCreatePlaylist: (name: string) => void;
  onOpenSpotifyImport: () => void;
  likedCount: number;
  downloadedCount: number;
  losslessCount: number;
}

type HeaderMenu = "create" | "sort" | null;
interface ItemMenu {
  x: number;
  y: number;
  item: LibraryItem;
}

const stop = (event: MouseEvent) => event.stopPropagation();

function usePersisted<T>(key: string, fallback: T) {
  const [value, setValue] = useState<T>(() => readStoredJson<T>(key, fallback));
  useEffect(() => writeStoredJson(key, value), [key, value]);
  return [value, setValue] as const;
}

export default function LibrarySidebar(props: LibrarySidebarProps) {
  const { width, activeView, onSelectView, playlists } = props;
  const [sort, setSort] = usePersisted<string>(LIBRARY_STORAGE_KEYS.sort, DEFAULT_LIBRARY_SORT);
  const [viewMode, setViewMode] = usePersisted<string>(LIBRARY_STORAGE_KEYS.view, DEFAULT_LIBRARY_VIEW);
  const [pins, setPins] = usePersisted<string[]>(LIBRARY_STORAGE_KEYS.pins, DEFAULT_LIBRARY_PINS);
  const [collapsed, setCollapsed] = useState(false);
  const [expanded, setExpanded] = useState(false);
  const [scrolled, setScrolled] = useState(false);
  const [newPlaylistShown, setNewPlaylistShown] = useState(false);
  const [newPlaylistName, setNewPlaylistName] = useState("");
  const [filter, setFilter] = useState<LibraryFilter>("all");
  const [searchOpen, setSearchOpen] = useState(false);
  const [search, setSearch] = useState("");
  const [headerMenu, setHeaderMenu] = useState<HeaderMenu>(null);
  const [itemMenu, setItemMenu] = useState<ItemMenu | null>(null);
  const newPlaylistInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    const toggle = () => setCollapsed((c) => !c);
    const showNewPlaylist = () => {
      setCollapsed(false);
      setNewPlaylistShown(true);
    };
    window.addEventListener(TOGGLE_LIBRARY_EVENT, toggle);
    window.addEventListener(NEW_PLAYLIST_EVENT, showNewPlaylist);
    return () => {
      window.removeEventListener(TOGGLE_LIBRARY_EVENT, toggle);
      window.removeEventListener(NEW_PLAYLIST_EVENT, showNewPlaylist);
    };
  }, []);

  useEffect(() => {
    if (newPlaylistShown && !collapsed) newPlaylistInput.current?.focus();
  }, [newPlaylistShown, collapsed]);

  const closeMenus = useCallback(() => {
    setHeaderMenu(null);
    setItemMenu(null);
  }, []);
  useDismiss(headerMenu !== null || itemMenu !== null, closeMenus);

  const items = useMemo(
    () =>
      buildLibraryItems(playlists, {
        likedCount: props.likedCount,
        downloadedCount: props.downloadedCount,
        losslessCount: props.losslessCount,
      }),
    [playlists, props.likedCount, props.downloadedCount, props.losslessCount],
  );
  const shown = useMemo(() => shownLibraryItems(items, filter, search, sort, pins), [items, filter, search, sort, pins]);

  const panelWidth = collapsed ? 72 : expanded ? Math.max(width, 460) : width;
  const sortLabel = LIBRARY_SORT_OPTIONS.find((o) => o.id === sort)?.label ?? LIBRARY_SORT_OPTIONS[0].label;
  const mode = (collapsed ? "collapsed" : viewMode) as LibraryViewMode | "collapsed";

  const toggleHeaderMenu = (menu: Exclude<HeaderMenu, null>) => (event: MouseEvent) => {
    event.stopPropagation();
    setItemMenu(null);
    setHeaderMenu((open) => (open === menu ? null : menu));
  };

  const openItemMenu = (event: MouseEvent, item: LibraryItem) => {
    event.preventDefault();
    setHeaderMenu(null);
    setItemMenu({ x: event.clientX, y: event.clientY, item });
  };

  const submitNewPlaylist = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      const name = newPlaylistName.trim();
      if (!name) return;
      props.onCreatePlaylist(name);
      setNewPlaylistName("");
      setNewPlaylistShown(false);
    } else if (event.key === "Escape") {
      setNewPlaylistShown(false);
    }
  };

  const pinned = (item: LibraryItem) => pins.includes(item.key);
  const pinIcon = (item: LibraryItem) =>
    pinned(item) ? <Pin size={11} fill="currentColor" className="shrink-0 text-accent" /> : null;

  const renderItem = (item: LibraryItem) => {
    const active = isItemActive(item, activeView);
    const common = {
      title: item.title,
      onClick: () => onSelectView(item.view),
      onContextMenu: (event: MouseEvent) => openItemMenu(event, item),
      "data-testid": `library-item-${item.key}`,
    };
    const titleClass = `truncate text-sm font-semibold ${active ? "text-accent" : "text-white"}`;
    const rowClass = `flex w-full items-center gap-3 rounded-md p-2 text-left ${active ? "bg-white/10" : "hover:bg-white/5"}`;
    if (mode === "collapsed") {
      return (
        <button type="button" key={item.key} {...common} className={`${rowClass} justify-center`}>
          <LibraryItemArt item={item} size={48} />
        </button>
      );
    }
    if (mode === "compact") {
      return (
        <button type="button" key={item.key} {...common} className={`${rowClass} py-1.5`}>
          {pinIcon(item)}
          <span className={titleClass}>{item.title}</span>
          <span className="shrink-0 text-xs text-ui-subdued">• {item.subtitle.split("•")[0].trim()}</span>
        </button>
      );
    }
    if (mode === "grid" || mode === "compact-grid") {
      return (
        <button type="button" key={item.key} {...common} className={`flex flex-col gap-1.5 rounded-md p-2 text-left ${active ? "bg-white/10" : "hover:bg-white/5"}`}>
          <LibraryItemArt item={item} />
          {mode === "grid" && (
            <>
              <span className={`flex items-center gap-1 ${titleClass}`}>
                {pinIcon(item)}
                <span className="truncate">{item.title}</span>
              </span>
              <span className="truncate text-xs text-ui-subdued">{item.subtitle}</span>
            </>
          )}
        </button>
      );
    }
    return (
      <button type="button" key={item.key} {...common} className={`group ${rowClass}`}>
        <div className="relative">
          <LibraryItemArt item={item} size={48} />
          <div className="absolute inset-0 hidden items-center justify-center rounded-md bg-black/50 group-hover:flex">
            <Play size={18} fill="white" className="text-white" />
          </div>
        </div>
        <div className="min-w-0">
          <div className={titleClass}>{item.title}</div>
          <div className="flex items-center gap-1 truncate text-xs text-ui-subdued">
            {pinIcon(item)}
            <span className="truncate">{item.subtitle}</span>
          </div>
        </div>
      </button>
    );
  };

  return (
    <aside
      data-testid="library-sidebar"
      style={{ width: panelWidth, transition: "width 200ms" }}
      className="flex h-full shrink-0 flex-col overflow-hidden rounded-lg bg-ui-base"
    >
      <div className={`flex items-center gap-1 px-2 pt-3 ${collapsed ? "justify-center" : "justify-between"}`}>
        <button
          type="button"
          title={collapsed ? "Open Your Library (Alt+Shift+L)" : "Collapse Your Library (Alt+Shift+L)"}
          onClick={() => setCollapsed((c) => !c)}
          className="flex min-w-0 items-center gap-1.5 whitespace-nowrap rounded-md px-1 py-1.5 text-[15px] font-bold text-ui-subdued hover:text-white"
        >
          {collapsed ? <PanelLeftOpen size={22} /> : <Library size={20} className="shrink-0" />}
          {!collapsed && <span className="truncate">Your Library</span>}
        </button>
        {!collapsed && (
          <div className="relative flex shrink-0 items-center gap-1">
            <button
              type="button"
              title="Create"
              onClick={toggleHeaderMenu("create")}
              className="flex items-center gap-1 whitespace-nowrap rounded-full bg-white/10 px-2 py-1.5 text-sm font-semibold hover:bg-white/20"
            >
              <Plus size={16} />
              {width > 240 && <span>Create</span>}
            </button>
            <button
              type="button"
              title={expanded ? "Show less" : "Show more"}
              onClick={() => setExpanded((e) => !e)}
              className="flex h-7 w-7 items-center justify-center rounded-full text-ui-subdued hover:bg-white/10 hover:text-white"
            >
              {expanded ? <ArrowLeft size={16} /> : <ArrowRight size={16} />}
            </button>
            {headerMenu === "create" && (
              <div onClick={stop} className="absolute right-0 top-10 z-40 w-56 rounded-md bg-[#282828] p-1 shadow-xl">
                <button
                  type="button"
                  onClick={() => {
                    setHeaderMenu(null);
                    setNewPlaylistShown(true);
                  }}
                  className="flex w-full items-center justify-between rounded px-3 py-2 text-left text-sm hover:bg-white/10"
                >
                  <span className="flex items-center gap-2">
                    <ListMusic size={16} />
                    Playlist
                  </span>
                  <span className="text-[11px] text-ui-subdued">Alt+Shift+P</span>
                </button>
                <button
                  type="button"
                  onClick={() => {
                    setHeaderMenu(null);
                    props.onOpenSpotifyImport();
                  }}
                  className="flex w-full items-center gap-2 rounded px-3 py-2 text-left text-sm hover:bg-white/10"
                >
                  <Plus size={16} />
                  Import from Spotify
                </button>
              </div>
            )}
          </div>
        )}
      </div>

      {!collapsed && (
        <>
          <div className="flex flex-wrap items-center gap-2 px-4 pt-3">
            {filter !== "all" && (
              <button
                type="button"
                title="Clear filters"
                onClick={() => setFilter("all")}
                className="flex h-8 w-8 items-center justify-center rounded-full bg-white/10 hover:bg-white/20"
              >
                <X size={14} />
              </button>
            )}
            {LIBRARY_FILTERS.filter((f) => filter === "all" || filter === f.id).map((f) => (
              <button
                key={f.id}
                type="button"
                onClick={() => setFilter(filter === f.id ? "all" : f.id)}
                className={`rounded-full px-3 py-1.5 text-sm ${filter === f.id ? "bg-white text-black" : "bg-white/10 hover:bg-white/20"}`}
              >
                {f.label}
              </button>
            ))}
          </div>

          <div className="relative flex items-center justify-between gap-2 px-3 pt-2">
            {searchOpen ? (
              <div className="flex flex-1 items-center gap-1.5 rounded bg-white/10 px-2 py-1.5">
                <Search size={14} className="shrink-0 text-ui-subdued" />
                <input
                  autoFocus
                  value={search}
                  placeholder="Search in Your Library"
                  onChange={(event) => setSearch(event.target.value)}
                  onBlur={() => {
                    if (!search) setSearchOpen(false);
                  }}
                  className="min-w-0 flex-1 bg-transparent text-sm outline-none placeholder:text-ui-subdued"
                />
                {search && (
                  <button type="button" title="Clear search" onClick={() => setSearch("")} className="text-ui-subdued hover:text-white">
                    <X size={14} />
                  </button>
                )}
              </div>
            ) : (
              <button
                type="button"
                title="Search in Your Library"
                onClick={() => setSearchOpen(true)}
                className="flex h-8 w-8 items-center justify-center rounded-full text-ui-subdued hover:bg-white/10 hover:text-white"
              >
                <Search size={16} />
              </button>
            )}
            <button
              type="button"
              title="Sort and view"
              onClick={toggleHeaderMenu("sort")}
              className="flex shrink-0 items-center gap-1.5 rounded px-2 py-1 text-sm text-ui-subdued hover:text-white"
            >
              {!searchOpen && <span>{sortLabel}</span>}
              <ArrowUpDown size={14} />
            </button>
            {headerMenu === "sort" && (
              <div onClick={stop} className="absolute right-3 top-11 z-40 w-52 rounded-md bg-[#282828] p-1 shadow-xl">
                <div className="px-3 pb-1 pt-2 text-[11px] font-bold text-ui-subdued">Sort by</div>
                {LIBRARY_SORT_OPTIONS.map((option) => (
                  <button
                    key={option.id}
                    type="button"
                    onClick={() => {
                      setSort(option.id);
                      setHeaderMenu(null);
                    }}
                    className={`flex w-full items-center justify-between rounded px-3 py-2 text-left text-sm hover:bg-white/10 ${
                      sort === option.id ? "text-accent" : ""
                    }`}
                  >
                    {option.label}
                    {sort === option.id && <Check size={14} />}
                  </button>
                ))}
                <div className="my-1 h-px bg-white/10" />
                <div className="px-3 pb-1 pt-2 text-[11px] font-bold text-ui-subdued">View as</div>
                {LIBRARY_VIEW_MODES.map((option) => {
                  const Icon = VIEW_MODE_ICONS[option.id];
                  return (
                    <button
                      key={option.id}
                      type="button"
                      onClick={() => {
                        setViewMode(option.id);
                        setHeaderMenu(null);
                      }}
                      className={`flex w-full items-center justify-between rounded px-3 py-2 text-left text-sm hover:bg-white/10 ${
                        viewMode === option.id ? "text-accent" : ""
                      }`}
                    >
                      <span className="flex items-center gap-2">
                        <Icon size={14} />
                        {option.label}
                      </span>
                      {viewMode === option.id && <Check size={14} />}
                    </button>
                  );
                })}
              </div>
            )}
          </div>

          {newPlaylistShown && (
            <div className="px-3 pt-2">
              <input
                ref={newPlaylistInput}
                value={newPlaylistName}
                placeholder="New playlist name..."
                onChange={(event) => setNewPlaylistName(event.target.value)}
                onKeyDown={submitNewPlaylist}
                onBlur={() => {
                  if (!newPlaylistName) setNewPlaylistShown(false);
                }}
                className="w-full rounded bg-white/10 px-3 py-2 text-sm outline-none ring-accent placeholder:text-ui-subdued focus:ring-1"
              />
            </div>
          )}
        </>
      )}

      <div
        onScroll={(event) => setScrolled(event.currentTarget.scrollTop > 4)}
        className={`mt-2 flex-1 overflow-y-auto px-2 pb-2 ${scrolled ? "shadow-[inset_0_8px_8px_-8px_rgba(0,0,0,0.9)]" : ""}`}
      >
        {!collapsed && playlists.length === 0 && filter === "all" && search === "" && (
          <div className="m-2 rounded-lg bg-ui-highlight p-4">
            <div className="font-bold">Create your first playlist</div>
            <div className="mt-1 text-sm text-ui-subdued">
              It's easy, we'll help you — or import an existing playlist from Spotify.
            </div>
            <div className="mt-3 flex flex-wrap gap-2">
              <button
                type="button"
                onClick={() => setNewPlaylistShown(true)}
                className="whitespace-nowrap rounded-full bg-white px-4 py-1.5 text-sm font-bold text-black hover:scale-105"
              >
                Create playlist
              </button>
              <button
                type="button"
                onClick={props.onOpenSpotifyImport}
                className="whitespace-nowrap rounded-full border border-white/30 px-4 py-1.5 text-sm font-bold hover:border-white"
              >
                Import Spotify
              </button>
            </div>
          </div>
        )}
        {!collapsed && shown.length === 0 ? (
          <div className="px-3 py-6 text-center text-sm text-ui-subdued">
            {search !== "" ? `No results for “${search}”` : "Nothing here yet"}
          </div>
        ) : (
          <div
            className={
              mode === "grid" ? "grid grid-cols-2 gap-1" : mode === "compact-grid" ? "grid grid-cols-3 gap-1" : "flex flex-col"
            }
          >
            {shown.map(renderItem)}
          </div>
        )}
      </div>

      {itemMenu && (
        <LibraryItemMenu
          x={itemMenu.x}
          y={itemMenu.y}
          pinned={pinned(itemMenu.item)}
          onTogglePin={() => {
            setPins((current) => togglePin(current, itemMenu.item.key));
            setItemMenu(null);
          }}
          onOpen={() => {
            onSelectView(itemMenu.item.view);
            setItemMenu(null);
          }}
        />
      )}
    </aside>
  );
}
