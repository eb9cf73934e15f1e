import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { REFUSED_KEY_TEXT, headlessBridge, reloadOnNewKey, takeInvokeKey } from "./headlessBridge";

const address = () => window.location.pathname + window.location.search + window.location.hash;

beforeEach(() => {
  window.sessionStorage.clear();
  window.history.replaceState(null, "", "/");
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("the invoke key", () => {
  it.each([
    // name, stored before, address opened, key taken, address left, stored after
    ["from the fragment", null, "/#key=k1", "k1", "/", "k1"],
    ["a new one over the stored one", "old", "/#key=k2", "k2", "/", "k2"],
    ["the stored one on a reload", "k1", "/", "k1", "/", "k1"],
    ["keeping the fragment's other parts and the query", null, "/?v=1#tab=2&key=k3", "k3", "/?v=1#tab=2", "k3"],
    ["none at all", null, "/", null, "/", null],
    ["none from an empty key", null, "/#key=", null, "/#key=", null],
  ])("%s", (_name, stored, opened, taken, left, storedAfter) => {
    if (stored !== null) window.sessionStorage.setItem("morvanta.invokeKey", stored);
    window.history.pushState(null, "", opened);
    const entries = window.history.length;
    expect(takeInvokeKey()).toBe(taken);
    expect(address()).toBe(left);
    expect(window.history.length).toBe(entries);
    expect(window.sessionStorage.getItem("morvanta.invokeKey")).toBe(storedAfter);
  });

  it("loads the page again when a keyed address is opened in the tab, and only then", () => {
    const reload = vi.fn();
    reloadOnNewKey(reload);
    window.location.hash = "#section";
    window.dispatchEvent(new HashChangeEvent("hashchange"));
    expect(reload).not.toHaveBeenCalled();
    window.location.hash = "#key=k9";
    window.dispatchEvent(new HashChangeEvent("hashchange"));
    expect(reload).toHaveBeenCalledTimes(1);
    expect(window.sessionStorage.getItem("morvanta.invokeKey")).toBe("k9");
    expect(window.location.hash).toBe("");
  });
});

describe("calls and events", () => {
  const noFolder = () => Promise.resolve(null);

  it.each([
    ["a JSON answer", 200, '[{"id":"a"}]', { resolves: [{ id: "a" }] }],
    ["an empty answer", 200, "", { resolves: null }],
    ["the back end's error text", 400, "Playlist not found", { rejects: "Playlist not found" }],
    ["a refused key as what to do", 403, "Forbidden", { rejects: REFUSED_KEY_TEXT }],
  ])("POSTs the command with the key and answers %s", async (_name, status, body, outcome) => {
    const fetch = vi.fn(async () => new Response(body, { status }));
    vi.stubGlobal("fetch", fetch);
    const call = headlessBridge("k1", noFolder).invoke("get_playlist_tracks", { playlistId: "p 1" });
    if ("resolves" in outcome) await expect(call).resolves.toEqual(outcome.resolves);
    else await expect(call).rejects.toBe(outcome.rejects);
    expect(fetch).toHaveBeenCalledWith("/ipc/get_playlist_tracks", {
      method: "POST",
      headers: { "X-Invoke-Key": "k1", "Content-Type": "application/json" },
      body: '{"playlistId":"p 1"}',
    });
  });

  it("says so when the program does not answer", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(new TypeError("Failed to fetch"))));
    await expect(headlessBridge("k1", noFolder).invoke("get_playlists")).rejects.toBe(
      "morvanta-headless does not answer (Failed to fetch)",
    );
  });

  it("asks for a single folder in the page and sends every other dialog to the program", async () => {
    const fetch = vi.fn(async () => new Response("open needs the desktop window", { status: 400 }));
    vi.stubGlobal("fetch", fetch);
    const ask = vi.fn(async () => "/music");
    const bridge = headlessBridge("k1", ask);
    const folder = { options: { directory: true, multiple: false, title: "Pick" } };
    await expect(bridge.invoke("plugin:dialog|open", folder)).resolves.toBe("/music");
    expect(ask).toHaveBeenCalledWith("Pick");
    await expect(bridge.invoke("plugin:dialog|open", { options: { directory: false } })).rejects.toBeTruthy();
    await expect(bridge.invoke("plugin:dialog|open", { options: { directory: true, multiple: true } })).rejects.toBeTruthy();
    expect(ask).toHaveBeenCalledTimes(1);
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it("answers the window buttons itself, without a request the program could only refuse", async () => {
    const fetch = vi.fn(async () => new Response("needs the desktop window", { status: 400 }));
    vi.stubGlobal("fetch", fetch);
    const bridge = headlessBridge("k1", noFolder);
    for (const command of ["plugin:window|minimize", "plugin:window|toggle_maximize", "plugin:window|close"]) {
      await expect(bridge.invoke(command)).resolves.toBeNull();
    }
    expect(fetch).not.toHaveBeenCalled();
  });

  it("hears events over one keyed stream until unsubscribed", () => {
    const sources: FakeEventSource[] = [];
    class FakeEventSource extends EventTarget {
      constructor(readonly url: string) {
        super();
        sources.push(this);
      }
    }
    vi.stubGlobal("EventSource", FakeEventSource);
    const bridge = headlessBridge("k 1", noFolder);
    const states: unknown[] = [];
    const ended = vi.fn();
    const stop = bridge.listen("playback-state", (s) => states.push(s));
    bridge.listen("track-ended", ended);
    expect(sources.map((s) => s.url)).toEqual(["/events?key=k%201"]);
    sources[0].dispatchEvent(new MessageEvent("playback-state", { data: '{"isPlaying":true}' }));
    stop();
    sources[0].dispatchEvent(new MessageEvent("playback-state", { data: '{"isPlaying":false}' }));
    sources[0].dispatchEvent(new MessageEvent("track-ended", { data: "null" }));
    expect(states).toEqual([{ isPlaying: true }]);
    expect(ended).toHaveBeenCalledWith(null);
  });
});
