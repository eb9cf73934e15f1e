// The bridge of morvanta-headless, for the page opened in a plain browser from the address the
// program printed. Its invoke key arrives in that address's fragment, which no request carries;
// it is kept for the tab in session storage and removed from the address bar at once.

import type { MorvantaBridge } from "./shell";

const KEY_STORE = "morvanta.invokeKey";

// Each run draws a new key: a tab kept from an earlier run holds a key no longer taken.
export const REFUSED_KEY_TEXT = "morvanta-headless refused this page's key: open the address it printed when it started";
export const NO_ANSWER_TEXT =
  "morvanta-headless does not answer: start it again if it has stopped, then open the address it prints at start";

/** Whether the program answers this page: its calls, or the refusal of its key, or nothing at all. */
export type Reach = "answering" | "refused" | "unreachable";
/** While calls do not answer, how often the page asks again. */
export const REACH_RETRY_MS = 2000;
/** EventSource's readyState once it has given up. */
const STREAM_CLOSED = 2;

/** Answers a folder path for a folder choice, or null when the user cancels. */
export type FolderAsker = (title: string) => Promise<string | null>;

// Takes the key out of the address's fragment, keeping the fragment's other parts.
function keyFromAddress(): string | null {
  const fragment = new URLSearchParams(window.location.hash.slice(1));
  const key = fragment.get("key");
  if (!key) return null;
  fragment.delete("key");
  const rest = fragment.toString();
  const { pathname, search } = window.location;
  window.history.replaceState(window.history.state, "", `${pathname}${search}${rest ? `#${rest}` : ""}`);
  return key;
}

/** The key from the address (then stored for the tab), or the one this tab stored earlier. */
export function takeInvokeKey(): string | null {
  const fromAddress = keyFromAddress();
  if (fromAddress === null) return window.sessionStorage.getItem(KEY_STORE);
  window.sessionStorage.setItem(KEY_STORE, fromAddress);
  return fromAddress;
}

/**
 * A keyed address opened in a tab that already shows the page changes only the fragment, so the
 * page does not load again by itself: it stores the new key and loads again with it.
 */
export function reloadOnNewKey(reload: () => void = () => window.location.reload()): void {
  window.addEventListener("hashchange", () => {
    const key = keyFromAddress();
    if (key === null) return;
    window.sessionStorage.setItem(KEY_STORE, key);
    reload();
  });
}

/** A response's text in the pieces in which it arrives. */
async function* textPieces(response: Response): AsyncGenerator<string> {
  if (!response.body) {
    yield await response.text();
    return;
  }
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    yield decoder.decode(value, { stream: true });
  }
  yield decoder.decode();
}

interface FolderOptions {
  directory?: boolean;
  multiple?: boolean;
  title?: string;
}

/**
 * Calls and events over the program's HTTP bridge on the page's own origin. It tells its reach
 * watchers whenever calls stop or start answering; while they do not, it asks again every
 * REACH_RETRY_MS, and once they do, it opens a new event stream for one the refusal closed.
 */
export function headlessBridge(key: string, askFolder: FolderAsker): MorvantaBridge {
  let events: EventSource | null = null;
  const listeners = new Map<string, Set<(e: MessageEvent) => void>>();
  const reachWatchers = new Set<(reach: Reach) => void>();
  let reach: Reach = "answering";
  let retry: ReturnType<typeof setTimeout> | null = null;
  // A call made only for what its outcome tells of the reach: its answer is dropped unread.
  const probe = () => void post("get_profiles", {}).then((r) => r.body?.cancel(), () => undefined);

  const openEvents = () => {
    const source = new EventSource(`/events?key=${encodeURIComponent(key)}`);
    // A closed stream (the key refused) stays closed; one that waits to reconnect has lost the program.
    source.addEventListener("error", () => {
      if (source !== events) return;
      if (source.readyState === STREAM_CLOSED) probe();
      else setReach("unreachable");
    });
    for (const [event, set] of listeners) for (const listener of set) source.addEventListener(event, listener);
    events = source;
    return source;
  };

  function setReach(next: Reach) {
    if (next === "answering" && events?.readyState === STREAM_CLOSED) openEvents();
    if (next !== "answering" && retry === null) {
      retry = setTimeout(() => {
        retry = null;
        probe();
      }, REACH_RETRY_MS);
    }
    if (next === reach) return;
    reach = next;
    for (const watcher of [...reachWatchers]) watcher(next);
  }

  /** The answered response, or the error text as the rejection. */
  async function post(command: string, args: Record<string, unknown>): Promise<Response> {
    let response: Response;
    try {
      response = await fetch(`/ipc/${encodeURIComponent(command)}`, {
        method: "POST",
        headers: { "X-Invoke-Key": key, "Content-Type": "application/json" },
        body: JSON.stringify(args),
      });
    } catch (error) {
      setReach("unreachable");
      throw `morvanta-headless does not answer (${error instanceof Error ? error.message : String(error)})`;
    }
    if (response.status === 403) {
      setReach("refused");
      throw REFUSED_KEY_TEXT;
    }
    setReach("answering");
    if (!response.ok) throw await response.text();
    return response;
  }

  return {
    async invoke(command, args = {}) {
      // A browser tab is no window of the program's: the window buttons have nothing to act on.
      if (command.startsWith("plugin:window|")) return null;
      // No native dialog here: a single folder choice asks for the path in the page instead.
      const options = (args.options ?? {}) as FolderOptions;
      if (command === "plugin:dialog|open" && options.directory && !options.multiple) {
        return askFolder(options.title ?? "Select Folder");
      }
      const text = await (await post(command, args)).text();
      return text ? JSON.parse(text) : null;
    },
    invokeText: async (command, args = {}) => textPieces(await post(command, args)),
    listen(event, handler) {
      const listener = (e: MessageEvent) => handler(JSON.parse(e.data));
      const set = listeners.get(event) ?? new Set();
      set.add(listener);
      listeners.set(event, set);
      if (events) events.addEventListener(event, listener);
      else openEvents();
      return () => {
        set.delete(listener);
        events?.removeEventListener(event, listener);
      };
    },
    watchReach(watcher) {
      reachWatchers.add(watcher);
      if (reach !== "answering") watcher(reach);
      return () => reachWatchers.delete(watcher);
    },
  };
}
