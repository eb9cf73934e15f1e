import { useState } from "react";
import { Music, User } from "lucide-react";
import type { Track } from "../lib/types";
import { firstArtist } from "../lib/format";
import { upcomingEntries } from "../lib/queue";
import TrackCover from "./TrackCover";

interface NowPlayingPanelProps {
  width: number;
  currentTrack: Track | null;
  queue: Track[];
  smartRadioLabel: string | null;
  onPlayTrack: (track: Track, queue: Track[]) => void;
  onOpenArtist: (name: string, coverUrl: string) => void;
}

function QueueRow({ track, onClick, highlight = false }: { track: Track; onClick?: () => void; highlight?: boolean }) {
  const content = (
    <>
      <TrackCover coverUrl={track.coverUrl} />
      <span className="min-w-0 flex-1 text-left">
        <span className={`block truncate text-sm font-semibold ${highlight ? "text-accent" : "text-white"}`}>{track.title}</span>
        <span className="block truncate text-xs text-ui-subdued">{track.artist}</span>
      </span>
    </>
  );
  if (!onClick) return <div className="flex items-center gap-3 rounded-md p-2">{content}</div>;
  return (
    <button type="button" data-testid="queue-row" onClick={onClick} className="flex w-full items-center gap-3 rounded-md p-2 hover:bg-white/10">
      {content}
    </button>
  );
}

export default function NowPlayingPanel({ width, currentTrack, queue, smartRadioLabel, onPlayTrack, onOpenArtist }: NowPlayingPanelProps) {
  const [tab, setTab] = useState<"now" | "queue">("now");
  const upcoming = upcomingEntries(queue, currentTrack);

  const tabButton = (id: "now" | "queue", label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === id}
      onClick={() => setTab(id)}
      className={`border-b-2 pb-2 text-sm font-bold ${tab === id ? "border-accent text-white" : "border-transparent text-ui-subdued hover:text-white"}`}
    >
      {label}
    </button>
  );

  return (
    <aside data-testid="now-playing-panel" style={{ width }} className="flex shrink-0 flex-col overflow-hidden rounded-lg bg-ui-base">
      <div role="tablist" className="flex gap-5 px-4 pt-4">
        {tabButton("now", "Now Playing")}
        {tabButton("queue", "Queue")}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        {tab === "now" ? (
          currentTrack ? (
            <NowTab
              track={currentTrack}
              next={upcoming[0]}
              onOpenQueue={() => setTab("queue")}
              onPlayNext={() => onPlayTrack(upcoming[0].track, queue)}
              onOpenArtist={onOpenArtist}
            />
          ) : (
            <div className="flex flex-col items-center gap-3 pt-16 text-center">
              <Music size={40} className="text-ui-subdued" />
              <div className="font-bold">Nothing playing</div>
              <p className="text-sm text-ui-subdued">Play a song to see details and what's next in your queue.</p>
            </div>
          )
        ) : (
          <div data-testid="queue-tab">
            {currentTrack && (
              <>
                <h3 className="mb-2 font-bold">Now playing</h3>
                <QueueRow track={currentTrack} highlight />
              </>
            )}
            <h3 className="mb-2 mt-4 font-bold">{smartRadioLabel ?? "Next up"}</h3>
            {upcoming.length === 0 ? (
              <p className="text-sm text-ui-subdued">Queue is empty.</p>
            ) : (
              upcoming.map(({ track, position }) => (
                <QueueRow key={`${track.id}:${position}`} track={track} onClick={() => onPlayTrack(track, queue)} />
              ))
            )}
          </div>
        )}
      </div>
    </aside>
  );
}

function NowTab(props: {
  track: Track;
  next?: { track: Track; position: number };
  onOpenQueue: () => void;
  onPlayNext: () => void;
  onOpenArtist: (name: string, coverUrl: string) => void;
}) {
  const { track } = props;
  const artist = firstArtist(track.artist);
  const openArtist = () => props.onOpenArtist(artist, track.coverUrl);
  return (
    <div className="space-y-4">
      {track.coverUrl ? (
        <img src={track.coverUrl} alt="" className="aspect-square w-full rounded-lg object-cover shadow-xl" />
      ) : (
        <div className="flex aspect-square w-full items-center justify-center rounded-lg bg-ui-highlight">
          <Music size={64} className="text-ui-subdued" />
        </div>
      )}
      <div>
        <div className="text-2xl font-extrabold leading-tight">{track.title}</div>
        <button type="button" onClick={openArtist} className="text-sm text-ui-subdued hover:text-white hover:underline">
          {track.artist}
        </button>
      </div>
      <div className="rounded-lg bg-ui-highlight p-4">
        <div className="mb-3 text-sm font-bold">About the artist</div>
        <div className="flex items-center gap-3">
          {track.coverUrl ? (
            <img src={track.coverUrl} alt="" className="h-12 w-12 rounded-full object-cover" />
          ) : (
            <span className="flex h-12 w-12 items-center justify-center rounded-full bg-ui-elevated">
              <User size={20} className="text-ui-subdued" />
            </span>
          )}
          <div className="min-w-0 flex-1">
            <div className="truncate font-bold">{artist}</div>
            <div className="truncate text-xs text-ui-subdued">{track.album || "Artist"}</div>
          </div>
          <button type="button" onClick={openArtist} className="rounded-full border border-white/30 px-3 py-1 text-xs font-bold hover:border-white">
            View
          </button>
        </div>
      </div>
      <div className="rounded-lg bg-ui-highlight p-4">
        <div className="mb-3 text-sm font-bold">Credits</div>
        <div className="text-sm">{track.artist}</div>
        <div className="mb-2 text-xs text-ui-subdued">Main Artist</div>
        {track.album && (
          <>
            <div className="text-sm">{track.album}</div>
            <div className="text-xs text-ui-subdued">Album</div>
          </>
        )}
      </div>
      {props.next && (
        <div className="rounded-lg bg-ui-highlight p-4">
          <div className="mb-2 flex items-center justify-between">
            <span className="text-sm font-bold">Next in queue</span>
            <button type="button" onClick={props.onOpenQueue} className="text-xs font-bold text-ui-subdued hover:text-white hover:underline">
              Open queue
            </button>
          </div>
          <QueueRow track={props.next.track} onClick={props.onPlayNext} />
        </div>
      )}
    </div>
  );
}
