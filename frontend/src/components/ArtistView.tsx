import { BadgeCheck, Loader2, Pause, Play, Radio, Shuffle } from "lucide-react";
import type { Track } from "../lib/types";
import TrackTable, { trackListProps, type TrackListProps } from "./TrackTable";
import FittedTitle from "./FittedTitle";

interface ArtistViewProps extends TrackListProps {
  artistName: string;
  coverUrl: string;
  tracks: Track[];
  loading: boolean;
  shuffle: boolean;
  onToggleShuffle: () => void;
  onStartRadio: (artistName: string) => void;
}

export const ARTIST_HEADER_GRADIENT =
  "linear-gradient(180deg, rgba(0,0,0,0.2) 0%, rgba(18,18,18,0.82) 72%, #121212 100%)";

export default function ArtistView(props: ArtistViewProps) {
  const { artistName, tracks, currentTrackId, isPlaying } = props;
  const picture = props.coverUrl || tracks[0]?.coverUrl || "";
  const playingHere = isPlaying && tracks.some((t) => t.id === currentTrackId);

  return (
    <div data-testid="view-artist">
      <header className="relative flex h-[300px] items-end overflow-hidden px-6 pb-6">
        {picture && (
          <img src={picture} alt="" className="absolute inset-0 h-full w-full scale-105 object-cover opacity-55 blur-[2px]" />
        )}
        <div className="absolute inset-0" style={{ background: ARTIST_HEADER_GRADIENT }} />
        <div className="relative flex min-w-0 flex-1 items-end gap-6">
          {picture && (
            <img src={picture} alt="" className="h-32 w-32 rounded-full object-cover shadow-2xl md:h-40 md:w-40" />
          )}
          <div className="min-w-0 flex-1">
            <div className="flex items-center gap-1.5 text-sm font-semibold">
              <BadgeCheck size={22} fill="#3d91f4" color="white" />
              Verified Artist
            </div>
            <FittedTitle text={artistName} className="mt-2 font-black leading-tight" />
            <p className="mt-3 text-sm text-white/80">Ad-Free YouTube Music • {tracks.length} popular tracks loaded</p>
          </div>
        </div>
      </header>
      <div className="flex items-center gap-6 px-6 py-5">
        <button
          type="button"
          title="Play Artist"
          disabled={tracks.length === 0}
          onClick={() => (playingHere ? props.onTogglePause() : props.onPlay(tracks[0], tracks))}
          className="flex h-14 w-14 items-center justify-center rounded-full bg-accent text-black shadow-xl hover:scale-105 disabled:opacity-40"
        >
          {playingHere ? <Pause size={24} fill="black" /> : <Play size={24} fill="black" className="ml-1" />}
        </button>
        <button
          type="button"
          title="Shuffle"
          onClick={props.onToggleShuffle}
          className={props.shuffle ? "text-accent" : "text-ui-subdued hover:text-white"}
        >
          <Shuffle size={28} />
        </button>
        <button
          type="button"
          onClick={() => props.onStartRadio(artistName)}
          className="flex items-center gap-2 rounded-full border border-white/30 px-4 py-1.5 text-sm font-bold hover:border-white"
        >
          <Radio size={16} />
          Start Artist Radio
        </button>
      </div>
      <section className="pb-8">
        <h2 className="px-6 pb-3 text-2xl font-bold">Popular</h2>
        {props.loading ? (
          <div className="flex items-center gap-3 px-6 py-10 text-ui-subdued">
            <Loader2 size={24} className="animate-spin text-accent" />
            <span>Loading {artistName} discography...</span>
          </div>
        ) : (
          <TrackTable tracks={tracks} {...trackListProps(props)} />
        )}
      </section>
    </div>
  );
}
