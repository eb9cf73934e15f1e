import { useCallback, useEffect, useLayoutEffect, useRef, useState, type FormEvent, type ReactNode, type RefObject } from "react";
import {
  ChevronLeft,
  ChevronRight,
  Compass,
  Download,
  Heart,
  Home,
  Minus,
  Music,
  Play,
  Search,
  Square,
  User,
  X,
} from "lucide-react";
import type { Track, UserProfile } from "../lib/types";
import { closeWindow, isShell, minimizeWindow, searchMusic, toggleMaximizeWindow } from "../lib/shell";
import { OPEN_AUDIO_EVENT } from "./PlayerBar";
import { pressable } from "../lib/pressable";
import AppLogo from "./AppLogo";
import MenuEntry from "./MenuEntry";

export const QUICK_SEARCH_DELAY_MS = 260;
export const QUICK_SEARCH_MIN_CHARS = 2;
export const QUICK_RESULT_LIMIT = 6;
/** The shell moves the window from presses on elements carrying this attribute. */
export const DRAG_REGION_ATTRIBUTE = "data-morvanta-drag-region";
const dragRegion = { [DRAG_REGION_ATTRIBUTE]: "" };

export interface TopBarProps {
  searchQuery: string;
  searchInputRef: RefObject<HTMLInputElement>;
  onSearchChange: (text: string) => void;
  onSearchSubmit: () => void;
  onGoHome: () => void;
  onGoBrowse: () => void;
  onBack: () => void;
  onForward: () => void;
  canBack: boolean;
  canForward: boolean;
  onOpenWrapped: () => void;
  onImportLocal: () => void;
  onOpenSpotifyImport: () => void;
  onOpenShortcuts: () => void;
  activeProfile: UserProfile;
  isSignedIn: boolean;
  /** The account dialog; without it the bar offers no sign-in. */
  onOpenProfile?: () => void;
  isHome: boolean;
  isBrowse: boolean;
  onQuickPlay: (track: Track, tracks: Track[]) => void;
  onQuickToggleLike?: (track: Track) => void;
  pendingUpdateVersion?: string;
  updatingProgress: number | null;
  onInstallUpdate?: () => void;
}

/** Quick results for the search text: searched 260 ms after the last change, only the latest applied. */
function useQuickResults(text: string, open: boolean) {
  const [results, setResults] = useState<Track[]>([]);
  const [searching, setSearching] = useState(false);
  const request = useRef(0);

  useEffect(() => {
    const trimmed = text.trim();
    const id = ++request.current;
    if (trimmed === "") setResults([]);
    if (!open || trimmed.length < QUICK_SEARCH_MIN_CHARS || !isShell) {
      setSearching(false);
      return;
    }
    setSearching(true);
    const timer = window.setTimeout(() => {
      searchMusic(trimmed).then(
        (tracks) => {
          if (id === request.current) setResults(tracks.slice(0, QUICK_RESULT_LIMIT));
        },
        () => undefined,
      ).finally(() => {
        if (id === request.current) setSearching(false);
      });
    }, QUICK_SEARCH_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [text, open]);

  return { results, setResults, searching };
}

/** The narrowest the centre may get while it is kept on the window's centre. */
const MIN_CENTRED_PX = 320;

/**
 * The bar's three columns. The outer groups keep their own width (they never wrap) and both
 * outer columns are as wide as the wider group, so the centre stays on the window's centre
 * whatever the right group holds (the update button comes and goes). Only when that would leave
 * the centre less than MIN_CENTRED_PX does each outer column take just its own group's width.
 */
function useBarColumns(bar: RefObject<HTMLElement>, left: RefObject<HTMLElement>, right: RefObject<HTMLElement>): string {
  const [sides, setSides] = useState<[number, number]>([0, 0]);
  useLayoutEffect(() => {
    const [barElement, leftElement, rightElement] = [bar.current, left.current, right.current];
    if (!barElement || !leftElement || !rightElement || typeof ResizeObserver === "undefined") return;
    const measure = () => {
      const style = getComputedStyle(barElement);
      const inner =
        barElement.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 2 * parseFloat(style.columnGap || "0");
      const [l, r] = [leftElement.offsetWidth, rightElement.offsetWidth];
      const side = Math.max(l, r);
      const next: [number, number] = inner - 2 * side >= MIN_CENTRED_PX ? [side, side] : [l, r];
      setSides((current) => (current[0] === next[0] && current[1] === next[1] ? current : next));
    };
    const observer = new ResizeObserver(measure);
    [barElement, leftElement, rightElement].forEach((element) => observer.observe(element));
    return () => observer.disconnect();
  }, [bar, left, right]);
  return `minmax(${sides[0]}px,1fr) minmax(0,540px) minmax(${sides[1]}px,1fr)`;
}

function BarButton(props: { title: string; onClick: () => void; disabled?: boolean; className?: string; children: ReactNode }) {
  return (
    <button
      type="button"
      title={props.title}
      aria-label={props.title}
      disabled={props.disabled}
      onClick={props.onClick}
      className={`flex items-center justify-center ${props.className ?? ""}`}
    >
      {props.children}
    </button>
  );
}

export default function TopBar(props: TopBarProps) {
  const { searchQuery, isSignedIn, activeProfile, onOpenProfile } = props;
  const [quickOpen, setQuickOpen] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const formRef = useRef<HTMLFormElement>(null);
  const userAreaRef = useRef<HTMLDivElement>(null);
  const barRef = useRef<HTMLElement>(null);
  const leftRef = useRef<HTMLDivElement>(null);
  const rightRef = useRef<HTMLDivElement>(null);
  const columns = useBarColumns(barRef, leftRef, rightRef);
  const quick = useQuickResults(searchQuery, quickOpen);
  const trimmed = searchQuery.trim();

  useEffect(() => {
    if (!quickOpen && !menuOpen) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (!formRef.current?.contains(target)) setQuickOpen(false);
      if (!userAreaRef.current?.contains(target)) setMenuOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      setQuickOpen(false);
      setMenuOpen(false);
    };
    window.addEventListener("mousedown", onPress);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("mousedown", onPress);
      window.removeEventListener("keydown", onKey);
    };
  }, [quickOpen, menuOpen]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    setQuickOpen(false);
    props.onSearchSubmit();
  };

  const menuAction = useCallback((action: () => void) => () => {
    setMenuOpen(false);
    action();
  }, []);

  const showUpdate = props.pendingUpdateVersion !== undefined && props.onInstallUpdate !== undefined;
  const updating = props.updatingProgress !== null;
  const year = new Date().getFullYear();

  return (
    <header
      ref={barRef}
      {...dragRegion}
      data-testid="top-bar"
      style={{ gridTemplateColumns: columns }}
      className="grid h-16 shrink-0 select-none items-center gap-4 bg-black px-4"
    >
      <div ref={leftRef} {...dragRegion} className="flex w-max items-center gap-2 justify-self-start">
        <BarButton
          title="Morvanta"
          onClick={props.onGoHome}
          className="mr-2 h-8 w-8 rounded-full bg-accent transition-colors duration-500"
        >
          <AppLogo />
        </BarButton>
        <BarButton
          title="Go back"
          onClick={props.onBack}
          disabled={!props.canBack}
          className="h-8 w-8 rounded-full bg-black/60 text-white hover:bg-white/10 disabled:opacity-30"
        >
          <ChevronLeft size={20} />
        </BarButton>
        <BarButton
          title="Go forward"
          onClick={props.onForward}
          disabled={!props.canForward}
          className="h-8 w-8 rounded-full bg-black/60 text-white hover:bg-white/10 disabled:opacity-30"
        >
          <ChevronRight size={20} />
        </BarButton>
      </div>

      <div data-testid="top-bar-centre" className="flex min-w-0 items-center gap-2">
        <BarButton
          title="Home"
          onClick={props.onGoHome}
          className={`h-12 w-12 shrink-0 rounded-full bg-ui-highlight hover:scale-105 ${props.isHome ? "text-white" : "text-ui-subdued hover:text-white"}`}
        >
          <Home size={22} fill={props.isHome ? "currentColor" : "none"} />
        </BarButton>
        <form ref={formRef} role="search" onSubmit={submit} className="group relative min-w-0 flex-1 [container-type:inline-size]">
          <div className="flex h-12 items-center rounded-full bg-ui-highlight pl-3 pr-2 ring-white/80 focus-within:ring-2 hover:bg-[#2a2a2a]">
            <Search size={20} className="shrink-0 text-ui-subdued" />
            <input
              ref={props.searchInputRef}
              value={searchQuery}
              placeholder="What do you want to play?"
              onFocus={() => setQuickOpen(true)}
              onChange={(event) => {
                setQuickOpen(true);
                props.onSearchChange(event.target.value);
              }}
              className="min-w-0 flex-1 bg-transparent px-3 text-sm text-white placeholder:text-ui-subdued focus:outline-none"
            />
            {searchQuery !== "" ? (
              <BarButton title="Clear search" onClick={() => props.onSearchChange("")} className="h-7 w-7 text-ui-subdued hover:text-white">
                <X size={16} />
              </BarButton>
            ) : (
              // The whole placeholder and the hint need a box about 360 pixels wide: a narrower box
              // leaves the hint out rather than cut the placeholder.
              <span
                data-testid="search-keys-hint"
                className="mr-1 hidden gap-1 text-[11px] text-ui-subdued opacity-0 group-hover:opacity-100 sm:[@container(min-width:360px)]:flex"
              >
                <kbd className="rounded border border-white/20 px-1">Ctrl</kbd>
                <kbd className="rounded border border-white/20 px-1">K</kbd>
              </span>
            )}
            <span className="mx-1 h-6 w-px bg-white/20" />
            <BarButton
              title="Browse"
              onClick={props.onGoBrowse}
              className={`h-8 w-8 rounded-full ${props.isBrowse ? "text-white" : "text-ui-subdued hover:text-white"}`}
            >
              <Compass size={20} />
            </BarButton>
          </div>
          {quickOpen && trimmed.length >= QUICK_SEARCH_MIN_CHARS && (
            <div
              data-testid="quick-results"
              style={{ animation: "fadeIn 140ms var(--ease-std)" }}
              className="absolute left-0 right-0 top-14 z-[60] overflow-hidden rounded-lg bg-[#282828] py-2 shadow-2xl"
            >
              <div className="flex items-center justify-between px-4 pb-2 text-xs font-bold text-ui-subdued">
                <span>Quick results</span>
                {quick.searching && <span>Searching...</span>}
              </div>
              {quick.results.length === 0 && !quick.searching ? (
                <div className="px-4 py-2 text-sm text-ui-subdued">Press Enter to search “{trimmed}”</div>
              ) : (
                <ul className="max-h-[300px] overflow-y-auto">
                  {quick.results.map((track, index) => (
                    <li key={`${track.id}:${index}`}>
                      <div
                        {...pressable(() => {
                          setQuickOpen(false);
                          props.onQuickPlay(track, quick.results);
                        })}
                        data-testid="quick-result"
                        className="group/row flex cursor-pointer items-center gap-3 px-4 py-2 hover:bg-white/10"
                      >
                        <span className="relative h-10 w-10 shrink-0 overflow-hidden rounded bg-ui-highlight">
                          {track.coverUrl ? (
                            <img src={track.coverUrl} alt="" className="h-full w-full object-cover" />
                          ) : (
                            <Music size={16} className="m-3 text-ui-subdued" />
                          )}
                          <span className="absolute inset-0 hidden items-center justify-center bg-black/50 group-hover/row:flex">
                            <Play size={14} fill="white" />
                          </span>
                        </span>
                        <span className="min-w-0 flex-1">
                          <span className="block truncate text-sm text-white">{track.title}</span>
                          <span className="block truncate text-xs text-ui-subdued">Song • {track.artist}</span>
                        </span>
                        {props.onQuickToggleLike && (
                          <span onClick={(event) => event.stopPropagation()}>
                          <BarButton
                            title={track.isLiked ? "Liked" : "Save to Liked Songs"}
                            onClick={() => {
                              props.onQuickToggleLike?.(track);
                              quick.setResults((list) => list.map((t, i) => (i === index ? { ...t, isLiked: !t.isLiked } : t)));
                            }}
                            className={`h-8 w-8 ${track.isLiked ? "text-accent" : "text-ui-subdued hover:text-white"}`}
                          >
                            <Heart size={16} fill={track.isLiked ? "currentColor" : "none"} />
                          </BarButton>
                          </span>
                        )}
                      </div>
                    </li>
                  ))}
                </ul>
              )}
              <button type="submit" className="mt-1 w-full border-t border-white/10 px-4 pt-2 text-left text-sm font-semibold text-white hover:underline">
                See all results for “{trimmed}”
              </button>
            </div>
          )}
        </form>
      </div>

      <div ref={rightRef} className="flex w-max items-center gap-2 whitespace-nowrap justify-self-end">
        {showUpdate && (
          <button
            type="button"
            title={`Update to v${props.pendingUpdateVersion}`}
            disabled={updating}
            onClick={props.onInstallUpdate}
            className="flex h-8 items-center gap-1.5 rounded-full bg-white/10 px-3 text-xs font-bold text-white hover:bg-white/20 disabled:opacity-80"
          >
            <Download size={14} color="#3d91f4" />
            {updating ? `Updating ${props.updatingProgress}%` : `Update v${props.pendingUpdateVersion}`}
          </button>
        )}
        <div ref={userAreaRef} className="relative flex items-center gap-2">
          {!isSignedIn && onOpenProfile && (
            <button
              type="button"
              onClick={onOpenProfile}
              className="h-8 rounded-full bg-white px-4 text-sm font-bold text-black hover:scale-105"
            >
              Log in
            </button>
          )}
          <BarButton
            title={isSignedIn ? activeProfile.name : "Menu"}
            onClick={() => setMenuOpen((open) => !open)}
            className="h-8 w-8 rounded-full text-sm font-bold text-black"
          >
            {isSignedIn ? (
              <span
                style={{ backgroundColor: activeProfile.avatarColor }}
                className="flex h-8 w-8 items-center justify-center rounded-full"
              >
                {activeProfile.name.charAt(0).toUpperCase()}
              </span>
            ) : (
              <span className="flex h-8 w-8 items-center justify-center rounded-full bg-[#2a2a2a] text-white">
                <User size={16} />
              </span>
            )}
          </BarButton>
          {menuOpen && (
            <div
              role="menu"
              data-testid="user-menu"
              style={{ animation: "fadeIn 120ms var(--ease-std)" }}
              className="absolute right-0 top-10 z-[60] w-56 rounded-md bg-[#282828] p-1 text-sm shadow-2xl"
            >
              {onOpenProfile && (
                <MenuEntry onClick={menuAction(onOpenProfile)}>{isSignedIn ? "Account & Profile" : "Log in / Sync"}</MenuEntry>
              )}
              <MenuEntry onClick={menuAction(props.onOpenWrapped)}>{`Your Wrapped ${year}`}</MenuEntry>
              <hr className="my-1 border-white/10" />
              <MenuEntry onClick={menuAction(props.onOpenSpotifyImport)}>Import from Spotify</MenuEntry>
              <MenuEntry onClick={menuAction(props.onImportLocal)}>Local Files</MenuEntry>
              <MenuEntry onClick={menuAction(() => window.dispatchEvent(new Event(OPEN_AUDIO_EVENT)))}>Audio &amp; Equalizer</MenuEntry>
              <hr className="my-1 border-white/10" />
              <MenuEntry onClick={menuAction(props.onOpenShortcuts)} hint="Ctrl+/">
                Keyboard shortcuts
              </MenuEntry>
            </div>
          )}
        </div>
        <span className="mx-1 h-6 w-px bg-white/15" />
        <BarButton title="Minimize" onClick={() => void minimizeWindow()} className="h-8 w-8 rounded text-ui-subdued hover:bg-white/10 hover:text-white">
          <Minus size={16} />
        </BarButton>
        <BarButton
          title="Maximize"
          onClick={() => void toggleMaximizeWindow()}
          className="h-8 w-8 rounded text-ui-subdued hover:bg-white/10 hover:text-white"
        >
          <Square size={13} />
        </BarButton>
        <BarButton title="Close" onClick={() => void closeWindow()} className="h-8 w-8 rounded text-ui-subdued hover:bg-red-600 hover:text-white">
          <X size={16} />
        </BarButton>
      </div>
    </header>
  );
}
