import { describe, expect, it, vi } from "vitest";
import { createRef } from "react";
import { handleGlobalKeydown } from "./useGlobalKeys";
import { NEW_PLAYLIST_EVENT, TOGGLE_LIBRARY_EVENT } from "../components/LibrarySidebar";
import { bridge } from "../test/scriptedBridge";
import { INITIAL_PLAYBACK } from "../lib/types";

function setup(target: HTMLElement = document.body) {
  const input = document.createElement("input");
  input.value = "text";
  document.body.appendChild(input);
  const searchInputRef = createRef<HTMLInputElement>() as { current: HTMLInputElement | null };
  searchInputRef.current = input;
  const actions = {
    searchInputRef,
    playbackRef: { current: { ...INITIAL_PLAYBACK, positionMs: 3000, durationMs: 6000, volume: 0.5 } },
    togglePlayPause: vi.fn(),
    playNext: vi.fn(),
    playPrevious: vi.fn(),
    changeVolume: vi.fn(),
    toggleShortcuts: vi.fn(),
    toggleRightSidebar: vi.fn(),
    toggleLyricsView: vi.fn(),
  };
  const press = (init: KeyboardEventInit) => {
    const event = new KeyboardEvent("keydown", { cancelable: true, ...init });
    handleGlobalKeydown(Object.defineProperty(event, "target", { value: target }), actions);
    return event.defaultPrevented;
  };
  return { input, actions, press };
}

describe("global keys", () => {
  it.each([
    ["Ctrl+/ opens the sheet", { key: "/", ctrlKey: true }, "toggleShortcuts", true],
    ["Space toggles playback", { key: " ", code: "Space" }, "togglePlayPause", true],
    ["Ctrl+Right plays the next track", { key: "ArrowRight", ctrlKey: true }, "playNext", true],
    ["Cmd+Left plays the previous track", { key: "ArrowLeft", metaKey: true }, "playPrevious", true],
    ["Alt+Shift+R toggles the panel", { key: "R", code: "KeyR", altKey: true, shiftKey: true }, "toggleRightSidebar", true],
    ["L opens the lyrics", { key: "L" }, "toggleLyricsView", false],
  ] as const)("%s", (_name, init, action, suppressed) => {
    const { actions, press } = setup();
    expect(press(init)).toBe(suppressed);
    expect(actions[action]).toHaveBeenCalledOnce();
  });

  it("focuses and selects the search box on Ctrl+K, and focuses it on /", () => {
    const { input, press } = setup();
    expect(press({ key: "K", ctrlKey: true })).toBe(true);
    expect(document.activeElement).toBe(input);
    expect([input.selectionStart, input.selectionEnd]).toEqual([0, 4]);
    input.blur();
    expect(press({ key: "/" })).toBe(true);
    expect(document.activeElement).toBe(input);
  });

  it("mutes and unmutes with M", () => {
    const { actions, press } = setup();
    press({ key: "m" });
    expect(actions.changeVolume).toHaveBeenLastCalledWith(0);
    actions.playbackRef.current.volume = 0;
    press({ key: "M" });
    expect(actions.changeVolume).toHaveBeenLastCalledWith(0.85);
  });

  it("seeks 5 seconds within the track with the plain arrows, without suppressing them", () => {
    const { press } = setup();
    expect(press({ key: "ArrowRight" })).toBe(false);
    press({ key: "ArrowLeft" });
    expect(bridge.callsOf("seek_playback").map((c) => c.args.positionMs)).toEqual([6000, 0]);
  });

  it("leaves typing alone but still answers Alt+Shift keys in a text field", () => {
    const field = document.createElement("input");
    document.body.appendChild(field);
    const { actions, press } = setup(field);
    const library = vi.fn();
    const newPlaylist = vi.fn();
    window.addEventListener(TOGGLE_LIBRARY_EVENT, library);
    window.addEventListener(NEW_PLAYLIST_EVENT, newPlaylist);
    expect(press({ key: " ", code: "Space" })).toBe(false);
    press({ key: "l" });
    expect(actions.togglePlayPause).not.toHaveBeenCalled();
    expect(actions.toggleLyricsView).not.toHaveBeenCalled();
    expect(press({ key: "L", code: "KeyL", altKey: true, shiftKey: true })).toBe(true);
    press({ key: "P", code: "KeyP", altKey: true, shiftKey: true });
    expect(library).toHaveBeenCalledOnce();
    expect(newPlaylist).toHaveBeenCalledOnce();
    window.removeEventListener(TOGGLE_LIBRARY_EVENT, library);
    window.removeEventListener(NEW_PLAYLIST_EVENT, newPlaylist);
  });
});
