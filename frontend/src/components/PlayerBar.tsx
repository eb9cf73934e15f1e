import { useContext, useEffect, useState, type KeyboardEvent, type MouseEvent } from "react";
import {
  Heart,
  ListMusic,
  Loader2,
  MicVocal,
  Music,
  Pause,
  Play,
  Repeat,
  Shuffle,
  SkipBack,
  SkipForward,
  SlidersHorizontal,
  Volume1,
  Volume2,
  VolumeX,
} from "lucide-react";
import type { PlaybackState, Track } from "../lib/types";
import { firstArtist, formatDuration, isOffline } from "../lib/format";
import { PositionContext, usePositionValue } from "../app/playbackPosition";
import { SEEK_STEP_MS } from "../app/useGlobalKeys";
import { moveSliderByKey } from "../lib/slider";
import DownloadIndicator from "./DownloadIndicator";
import AudioEqPanel from "./AudioEqPanel";

export const OPEN_AUDIO_EVENT = "morvanta:open-audio";

interface PlayerBarProps {
  playback: PlaybackState;
  shuffle: boolean;
  repeat: boolean;
  showLyrics: boolean;
  showRightSidebar: boolean;
  downloadProgress: Record<string, number>;
  onTogglePlay: () => void;
  onNext: () => void;
  onPrev: () => void;
  onSeek: (positionMs: number) => void;
  onVolumeChange: (volume: number) => void;
  onToggleShuffle: () => void;
  onToggleRepeat: () => void;
  onToggleLike: (track: Track) => void;
  onDownload: (track: Track) => void;
  onToggleLyrics: () => void;
  onToggleRightSidebar: () => void;
  onOpenArtist: (name: string, coverUrl: string) => void;
}

const clamp01 = (value: number) => Math.min(1, Math.max(0, value));

function clickFraction(event: MouseEvent<HTMLElement>): number {
  const rect = event.currentTarget.getBoundingClientRect();
  return rect.width > 0 ? clamp01((event.clientX - rect.left) / rect.width) : 0;
}

/** The seek position of a click at `fraction` of the bar, in whole milliseconds. */
export const seekTarget = (fraction: number, durationMs: number) => Math.floor(clamp01(fraction) * durationMs);

/** The volume of a click at `fraction` of the bar, to two decimals. */
export const volumeTarget = (fraction: number) => Math.round(clamp01(fraction) * 100) / 100;

function ModeButton({ title, active, onClick, children }: { title: string; active: boolean; onClick: () => void; children: React.ReactNode }) {
  return (
    <button
      type="button"
      title={title}
      onClick={onClick}
      className={`relative flex h-8 w-8 items-center justify-center ${active ? "text-accent" : "text-ui-subdued hover:text-white"}`}
    >
      {children}
      {active && <span className="absolute bottom-0 h-1 w-1 rounded-full bg-accent" />}
    </button>
  );
}

function ToggleButton({ title, active, onClick, children }: { title: string; active: boolean; onClick: () => void; children: React.ReactNode }) {
  return (
    <button
      type="button"
      title={title}
      onClick={onClick}
      className={`flex h-8 w-8 items-center justify-center ${active ? "text-accent" : "text-ui-subdued hover:text-white"}`}
    >
      {children}
    </button>
  );
}

const FILL_STEPS = 500;
const wholeSeconds = (positionMs: number) => Math.floor(positionMs / 1000) * 1000;
/** Volume percent per arrow key on the volume bar. */
const VOLUME_KEY_STEP = 5;

/**
 * The position, the seek bar and the duration: the only part of the bar that follows the position,
 * and only when the time it shows or its fill changes.
 */
function SeekRow({ playing, positionMs, durationMs, onSeek }: { playing: boolean; positionMs: number; durationMs: number; onSeek: (positionMs: number) => void }) {
  const shownTime = usePositionValue(positionMs, formatDuration);
  // With the shown time, once a second, and in steps of about a pixel of the bar: a repaint of
  // the fill apart from the time's would cost a frame of its own.
  const filled = usePositionValue(positionMs, (position) =>
    durationMs > 0 ? Math.round(Math.min(1, wholeSeconds(position) / durationMs) * FILL_STEPS) / FILL_STEPS : 0,
  );
  const shownSeconds = usePositionValue(positionMs, (position) => Math.floor(Math.min(position, durationMs) / 1000));
  const store = useContext(PositionContext);
  const seek = (event: MouseEvent<HTMLDivElement>) => {
    if (durationMs <= 0) return;
    onSeek(seekTarget(clickFraction(event), durationMs));
  };
  const seekByKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (durationMs <= 0) return;
    moveSliderByKey(event, store?.get() ?? positionMs, 0, durationMs, SEEK_STEP_MS, (target) => onSeek(Math.floor(target)));
  };
  return (
    <div className="flex w-full items-center gap-2 text-[11px] text-ui-subdued">
      <span className="w-10 text-right tabular-nums" data-testid="player-position">
        {playing ? shownTime : "-:--"}
      </span>
      <div
        role="slider"
        tabIndex={0}
        aria-label="Seek"
        aria-valuemin={0}
        aria-valuemax={Math.floor(durationMs / 1000)}
        aria-valuenow={playing ? shownSeconds : 0}
        aria-valuetext={playing ? `${shownTime} of ${formatDuration(durationMs)}` : "No track"}
        aria-disabled={durationMs <= 0 || undefined}
        data-testid="seek-bar"
        onClick={seek}
        onKeyDown={seekByKey}
        className="group relative h-3 flex-1 cursor-pointer rounded-full py-1 outline-none focus-visible:ring-2 focus-visible:ring-white/70"
      >
        <div className="h-1 w-full overflow-hidden rounded-full bg-white/20">
          <div
            data-testid="seek-fill"
            className="h-full w-full origin-left rounded-full bg-white group-hover:bg-accent"
            style={{ transform: `scaleX(${filled})` }}
          />
        </div>
      </div>
      <span className="w-10 tabular-nums" data-testid="player-duration">
        {playing ? formatDuration(durationMs) : "-:--"}
      </span>
    </div>
  );
}

export default function PlayerBar(props: PlayerBarProps) {
  const { playback, shuffle, repeat } = props;
  const [eqOpen, setEqOpen] = useState(false);
  const [restoreVolume, setRestoreVolume] = useState(0.85);
  const track = playback.currentTrack;

  useEffect(() => {
    const open = () => setEqOpen(true);
    window.addEventListener(OPEN_AUDIO_EVENT, open);
    return () => window.removeEventListener(OPEN_AUDIO_EVENT, open);
  }, []);

  const volume = clamp01(playback.volume);
  const volumePercent = Math.round(volume * 100);

  const toggleMute = () => {
    if (playback.volume > 0) {
      setRestoreVolume(playback.volume);
      props.onVolumeChange(0);
    } else {
      props.onVolumeChange(restoreVolume === 0 ? 0.8 : restoreVolume);
    }
  };

  const changeVolumeByKey = (event: KeyboardEvent<HTMLDivElement>) =>
    moveSliderByKey(event, volumePercent, 0, 100, VOLUME_KEY_STEP, (target) => props.onVolumeChange(target / 100));

  const VolumeIcon = playback.volume <= 0 ? VolumeX : playback.volume < 0.5 ? Volume1 : Volume2;

  return (
    <footer className="relative flex h-[72px] shrink-0 items-center justify-between bg-black px-4">
      <div className="flex w-[30%] min-w-[180px] items-center gap-3">
        {track && (
          <>
            <div className="flex h-14 w-14 shrink-0 items-center justify-center overflow-hidden rounded bg-ui-highlight">
              {track.coverUrl ? (
                <img src={track.coverUrl} alt="" className="h-full w-full object-cover" />
              ) : (
                <Music size={22} className="text-ui-subdued" />
              )}
            </div>
            <div className="min-w-0">
              <div className="truncate text-sm font-semibold" data-testid="player-title">
                {track.title}
              </div>
              <button
                type="button"
                onClick={() => props.onOpenArtist(firstArtist(track.artist), track.coverUrl)}
                className="block max-w-full truncate text-left text-xs text-ui-subdued hover:text-white hover:underline"
              >
                {track.artist}
              </button>
            </div>
            <button
              type="button"
              title={track.isLiked ? "Remove from Liked Songs" : "Save to Liked Songs"}
              data-testid="player-like"
              onClick={() => props.onToggleLike(track)}
              className={`ml-1 shrink-0 ${track.isLiked ? "text-accent" : "text-ui-subdued hover:text-white"}`}
            >
              <Heart size={16} fill={track.isLiked ? "currentColor" : "none"} />
            </button>
            <div className="shrink-0">
              <DownloadIndicator
                isDownloaded={isOffline(track)}
                progress={props.downloadProgress[track.id]}
                onDownload={(event) => {
                  event.stopPropagation();
                  props.onDownload(track);
                }}
              />
            </div>
          </>
        )}
      </div>

      <div className="flex w-[40%] max-w-[620px] flex-col items-center gap-1">
        <div className="flex items-center gap-4">
          <ModeButton title="Enable shuffle" active={shuffle} onClick={props.onToggleShuffle}>
            <Shuffle size={16} />
          </ModeButton>
          <button type="button" title="Previous" onClick={props.onPrev} className="text-ui-subdued hover:text-white">
            <SkipBack size={18} fill="currentColor" />
          </button>
          <button
            type="button"
            title={playback.isPlaying ? "Pause" : "Play"}
            data-testid="player-play"
            onClick={props.onTogglePlay}
            disabled={!track && !playback.isLoading}
            className="flex h-8 w-8 items-center justify-center rounded-full bg-white text-black hover:scale-105 active:!scale-[0.92] disabled:opacity-50"
          >
            {playback.isLoading ? (
              <Loader2 size={16} className="animate-spin" />
            ) : playback.isPlaying ? (
              <Pause size={16} fill="currentColor" />
            ) : (
              <Play size={16} fill="currentColor" className="ml-0.5" />
            )}
          </button>
          <button type="button" title="Next" onClick={props.onNext} className="text-ui-subdued hover:text-white">
            <SkipForward size={18} fill="currentColor" />
          </button>
          <ModeButton title="Enable repeat" active={repeat} onClick={props.onToggleRepeat}>
            <Repeat size={16} />
          </ModeButton>
        </div>
        <SeekRow playing={track !== null} positionMs={playback.positionMs} durationMs={playback.durationMs} onSeek={props.onSeek} />
      </div>

      <div className="flex w-[30%] min-w-[180px] items-center justify-end gap-1">
        <ToggleButton title="Lyrics" active={props.showLyrics} onClick={props.onToggleLyrics}>
          <MicVocal size={16} />
        </ToggleButton>
        <ToggleButton title="Queue" active={props.showRightSidebar} onClick={props.onToggleRightSidebar}>
          <ListMusic size={16} />
        </ToggleButton>
        <ToggleButton title="Audio & Equalizer" active={eqOpen} onClick={() => setEqOpen((open) => !open)}>
          <SlidersHorizontal size={16} />
        </ToggleButton>
        <button
          type="button"
          title={playback.volume <= 0 ? "Unmute" : "Mute"}
          onClick={toggleMute}
          className="flex h-8 w-8 items-center justify-center text-ui-subdued hover:text-white"
        >
          <VolumeIcon size={16} />
        </button>
        <div
          role="slider"
          tabIndex={0}
          aria-label="Volume"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={volumePercent}
          aria-valuetext={`${volumePercent}%`}
          title={`Volume ${volumePercent}%`}
          data-testid="volume-bar"
          onClick={(event) => props.onVolumeChange(volumeTarget(clickFraction(event)))}
          onKeyDown={changeVolumeByKey}
          className="group relative h-3 w-24 cursor-pointer rounded-full py-1 outline-none focus-visible:ring-2 focus-visible:ring-white/70"
        >
          <div className="h-1 w-full overflow-hidden rounded-full bg-white/20">
            <div className="h-full rounded-full bg-white group-hover:bg-accent" style={{ width: `${volumePercent}%` }} />
          </div>
        </div>
      </div>

      {eqOpen && <AudioEqPanel track={track} onClose={() => setEqOpen(false)} />}
    </footer>
  );
}
