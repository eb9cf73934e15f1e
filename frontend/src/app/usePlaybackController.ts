// What plays: the page owns the queue; the back end plays one track at a time.

import { useCallback, useEffect, useRef, useState } from "react";
import type { PlaybackState, Track } from "../lib/types";
import { INITIAL_PLAYBACK } from "../lib/types";
import { chooseNext, choosePrevious, newRadioTracks, prefetchNeighbours } from "../lib/queue";
import { firstArtist } from "../lib/format";
import { createPositionStore } from "./playbackPosition";
import {
  getSmartRadio,
  isShell,
  onPlaybackState,
  onTrackEnded,
  pausePlayback,
  playTrack,
  prefetchTrack,
  resumePlayback,
  searchMusic,
  seekPlayback,
  setVolume,
} from "../lib/shell";

const moodRadioLabel = (track: Track) => `Mood Radio • Based on "${track.title}"`;

const sameTrack = (a: Track | null, b: Track | null) => a !== null && b !== null && JSON.stringify(a) === JSON.stringify(b);

/** True when the two states differ in more than the position. */
function changedBeyondPosition(a: PlaybackState, b: PlaybackState): boolean {
  return (
    a.currentTrack !== b.currentTrack ||
    a.isPlaying !== b.isPlaying ||
    a.durationMs !== b.durationMs ||
    a.volume !== b.volume ||
    a.isLoading !== b.isLoading ||
    a.error !== b.error
  );
}

/** Keeps a reference in step with a value, for code that must read it fresh. */
function useMirror<T>(value: T) {
  const ref = useRef(value);
  useEffect(() => {
    ref.current = value;
  }, [value]);
  return ref;
}

/** `onPlayed` hears of every play that `play_track` answered while still the latest request. */
export function usePlaybackController(showToast: (text: string) => void, onPlayed: () => void = () => {}) {
  const [queue, setQueueState] = useState<Track[]>([]);
  const [smartRadioLabel, setSmartRadioLabel] = useState<string | null>(null);
  const [shuffle, setShuffle] = useState(false);
  const [repeat, setRepeat] = useState(false);
  const [playback, setPlaybackState] = useState<PlaybackState>(INITIAL_PLAYBACK);

  const queueRef = useMirror(queue);
  // The latest state, position included; `playback` follows it except for position-only changes.
  const playbackRef = useRef(playback);
  const [positionStore] = useState(() => createPositionStore(INITIAL_PLAYBACK.positionMs));
  const shuffleRef = useMirror(shuffle);
  const repeatRef = useMirror(repeat);
  const onPlayedRef = useMirror(onPlayed);
  const showToastRef = useMirror(showToast);
  const playRequestId = useRef(0);
  const pendingPlay = useRef<number | null>(null);
  // The track of the play waiting out its delay: skips move on from it, though the engine's ticks
  // still report the track it plays until then.
  const pendingTrack = useRef<Track | null>(null);
  // Counts the engine's events: a command's answer is a snapshot taken as the command was sent,
  // so an event heard after sending it is newer and the answer must not replace it.
  const eventsHeard = useRef(0);

  // Async code reads the mirrors before React re-renders, so writes go to both.
  const setQueue = useCallback((next: Track[]) => {
    queueRef.current = next;
    setQueueState(next);
  }, [queueRef]);
  const setPlayback = useCallback(
    (update: (current: PlaybackState) => PlaybackState) => {
      const previous = playbackRef.current;
      let next = update(previous);
      // An event repeats the track: the same one keeps its object, so what depends on it stays as it is.
      if (next.currentTrack !== previous.currentTrack && sameTrack(next.currentTrack, previous.currentTrack)) {
        next = { ...next, currentTrack: previous.currentTrack };
      }
      const changed = changedBeyondPosition(previous, next);
      playbackRef.current = next;
      positionStore.set(next.positionMs);
      if (changed) setPlaybackState(next);
    },
    [positionStore],
  );

  const requestPlay = useCallback(
    (track: Track, list?: Track[], withRadio = false, delayMs = 0) => {
      if (pendingPlay.current !== null) {
        window.clearTimeout(pendingPlay.current);
        pendingPlay.current = null;
        pendingTrack.current = null;
      }
      const request = ++playRequestId.current;
      const isLatest = () => request === playRequestId.current;

      if (withRadio && track.source === "ytmusic" && isShell) {
        setQueue([track]);
        setSmartRadioLabel(moodRadioLabel(track));
        getSmartRadio(track.id).then(
          (radio) => {
            if (radio.length > 0 && isLatest()) setQueue([track, ...radio]);
          },
          () => {
            if (isLatest() && list && list.length > 0) {
              setQueue(list);
              setSmartRadioLabel(null);
            }
          },
        );
      } else if (list && list.length > 0) {
        setQueue(list);
        setSmartRadioLabel(null);
      }

      setPlayback((current) => ({
        ...current,
        currentTrack: track,
        positionMs: 0,
        durationMs: track.durationMs > 0 ? track.durationMs : current.durationMs,
        isLoading: true,
        error: null,
      }));

      if (!isShell) {
        showToast("Open in Morvanta Desktop window to stream audio");
        return;
      }

      const play = () => {
        pendingPlay.current = null;
        pendingTrack.current = null;
        if (!isLatest()) return;
        const heard = eventsHeard.current;
        playTrack(track).then(
          (state) => {
            if (!isLatest()) return;
            if (eventsHeard.current === heard) setPlayback(() => state);
            onPlayedRef.current();
          },
          (error) => {
            if (!isLatest()) return;
            // The engine's event of the failure may have shown it already.
            if (playbackRef.current.error !== String(error)) showToast(`Playback failed: ${error}`);
            setPlayback((current) => ({ ...current, isLoading: false, isPlaying: false }));
          },
        );
      };
      if (delayMs > 0) {
        pendingPlay.current = window.setTimeout(play, delayMs);
        pendingTrack.current = track;
      }
      else play();
    },
    [setPlayback, setQueue, showToast],
  );

  const extendWithRadio = useCallback(
    async (current: Track, fallback: Track, delayMs: number) => {
      showToast(`Smart Radio: queueing more tracks like "${current.title}"`);
      // A track chosen while the radio call runs wins over the extension.
      const request = playRequestId.current;
      const overtaken = () => request !== playRequestId.current;
      try {
        const radio =
          current.source === "ytmusic"
            ? await getSmartRadio(current.id)
            : await searchMusic(`${firstArtist(current.artist)} radio mix`);
        if (overtaken()) return;
        const fresh = newRadioTracks(queueRef.current, radio);
        if (fresh.length > 0) {
          const extended = [...queueRef.current, ...fresh];
          setQueue(extended);
          setSmartRadioLabel(moodRadioLabel(current));
          requestPlay(fresh[0], extended);
          return;
        }
      } catch {
        // Falls through to wrapping around.
      }
      if (overtaken()) return;
      requestPlay(fallback, queueRef.current, false, delayMs);
    },
    [queueRef, requestPlay, setQueue, showToast],
  );

  const playNext = useCallback(() => {
    const choice = chooseNext(queueRef.current, pendingTrack.current ?? playbackRef.current.currentTrack, {
      shuffle: shuffleRef.current,
      repeat: repeatRef.current,
      inShell: isShell,
      random: Math.random,
    });
    if (choice.kind === "play") requestPlay(choice.track, queueRef.current, false, choice.delayMs);
    else if (choice.kind === "extend") void extendWithRadio(choice.current, choice.fallback, 180);
  }, [extendWithRadio, playbackRef, queueRef, repeatRef, requestPlay, shuffleRef]);

  const playPrevious = useCallback(() => {
    const track = choosePrevious(queueRef.current, pendingTrack.current ?? playbackRef.current.currentTrack);
    if (track) requestPlay(track, queueRef.current, false, 180);
  }, [playbackRef, queueRef, requestPlay]);

  const togglePlayPause = useCallback(() => {
    if (!isShell || !playbackRef.current.currentTrack) return;
    const heard = eventsHeard.current;
    const call = playbackRef.current.isPlaying ? pausePlayback() : resumePlayback();
    call.then(
      (state) => {
        if (eventsHeard.current === heard) setPlayback(() => state);
      },
      () => undefined,
    );
  }, [playbackRef, setPlayback]);

  const seek = useCallback(
    (positionMs: number) => {
      setPlayback((current) => ({ ...current, positionMs }));
      if (isShell) seekPlayback(positionMs).catch(() => undefined);
    },
    [setPlayback],
  );

  const changeVolume = useCallback(
    (volume: number) => {
      setPlayback((current) => ({ ...current, volume }));
      if (isShell) setVolume(volume).catch(() => undefined);
    },
    [setPlayback],
  );

  const appendToQueue = useCallback(
    (tracks: Track[]) => setQueue([...queueRef.current, ...tracks]),
    [queueRef, setQueue],
  );

  // Engine events: its state always wins over the optimistic one and over the answers of commands
  // sent before it.
  const playNextRef = useMirror(playNext);
  useEffect(() => {
    let active = true;
    const unlisteners: (() => void)[] = [];
    const keep = (unlisten: () => void) => (active ? unlisteners.push(unlisten) : unlisten());
    onPlaybackState((state) => {
      eventsHeard.current += 1;
      const previous = playbackRef.current;
      // The engine could not start or go on with the track (its file, its decoder, the device).
      if (state.error && state.error !== previous.error && (previous.isLoading || previous.isPlaying)) {
        showToastRef.current(`Playback failed: ${state.error}`);
      }
      setPlayback(() => state);
    }).then(keep);
    onTrackEnded(() => playNextRef.current()).then(keep);
    return () => {
      active = false;
      unlisteners.forEach((unlisten) => unlisten());
    };
  }, [playNextRef, setPlayback, showToastRef]);

  const currentId = playback.currentTrack?.id;
  useEffect(() => {
    if (!isShell) return;
    prefetchNeighbours(queue, playbackRef.current.currentTrack).forEach((track) => void prefetchTrack(track));
  }, [currentId, queue, playbackRef]);

  return {
    playback,
    setPlayback,
    queue,
    smartRadioLabel,
    shuffle,
    repeat,
    playbackRef,
    positionStore,
    requestPlay,
    playNext,
    playPrevious,
    togglePlayPause,
    seek,
    changeVolume,
    appendToQueue,
    toggleShuffle: useCallback(() => setShuffle((on) => !on), []),
    toggleRepeat: useCallback(() => setRepeat((on) => !on), []),
  };
}
