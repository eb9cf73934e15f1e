import type { MouseEvent } from "react";
import {
  Ban,
  Download,
  Heart,
  Info,
  ListEnd,
  Play,
  Radio,
  Share2,
  Sparkles,
  Trash2,
  UserRound,
} from "lucide-react";
import type { ContextMenuState, Playlist, Track } from "../lib/types";
import { firstArtist, isOffline } from "../lib/format";
import { useMenuPlacement } from "../lib/menu";
import { useDismiss } from "../lib/useDismiss";

interface TrackContextMenuProps {
  menu: ContextMenuState;
  playlists: Playlist[];
  isExcludedFromTaste: boolean;
  onClose: () => void;
  onPlayNow: (track: Track) => void;
  onAddToQueue: (track: Track) => void;
  onStartRadio: (track: Track) => void;
  onGoToArtist: (name: string, coverUrl: string) => void;
  onToggleLike: (track: Track) => void;
  onToggleExcludeTaste: (track: Track) => void;
  onViewCredits: (track: Track) => void;
  onDownload: (track: Track) => void;
  onAddToPlaylist: (playlistId: string, track: Track) => void;
  onRemoveFromPlaylist?: (playlistId: string, trackId: string) => void;
}

export const MENU_WIDTH = 238;

function shareText(track: Track): void {
  try {
    navigator.clipboard?.writeText(`${track.title} — ${track.artist}`).catch(() => undefined);
  } catch {
    // Without a clipboard there is nothing to share to.
  }
}

function Entry({ onClick, children, danger }: { onClick: () => void; children: React.ReactNode; danger?: boolean }) {
  return (
    <button
      type="button"
      role="menuitem"
      onClick={onClick}
      className={`flex w-full items-center gap-2.5 rounded px-3 py-2 text-left text-sm hover:bg-white/10 ${danger ? "text-red-400" : ""}`}
    >
      {children}
    </button>
  );
}

const Separator = () => <div className="my-1 h-px bg-white/10" />;

export default function TrackContextMenu(props: TrackContextMenuProps) {
  const { menu, playlists, onClose } = props;
  const track = menu.track;

  useDismiss(true, onClose);

  const act = (action: () => void) => () => {
    action();
    onClose();
  };

  const placement = useMenuPlacement<HTMLDivElement>(menu.x, menu.y);

  return (
    <div
      ref={placement.ref}
      role="menu"
      data-testid="track-context-menu"
      onClick={(event: MouseEvent) => event.stopPropagation()}
      onContextMenu={(event) => event.preventDefault()}
      style={{ ...placement.style, width: MENU_WIDTH }}
      className="fixed z-50 rounded-md bg-[#282828] p-1 shadow-2xl shadow-black/60"
    >
      <Entry onClick={act(() => props.onPlayNow(track))}>
        <Play size={15} /> Play now
      </Entry>
      <Entry onClick={act(() => props.onAddToQueue(track))}>
        <ListEnd size={15} /> Add to queue
      </Entry>
      <Entry onClick={act(() => props.onStartRadio(track))}>
        <Radio size={15} /> Go to song radio
      </Entry>
      <Entry onClick={act(() => props.onGoToArtist(firstArtist(track.artist), track.coverUrl))}>
        <UserRound size={15} /> Go to artist
      </Entry>
      <Separator />
      <Entry onClick={act(() => props.onToggleLike(track))}>
        {track.isLiked ? (
          <>
            <Heart size={15} fill="currentColor" className="text-accent" /> Remove from Liked Songs
          </>
        ) : (
          <>
            <Heart size={15} /> Save to Liked Songs
          </>
        )}
      </Entry>
      <Entry onClick={act(() => props.onToggleExcludeTaste(track))}>
        {props.isExcludedFromTaste ? (
          <>
            <Sparkles size={15} className="text-accent" /> Include in taste profile
          </>
        ) : (
          <>
            <Ban size={15} /> Exclude from your taste profile
          </>
        )}
      </Entry>
      {!isOffline(track) && (
        <Entry onClick={act(() => props.onDownload(track))}>
          <Download size={15} /> Download for offline
        </Entry>
      )}
      <Separator />
      <Entry onClick={act(() => props.onViewCredits(track))}>
        <Info size={15} /> View credits
      </Entry>
      <Entry onClick={act(() => shareText(track))}>
        <Share2 size={15} /> Share (copy song info)
      </Entry>
      {playlists.length > 0 && (
        <>
          <Separator />
          <div className="px-3 pb-1 pt-1.5 text-[11px] font-bold text-ui-subdued">Add to playlist</div>
          <div className="max-h-28 overflow-y-auto">
            {playlists.map((playlist) => (
              <Entry key={playlist.id} onClick={act(() => props.onAddToPlaylist(playlist.id, track))}>
                <span className="truncate">{playlist.name}</span>
              </Entry>
            ))}
          </div>
        </>
      )}
      {menu.playlistId && props.onRemoveFromPlaylist && (
        <>
          <Separator />
          <Entry danger onClick={act(() => props.onRemoveFromPlaylist!(menu.playlistId!, track.id))}>
            <Trash2 size={15} /> Remove from playlist
          </Entry>
        </>
      )}
    </div>
  );
}
