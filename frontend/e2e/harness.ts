// Starts morvanta-headless with a fresh data folder and drives the page in Debian's chromium,
// with the bridge object injected from the headless ready line.

import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { installScript, type Script } from "./scripted";

export const REPO_ROOT = resolve(__dirname, "../..");
const HEADLESS = join(REPO_ROOT, "build/morvanta-headless");

export interface Ready {
  url: string;
  key: string;
}

export interface Session {
  ready: Ready;
  page: Page;
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  close(): Promise<void>;
}

function startHeadless(dataHome: string, env: Record<string, string>): Promise<{ child: ChildProcess; ready: Ready }> {
  const child = spawn(HEADLESS, [], {
    env: { ...process.env, ...env, XDG_DATA_HOME: dataHome },
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolveReady, reject) => {
    const timer = setTimeout(() => reject(new Error("morvanta-headless printed no ready line")), 20000);
    child.once("exit", (code) => reject(new Error(`morvanta-headless exited with ${code}`)));
    createInterface({ input: child.stdout! }).once("line", (line) => {
      clearTimeout(timer);
      resolveReady({ child, ready: JSON.parse(line) as Ready });
    });
  });
}

export interface RecordedCall {
  command: string;
  args: Record<string, unknown>;
  ok: boolean;
}

// Runs in the page before its scripts: the bridge over the headless transport. It also keeps
// every settled call in window.__MORVANTA_CALLS__ for the tests to read.
function installBridge({ url, key }: Ready): void {
  let source: EventSource | null = null;
  const calls: RecordedCall[] = [];
  (window as unknown as { __MORVANTA_CALLS__: RecordedCall[] }).__MORVANTA_CALLS__ = calls;
  (window as unknown as { __MORVANTA_BRIDGE__: unknown }).__MORVANTA_BRIDGE__ = {
    async invoke(command: string, args: Record<string, unknown> = {}) {
      const response = await fetch(`${url}ipc/${encodeURIComponent(command)}`, {
        method: "POST",
        headers: { "X-Invoke-Key": key, "Content-Type": "application/json" },
        body: JSON.stringify(args),
      });
      const text = await response.text();
      calls.push({ command, args, ok: response.ok });
      if (!response.ok) throw text;
      return text ? JSON.parse(text) : null;
    },
    listen(event: string, handler: (payload: unknown) => void) {
      source ??= new EventSource(`${url}events?key=${encodeURIComponent(key)}`);
      const listener = (e: MessageEvent) => handler(JSON.parse(e.data));
      source.addEventListener(event, listener as EventListener);
      return () => source?.removeEventListener(event, listener as EventListener);
    },
  };
}

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

// Page files come from `dist`; the command bridge and the events still reach the program.
async function servePageBuild(context: BrowserContext, origin: string, dist: string): Promise<void> {
  await context.route(`${origin}**`, (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path.startsWith("/ipc/") || path === "/events") return route.continue();
    const file = join(dist, path === "/" ? "index.html" : path);
    if (!file.startsWith(dist) || !existsSync(file)) return route.fulfill({ status: 404 });
    const type = CONTENT_TYPES[file.slice(file.lastIndexOf("."))] ?? "application/octet-stream";
    return route.fulfill({ status: 200, contentType: type, body: readFileSync(file) });
  });
}

export const recordedCalls = (page: Page) =>
  page.evaluate(() => (window as unknown as { __MORVANTA_CALLS__: RecordedCall[] }).__MORVANTA_CALLS__);

/** Waits for the next `count` "playback-state" events the page hears (ten seconds at most) and answers them. */
export const nextPlaybackStates = (page: Page, count: number) =>
  page.evaluate(
    (count) =>
      new Promise<Record<string, unknown>[]>((resolve, reject) => {
        const states: Record<string, unknown>[] = [];
        const timer = setTimeout(() => reject(new Error(`${states.length} of ${count} playback states`)), 10000);
        const stop = window.__MORVANTA_BRIDGE__!.listen("playback-state", (state) => {
          states.push(state as Record<string, unknown>);
          if (states.length < count) return;
          clearTimeout(timer);
          stop();
          resolve(states);
        });
      }),
    count,
  );

export async function launchBrowser(): Promise<Browser> {
  const args = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  return chromium.launch({ executablePath: "/usr/bin/chromium", args: [...args, "--autoplay-policy=no-user-gesture-required"] });
}

export interface SessionOptions {
  /** False: the page runs without the bridge, as in a plain browser tab. */
  bridge?: boolean;
  /** Extra environment of morvanta-headless. */
  env?: Record<string, string>;
  /** A page build to show instead of the embedded one; the bridge stays the program's. */
  pageDist?: string;
  /** Scripted answers for the online commands, laid over the bridge. */
  script?: Script;
}

export async function openSession(browser: Browser, options: SessionOptions = {}): Promise<Session> {
  const dataHome = mkdtempSync(join(tmpdir(), "morvanta-e2e-"));
  const { child, ready } = await startHeadless(dataHome, options.env ?? {});
  const context = await browser.newContext({ viewport: { width: 1320, height: 840 } });
  // Pages reaching loopback stand-ins of outside services (the cloud backend).
  await context.grantPermissions(["local-network-access"]).catch(() => {});
  if (options.pageDist) await servePageBuild(context, ready.url, options.pageDist);
  // The web-font service is outside the test network.
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => route.abort());
  if (options.bridge !== false) await context.addInitScript(installBridge, ready);
  if (options.script) await context.addInitScript(installScript, options.script);
  context.setDefaultTimeout(10000);
  const page = await context.newPage();
  const invoke = async <T>(command: string, args: Record<string, unknown> = {}): Promise<T> => {
    const response = await fetch(`${ready.url}ipc/${encodeURIComponent(command)}`, {
      method: "POST",
      headers: { "X-Invoke-Key": ready.key, "Content-Type": "application/json" },
      body: JSON.stringify(args),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`${command}: ${text}`);
    return (text ? JSON.parse(text) : null) as T;
  };
  return {
    ready,
    page,
    invoke,
    async close() {
      await context.close();
      const exited = new Promise((r) => child.once("exit", r));
      child.kill("SIGTERM");
      await exited;
      rmSync(dataHome, { recursive: true, force: true });
    },
  };
}
