// Scripted answers for the online commands, laid over the bridge to the real back end: a call
// that matches a case is answered from the script (after its events), every other call goes on
// to morvanta-headless.

export interface ScriptedCase {
  /** A dotted path into the arguments and the value it must equal, or the text it must start with. */
  when?: { arg: string; equals?: unknown; startsWith?: string };
  value?: unknown;
  error?: string;
  delayMs?: number;
  /** Answered only once the test has released this name (`releaseScripted`). */
  heldUntil?: string;
  /** Answer the engine state of the track in the arguments, playing from 0 (for `play_track`). */
  playsTrack?: boolean;
  /** Events sent to the page's listeners before the answer, `gapMs` apart. */
  events?: [string, unknown][];
  gapMs?: number;
}

export type Script = Record<string, ScriptedCase[]>;

interface Bridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
}

// Runs in the page after the headless bridge is installed.
export function installScript(script: Script): void {
  const w = window as unknown as {
    __MORVANTA_BRIDGE__: Bridge;
    __MORVANTA_CALLS__: { command: string; args: Record<string, unknown>; ok: boolean }[];
    __MORVANTA_SCRIPT__: Script;
    __MORVANTA_EMIT__: (event: string, payload: unknown) => void;
    __MORVANTA_RELEASE__: (name: string) => void;
  };
  const real = w.__MORVANTA_BRIDGE__;
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
  const at = (args: unknown, path: string) =>
    path.split(".").reduce<unknown>((v, key) => (v && typeof v === "object" ? (v as Record<string, unknown>)[key] : undefined), args);
  const matches = (c: ScriptedCase, args: Record<string, unknown>) => {
    if (!c.when) return true;
    const v = at(args, c.when.arg);
    if (c.when.startsWith !== undefined) return typeof v === "string" && v.startsWith(c.when.startsWith);
    return JSON.stringify(v) === JSON.stringify(c.when.equals);
  };
  const released = new Set<string>();
  const held = new Map<string, (() => void)[]>();
  const heldUntil = (name: string) =>
    released.has(name) ? Promise.resolve() : new Promise<void>((r) => held.set(name, [...(held.get(name) ?? []), r]));
  w.__MORVANTA_RELEASE__ = (name) => {
    released.add(name);
    held.get(name)?.forEach((r) => r());
    held.delete(name);
  };
  w.__MORVANTA_SCRIPT__ = script;
  w.__MORVANTA_EMIT__ = (event, payload) => listeners.get(event)?.forEach((h) => h(payload));
  w.__MORVANTA_BRIDGE__ = {
    async invoke(command, args = {}) {
      const chosen = (w.__MORVANTA_SCRIPT__[command] ?? []).find((c) => matches(c, args));
      if (!chosen) return real.invoke(command, args);
      if (chosen.heldUntil) await heldUntil(chosen.heldUntil);
      if (chosen.delayMs) await sleep(chosen.delayMs);
      for (const [event, payload] of chosen.events ?? []) {
        w.__MORVANTA_EMIT__(event, payload);
        if (chosen.gapMs) await sleep(chosen.gapMs);
      }
      w.__MORVANTA_CALLS__.push({ command, args, ok: chosen.error === undefined });
      if (chosen.error !== undefined) throw chosen.error;
      if (chosen.playsTrack) {
        const track = args.track as { durationMs: number };
        return { currentTrack: track, isPlaying: true, positionMs: 0, durationMs: track.durationMs, volume: 0.85, isLoading: false, error: null };
      }
      return chosen.value ?? null;
    },
    listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      const stopReal = real.listen(event, handler);
      return () => {
        set.delete(handler);
        stopReal();
      };
    },
  };
}

/** Lets the scripted answers held until `name` go. */
export const releaseScripted = (page: { evaluate: (f: (n: string) => void, n: string) => Promise<unknown> }, name: string) =>
  page.evaluate((n) => (window as unknown as { __MORVANTA_RELEASE__: (n: string) => void }).__MORVANTA_RELEASE__(n), name);
