import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { REACH_RETRY_MS, REFUSED_KEY_TEXT, headlessBridge, reloadOnNewKey, takeInvokeKey, type Reach } from "./headlessBridge";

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

describe("the program's reach", () => {
  const noFolder = () => Promise.resolve(null);
  const noAnswer = () => Promise.reject(new TypeError("Failed to fetch"));
  const answer = (status: number) => () => Promise.resolve(new Response("[]", { status }));

  /** A bridge whose requests `answers` settles in turn (its last entry for the rest), and what its watcher heard. */
  function watched(answers: (() => Promise<Response>)[]) {
    const fetch = vi.fn(() => (answers.length > 1 ? answers.shift()! : answers[0])());
    vi.stubGlobal("fetch", fetch);
    const bridge = headlessBridge("k1", noFolder);
    const heard: Reach[] = [];
    bridge.watchReach!((reach) => heard.push(reach));
    return { bridge, heard, fetch };
  }

  beforeEach(() => {
    vi.useFakeTimers();
  });

  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    ["a program that stopped", [noAnswer], ["unreachable"]],
    ["a refused key", [answer(403)], ["refused"]],
    ["the back end's error, which is an answer", [answer(400)], []],
    ["a stopped program started again, refusing the old key", [noAnswer, answer(403)], ["unreachable", "refused"]],
  ])("tells of %s, and asks again while calls do not answer", async (_name, answers, heard) => {
    const watch = watched(answers as (() => Promise<Response>)[]);
    await watch.bridge.invoke("get_playlists").catch(() => undefined);
    await vi.advanceTimersByTimeAsync(REACH_RETRY_MS);
    expect(watch.heard).toEqual(heard);
    // Calls that answer ask nothing more.
    expect(watch.fetch).toHaveBeenCalledTimes(heard.length === 0 ? 1 : 2);
  });

  it("tells once calls answer again, and stops asking", async () => {
    const watch = watched([noAnswer, noAnswer, answer(200)]);
    await watch.bridge.invoke("get_playlists").catch(() => undefined);
    await vi.advanceTimersByTimeAsync(REACH_RETRY_MS * 5);
    expect(watch.heard).toEqual(["unreachable", "answering"]);
    expect(watch.fetch).toHaveBeenCalledTimes(3);
  });

  it("tells a watcher that comes late what holds", async () => {
    vi.stubGlobal("fetch", vi.fn(answer(403)));
    const bridge = headlessBridge("k1", noFolder);
    await bridge.invoke("get_playlists").catch(() => undefined);
    const heard: Reach[] = [];
    bridge.watchReach!((reach) => heard.push(reach));
    expect(heard).toEqual(["refused"]);
  });

  it("hears a stopped program through the event stream, and opens a new stream once calls answer after a refusal", async () => {
    const sources: FakeEventSource[] = [];
    class FakeEventSource extends EventTarget {
      readyState = 1;
      constructor(readonly url: string) {
        super();
        sources.push(this);
      }
    }
    vi.stubGlobal("EventSource", FakeEventSource);
    const watch = watched([answer(403), answer(200)]);
    const states: unknown[] = [];
    watch.bridge.listen("playback-state", (s) => states.push(s));
    // Waiting to reconnect: the program is gone.
    sources[0].readyState = 0;
    sources[0].dispatchEvent(new Event("error"));
    expect(watch.heard).toEqual(["unreachable"]);
    // Closed: the stream was refused; a call tells why.
    sources[0].readyState = 2;
    sources[0].dispatchEvent(new Event("error"));
    await vi.advanceTimersByTimeAsync(0);
    expect(watch.heard).toEqual(["unreachable", "refused"]);
    await vi.advanceTimersByTimeAsync(REACH_RETRY_MS);
    expect(watch.heard).toEqual(["unreachable", "refused", "answering"]);
    expect(sources).toHaveLength(2);
    sources[1].dispatchEvent(new MessageEvent("playback-state", { data: '{"isPlaying":true}' }));
    expect(states).toEqual([{ isPlaying: true }]);
  });
});
