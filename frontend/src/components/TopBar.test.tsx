import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createRef, useState } from "react";
import TopBar, { type TopBarProps } from "./TopBar";
import ShortcutsDialog from "./ShortcutsDialog";
import { OPEN_AUDIO_EVENT } from "./PlayerBar";
import { bridge, deferred } from "../test/scriptedBridge";
import { track } from "../test/tracks";
import { DEFAULT_PROFILE, type Track } from "../lib/types";
import { keysReachingWindow } from "../test/keys";

const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));

function renderBar(overrides: Partial<TopBarProps> = {}) {
  const handlers = {
    onSearchSubmit: vi.fn(),
    onGoHome: vi.fn(),
    onGoBrowse: vi.fn(),
    onBack: vi.fn(),
    onForward: vi.fn(),
    onOpenWrapped: vi.fn(),
    onImportLocal: vi.fn(),
    onOpenSpotifyImport: vi.fn(),
    onOpenShortcuts: vi.fn(),
    onQuickPlay: vi.fn(),
    onQuickToggleLike: vi.fn(),
  };
  function Harness() {
    const [query, setQuery] = useState("");
    return (
      <div>
        <TopBar
          searchQuery={query}
          searchInputRef={createRef()}
          onSearchChange={setQuery}
          canBack={false}
          canForward={true}
          activeProfile={DEFAULT_PROFILE}
          isSignedIn={false}
          isHome={true}
          isBrowse={false}
          updatingProgress={null}
          {...handlers}
          {...overrides}
        />
        <p data-testid="elsewhere">page</p>
      </div>
    );
  }
  render(<Harness />);
  return handlers;
}

const input = () => screen.getByPlaceholderText("What do you want to play?");
const type = (text: string) => fireEvent.change(input(), { target: { value: text } });
const searches = () => bridge.callsOf("search_music").map((c) => c.args.query);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("quick results", () => {
  it("waits for two characters and 260 ms after the last keystroke, then searches once for the whole text", async () => {
    bridge.answer("search_music", Array.from({ length: 9 }, (_, i) => track(`r${i}`)));
    renderBar();
    fireEvent.focus(input());
    type("a");
    await flush(1000);
    expect(searches()).toEqual([]);
    expect(screen.queryByTestId("quick-results")).toBeNull();
    type("ab");
    await flush(100);
    type("abc");
    await flush(259);
    expect(searches()).toEqual([]);
    expect(screen.getByText("Searching...")).toBeTruthy();
    await flush(1);
    expect(searches()).toEqual(["abc"]);
    expect(screen.getAllByTestId("quick-result")).toHaveLength(6);
    expect(screen.getByText("See all results for “abc”")).toBeTruthy();
  });

  it("drops an older answer that arrives after a newer one", async () => {
    const slow = deferred<Track[]>();
    bridge.answer("search_music", ({ query }: Record<string, unknown>) => (query === "old" ? slow.promise : [track("new")]));
    renderBar();
    type("old");
    await flush(300);
    type("newer");
    await flush(300);
    await act(async () => slow.resolve([track("stale")]));
    expect(screen.getAllByTestId("quick-result").map((r) => r.textContent)).toEqual([expect.stringContaining("Title new")]);
  });

  it("plays a row with the whole list, likes without playing, and closes on a press elsewhere", async () => {
    const results = [track("x"), track("y", { isLiked: true })];
    bridge.answer("search_music", results);
    const handlers = renderBar();
    type("xy");
    await flush(300);
    fireEvent.click(screen.getByTitle("Save to Liked Songs"));
    expect(handlers.onQuickToggleLike).toHaveBeenCalledWith(results[0]);
    expect(handlers.onQuickPlay).not.toHaveBeenCalled();
    expect(screen.getAllByTitle("Liked")).toHaveLength(2);
    fireEvent.mouseDown(input());
    expect(screen.getByTestId("quick-results")).toBeTruthy();
    fireEvent.mouseDown(screen.getByTestId("elsewhere"));
    expect(screen.queryByTestId("quick-results")).toBeNull();
    fireEvent.focus(input());
    fireEvent.click(screen.getAllByTestId("quick-result")[1]);
    // The list as the panel shows it, with the flipped heart.
    expect(handlers.onQuickPlay).toHaveBeenCalledWith(results[1], [{ ...results[0], isLiked: true }, results[1]]);
    expect(screen.queryByTestId("quick-results")).toBeNull();
  });

  it.each(["Enter", " "])("plays a focused row on %j and closes, the key kept from the window", async (key) => {
    const results = [track("x"), track("y")];
    bridge.answer("search_music", results);
    const handlers = renderBar();
    type("xy");
    await flush(300);
    expect(keysReachingWindow(screen.getAllByTestId("quick-result")[1], [{ key }])).toEqual([]);
    expect(handlers.onQuickPlay).toHaveBeenCalledWith(results[1], results);
    expect(screen.queryByTestId("quick-results")).toBeNull();
  });

  it("offers Enter when nothing was found, and Enter submits and closes", async () => {
    bridge.answer("search_music", []);
    const handlers = renderBar();
    type("zz top");
    await flush(300);
    expect(screen.getByText("Press Enter to search “zz top”")).toBeTruthy();
    fireEvent.submit(input());
    expect(handlers.onSearchSubmit).toHaveBeenCalledOnce();
    expect(screen.queryByTestId("quick-results")).toBeNull();
  });

  it("clears the text with the clear button", async () => {
    renderBar();
    type("abc");
    fireEvent.click(screen.getByTitle("Clear search"));
    expect((input() as HTMLInputElement).value).toBe("");
  });
});

describe("bar controls", () => {
  it("marks the bar and its left group as drag regions, but not the buttons", () => {
    renderBar();
    const bar = screen.getByTestId("top-bar");
    expect(bar.hasAttribute("data-morvanta-drag-region")).toBe(true);
    expect(screen.getByTitle("Morvanta").parentElement!.hasAttribute("data-morvanta-drag-region")).toBe(true);
    expect(screen.getByTitle("Minimize").hasAttribute("data-morvanta-drag-region")).toBe(false);
  });

  it("sends the window buttons to the shell", async () => {
    renderBar();
    fireEvent.click(screen.getByTitle("Minimize"));
    fireEvent.click(screen.getByTitle("Maximize"));
    fireEvent.click(screen.getByTitle("Close"));
    expect(bridge.calls.map((c) => c.command)).toEqual([
      "plugin:window|minimize",
      "plugin:window|toggle_maximize",
      "plugin:window|close",
    ]);
  });

  it("enables history buttons by their flags", () => {
    const handlers = renderBar();
    expect((screen.getByTitle("Go back") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByTitle("Go forward"));
    expect(handlers.onForward).toHaveBeenCalledOnce();
  });

  it("offers the update and locks it while installing", () => {
    const onInstallUpdate = vi.fn();
    renderBar({ pendingUpdateVersion: "0.1.11", onInstallUpdate });
    fireEvent.click(screen.getByTitle("Update to v0.1.11"));
    expect(onInstallUpdate).toHaveBeenCalledOnce();
    expect(screen.getByText("Update v0.1.11")).toBeTruthy();
    cleanupAndRender({ pendingUpdateVersion: "0.1.11", onInstallUpdate, updatingProgress: 42 });
    const button = screen.getByTitle("Update to v0.1.11") as HTMLButtonElement;
    expect(button.textContent).toBe("Updating 42%");
    expect(button.disabled).toBe(true);
  });

  it("shows no update button without an offer", () => {
    renderBar({ onInstallUpdate: vi.fn() });
    expect(screen.queryByText(/^Update v/)).toBeNull();
  });

  it("runs each menu entry after closing the menu", () => {
    const onOpenProfile = vi.fn();
    const handlers = renderBar({ onOpenProfile });
    const audio = vi.fn();
    window.addEventListener(OPEN_AUDIO_EVENT, audio);
    const entries = () => within(screen.getByTestId("user-menu")).getAllByRole("button").map((e) => e.textContent);
    fireEvent.click(screen.getByTitle("Menu"));
    expect(entries()).toEqual([
      "Log in / Sync",
      `Your Wrapped ${new Date().getFullYear()}`,
      "Import from Spotify",
      "Local Files",
      "Audio & Equalizer",
      "Keyboard shortcutsCtrl+/",
    ]);
    fireEvent.click(screen.getByTitle("Menu"));
    expect(screen.queryByTestId("user-menu")).toBeNull();
    const expectations: [string, () => void][] = [
      ["Log in / Sync", () => expect(onOpenProfile).toHaveBeenCalled()],
      ["Your Wrapped", () => expect(handlers.onOpenWrapped).toHaveBeenCalled()],
      ["Import from Spotify", () => expect(handlers.onOpenSpotifyImport).toHaveBeenCalled()],
      ["Local Files", () => expect(handlers.onImportLocal).toHaveBeenCalled()],
      ["Audio & Equalizer", () => expect(audio).toHaveBeenCalled()],
      ["Keyboard shortcuts", () => expect(handlers.onOpenShortcuts).toHaveBeenCalled()],
    ];
    for (const [label, check] of expectations) {
      fireEvent.click(screen.getByTitle("Menu"));
      fireEvent.click(within(screen.getByTestId("user-menu")).getByRole("button", { name: new RegExp(`^${label}`) }));
      check();
      expect(screen.queryByTestId("user-menu")).toBeNull();
    }
    window.removeEventListener(OPEN_AUDIO_EVENT, audio);
    fireEvent.click(screen.getByText("Log in"));
    expect(onOpenProfile).toHaveBeenCalledTimes(2);
  });

  it("without an account dialog offers no sign-in", () => {
    renderBar();
    expect(screen.queryByText("Log in")).toBeNull();
    fireEvent.click(screen.getByTitle("Menu"));
    expect(screen.queryByText("Log in / Sync")).toBeNull();
  });

  it("shows a signed-in user's initial on their colour", () => {
    renderBar({ isSignedIn: true, activeProfile: { ...DEFAULT_PROFILE, name: "ayu", avatarColor: "#1ed760" }, onOpenProfile: vi.fn() });
    expect(screen.getByTitle("ayu").textContent).toBe("A");
    fireEvent.click(screen.getByTitle("ayu"));
    expect(screen.getByText("Account & Profile")).toBeTruthy();
  });
});

function cleanupAndRender(overrides: Partial<TopBarProps>) {
  document.body.innerHTML = "";
  renderBar(overrides);
}

describe("shortcut sheet", () => {
  it("lists the thirteen shortcuts in order and closes by Escape and the backdrop, not the panel", () => {
    const onClose = vi.fn();
    render(<ShortcutsDialog onClose={onClose} />);
    const rows = screen.getAllByTestId("shortcut-row").map((r) => r.textContent);
    expect(rows).toEqual([
      "Quick searchCtrlK",
      "Focus search/",
      "Keyboard shortcutsCtrl/",
      "New playlistAltShiftP",
      "Play / PauseSpace",
      "Next trackCtrl→",
      "Previous trackCtrl←",
      "Seek ±5 seconds←→",
      "Mute / UnmuteM",
      "LyricsL",
      "Collapse / open LibraryAltShiftL",
      "Toggle Now Playing panelAltShiftR",
      "Close menus & dialogsEsc",
    ]);
    expect(rows).toHaveLength(13);
    expect(rows[7]).toBe("Seek ±5 seconds←→");
    fireEvent.mouseDown(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.mouseDown(screen.getByRole("dialog").parentElement!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
