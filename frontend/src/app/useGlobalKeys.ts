// The window-wide keyboard shortcuts.

import { useEffect, useRef, type RefObject } from "react";
import type { PlaybackState } from "../lib/types";
import { isShell, seekPlayback } from "../lib/shell";
import { NEW_PLAYLIST_EVENT, TOGGLE_LIBRARY_EVENT } from "../components/LibrarySidebar";

export const SEEK_STEP_MS = 5000;

interface GlobalKeyActions {
  searchInputRef: RefObject<HTMLInputElement | null>;
  playbackRef: RefObject<PlaybackState>;
  togglePlayPause: () => void;
  playNext: () => void;
  playPrevious: () => void;
  changeVolume: (volume: number) => void;
  toggleShortcuts: () => void;
  toggleRightSidebar: () => void;
  toggleLyricsView: () => void;
}

function isTyping(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.isContentEditable;
}

export function handleGlobalKeydown(event: KeyboardEvent, actions: GlobalKeyActions): void {
  const command = event.ctrlKey || event.metaKey;
  const key = event.key.toLowerCase();
  const suppress = () => event.preventDefault();

  if (command && key === "k") {
    suppress();
    actions.searchInputRef.current?.focus();
    actions.searchInputRef.current?.select();
    return;
  }
  if (command && event.key === "/") {
    suppress();
    actions.toggleShortcuts();
    return;
  }
  if (event.altKey && event.shiftKey) {
    if (event.code === "KeyL") {
      suppress();
      window.dispatchEvent(new Event(TOGGLE_LIBRARY_EVENT));
      return;
    }
    if (event.code === "KeyR") {
      suppress();
      actions.toggleRightSidebar();
      return;
    }
    if (event.code === "KeyP") {
      suppress();
      window.dispatchEvent(new Event(NEW_PLAYLIST_EVENT));
      return;
    }
  }
  if (isTyping(event.target)) return;

  const playback = actions.playbackRef.current;
  if (event.code === "Space") {
    suppress();
    actions.togglePlayPause();
  } else if (event.key === "/") {
    suppress();
    actions.searchInputRef.current?.focus();
  } else if (command && event.key === "ArrowRight") {
    suppress();
    actions.playNext();
  } else if (command && event.key === "ArrowLeft") {
    suppress();
    actions.playPrevious();
  } else if (event.key === "ArrowRight") {
    if (isShell && playback) {
      seekPlayback(Math.min(playback.durationMs, playback.positionMs + SEEK_STEP_MS)).catch(() => undefined);
    }
  } else if (event.key === "ArrowLeft") {
    if (isShell && playback) seekPlayback(Math.max(0, playback.positionMs - SEEK_STEP_MS)).catch(() => undefined);
  } else if (key === "m") {
    actions.changeVolume(playback && playback.volume > 0 ? 0 : 0.85);
  } else if (key === "l") {
    actions.toggleLyricsView();
  }
}

export function useGlobalKeys(actions: GlobalKeyActions): void {
  const latest = useRef(actions);
  latest.current = actions;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => handleGlobalKeydown(event, latest.current);
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
