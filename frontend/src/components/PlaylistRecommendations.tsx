import { useCallback, useEffect, useRef, useState } from "react";
import { Check, Plus, RefreshCw } from "lucide-react";
import type { Track } from "../lib/types";
import { formatDuration } from "../lib/format";
import { getSmartRadio, isShell } from "../lib/shell";
import TrackCover from "./TrackCover";

interface PlaylistRecommendationsProps {
  playlistTracks: Track[];
  onPlay: (track: Track, tracks: Track[]) => void;
  onAdd: (track: Track) => void;
}

export default function PlaylistRecommendations({ playlistTracks, onPlay, onAdd }: PlaylistRecommendationsProps) {
  const [recommended, setRecommended] = useState<Track[]>([]);
  const [loading, setLoading] = useState(false);
  const [added, setAdded] = useState<Set<string>>(() => new Set());
  const requestCounter = useRef(0);
  const tracksRef = useRef(playlistTracks);
  tracksRef.current = playlistTracks;

  const load = useCallback(() => {
    const tracks = tracksRef.current;
    const seeds = tracks.filter((t) => t.source === "ytmusic");
    if (seeds.length === 0 || !isShell) {
      setRecommended([]);
      setLoading(false);
      return;
    }
    setLoading(true);
    const request = ++requestCounter.current;
    const seed = seeds[Math.floor(Math.random() * seeds.length)];
    getSmartRadio(seed.id).then(
      (answer) => {
        if (request !== requestCounter.current) return;
        const inPlaylist = new Set(tracks.map((t) => t.id));
        setRecommended(answer.filter((t) => !inPlaylist.has(t.id)).slice(0, 6));
        setLoading(false);
      },
      () => {
        if (request !== requestCounter.current) return;
        setRecommended([]);
        setLoading(false);
      },
    );
  }, []);

  const firstId = playlistTracks[0]?.id;
  useEffect(() => {
    setAdded(new Set());
    load();
  }, [playlistTracks.length, firstId, load]);

  if (!loading && recommended.length === 0) return null;

  const add = (track: Track) => {
    if (added.has(track.id)) return;
    onAdd(track);
    setAdded((current) => new Set(current).add(track.id));
  };

  return (
    <section className="px-6 pb-8 pt-6">
      <div className="mb-3 flex items-end justify-between">
        <div>
          <h3 className="text-xl font-bold">Recommended</h3>
          <p className="text-sm text-ui-subdued">Based on what's in this playlist</p>
        </div>
        <button
          type="button"
          onClick={load}
          className="flex items-center gap-1.5 rounded-full px-3 py-1.5 text-sm font-bold text-ui-subdued hover:text-white"
        >
          <RefreshCw size={14} className={loading ? "animate-spin" : ""} />
          Refresh
        </button>
      </div>
      {loading && recommended.length === 0
        ? Array.from({ length: 5 }, (_, i) => <div key={i} className="mb-2 h-12 animate-pulse rounded-md bg-white/5" />)
        : recommended.map((track, index) => {
            const isAdded = added.has(track.id);
            return (
              <div
                key={`${track.id}-${index}`}
                onDoubleClick={() => onPlay(track, recommended)}
                className="grid grid-cols-[minmax(200px,1.8fr)_minmax(120px,1fr)_60px_90px] items-center gap-4 rounded-md px-2 py-1.5 hover:bg-white/10"
              >
                <div className="flex min-w-0 items-center gap-3">
                  <TrackCover coverUrl={track.coverUrl} />
                  <div className="min-w-0">
                    <button type="button" onClick={() => onPlay(track, recommended)} className="block max-w-full truncate text-left text-sm hover:underline">
                      {track.title}
                    </button>
                    <div className="truncate text-xs text-ui-subdued">{track.artist}</div>
                  </div>
                </div>
                <div className="truncate text-sm text-ui-subdued">{track.album}</div>
                <div className="text-right text-sm tabular-nums text-ui-subdued">{formatDuration(track.durationMs)}</div>
                <button
                  type="button"
                  onClick={() => add(track)}
                  className={`flex items-center justify-center gap-1 rounded-full border px-3 py-1 text-xs font-bold ${
                    isAdded ? "border-accent text-accent" : "border-white/40 hover:border-white"
                  }`}
                >
                  {isAdded ? <Check size={12} /> : <Plus size={12} />}
                  {isAdded ? "Added" : "Add"}
                </button>
              </div>
            );
          })}
    </section>
  );
}
