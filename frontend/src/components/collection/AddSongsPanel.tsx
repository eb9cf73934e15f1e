import { useEffect, useMemo, useState } from "react";
import { Search, X } from "lucide-react";
import type { Track } from "../../lib/types";
import { isShell, searchMusic } from "../../lib/shell";
import TrackCover from "../TrackCover";

export const ADD_SONGS_SEARCH_DELAY_MS = 280;
const RESULT_LIMIT = 8;

interface AddSongsPanelProps {
  playlistTracks: Track[];
  onPlay: (track: Track, tracks: Track[]) => void;
  /** Answers whether the track was added; a failed add leaves its button at "Add". */
  onAdd: (track: Track) => Promise<boolean>;
  /** Absent while the playlist is empty: the panel then stays open. */
  onClose?: () => void;
}

/** "Let's find something for your playlist": searches the service and adds results to the playlist. */
export default function AddSongsPanel({ playlistTracks, onPlay, onAdd, onClose }: AddSongsPanelProps) {
  const [query, setQuery] = useState("");
  const [results, setResults] = useState<Track[]>([]);
  const [searching, setSearching] = useState(false);
  const [addedIds, setAddedIds] = useState<Set<string>>(() => new Set());

  // Debounced, and cleared for short queries or outside the shell.
  useEffect(() => {
    const trimmed = query.trim();
    if (trimmed.length < 2 || !isShell) {
      setResults([]);
      setSearching(false);
      return;
    }
    setSearching(true);
    let current = true;
    const timer = window.setTimeout(() => {
      searchMusic(trimmed).then(
        (tracks) => {
          if (!current) return;
          setResults(tracks.slice(0, RESULT_LIMIT));
          setSearching(false);
        },
        () => {
          if (!current) return;
          setResults([]);
          setSearching(false);
        },
      );
    }, ADD_SONGS_SEARCH_DELAY_MS);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
  }, [query]);

  const add = async (track: Track) => {
    if (await onAdd(track)) setAddedIds((current) => new Set(current).add(track.id));
  };

  const inPlaylist = useMemo(() => new Set(playlistTracks.map((t) => t.id)), [playlistTracks]);

  return (
    <section className="mx-6 mt-6 border-t border-white/10 pt-6">
      <div className="mb-3 flex items-center justify-between">
        <h3 className="text-xl font-bold">Let's find something for your playlist</h3>
        {onClose && (
          <button type="button" title="Close" onClick={onClose} className="text-ui-subdued hover:text-white">
            <X size={20} />
          </button>
        )}
      </div>
      <div className="flex w-96 max-w-full items-center gap-2 rounded bg-white/10 px-3 py-2">
        <Search size={16} className="text-ui-subdued" />
        <input
          value={query}
          placeholder="Search for songs or artists"
          onChange={(event) => setQuery(event.target.value)}
          className="min-w-0 flex-1 bg-transparent text-sm outline-none placeholder:text-ui-subdued"
        />
        {query && (
          <button type="button" title="Clear" onClick={() => setQuery("")} className="text-ui-subdued hover:text-white">
            <X size={14} />
          </button>
        )}
      </div>
      {searching && <div className="mt-3 text-sm text-ui-subdued">Searching...</div>}
      <div className="mt-3">
        {results.map((track, index) => {
          const added = addedIds.has(track.id) || inPlaylist.has(track.id);
          return (
            <div key={`${track.id}-${index}`} className="flex items-center gap-3 rounded-md px-2 py-1.5 hover:bg-white/10">
              <TrackCover coverUrl={track.coverUrl} />
              <div className="min-w-0 flex-1">
                <button type="button" onClick={() => onPlay(track, results)} className="block max-w-full truncate text-left text-sm hover:underline">
                  {track.title}
                </button>
                <div className="truncate text-xs text-ui-subdued">{track.artist}</div>
              </div>
              <button
                type="button"
                onClick={() => {
                  if (!added) void add(track);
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
  );
}
