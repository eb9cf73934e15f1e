// Starting morvanta-headless and reaching it from Debian's chromium: shared by the end-to-end
// tests and the page benchmark.

import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";

/**
 * Starts the headless program on a free port and a data folder; resolves with the process and its
 * ready line: `address` as printed (the key in its fragment, what a user opens), `url` the page's
 * root without it, and `key`.
 */
export function startHeadless(binary, dataHome, env = {}, args = []) {
  const child = spawn(binary, ["--port", "0", ...args], {
    env: { ...process.env, ...env, XDG_DATA_HOME: dataHome },
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolveReady, reject) => {
    const timer = setTimeout(() => reject(new Error("morvanta-headless printed no ready line")), 20000);
    child.once("exit", (code) => reject(new Error(`morvanta-headless exited with ${code}`)));
    createInterface({ input: child.stdout }).once("line", (line) => {
      clearTimeout(timer);
      const printed = JSON.parse(line);
      resolveReady({ child, ready: { url: new URL("/", printed.url).href, key: printed.key, address: printed.url } });
    });
  });
}

/** Stops the headless program and waits until it has exited. */
export async function stopHeadless(child) {
  if (child.exitCode !== null) return;
  const exited = new Promise((r) => child.once("exit", r));
  child.kill("SIGTERM");
  await exited;
}

// Runs in the page before its scripts: the bridge over the headless transport, with the desktop
// window's calls (the answer read, or its text as it arrives). It also keeps every answered call
// in window.__MORVANTA_CALLS__ for the tests to read.
export function installBridge({ url, key }) {
  let source = null;
  const calls = [];
  window.__MORVANTA_CALLS__ = calls;
  const send = (command, args) =>
    fetch(`${url}ipc/${encodeURIComponent(command)}`, {
      method: "POST",
      headers: { "X-Invoke-Key": key, "Content-Type": "application/json" },
      body: JSON.stringify(args),
    });
  window.__MORVANTA_BRIDGE__ = {
    async invoke(command, args = {}) {
      const response = await send(command, args);
      const text = await response.text();
      calls.push({ command, args, ok: response.ok });
      if (!response.ok) throw text;
      return text ? JSON.parse(text) : null;
    },
    // The answer's text in the pieces in which it arrives.
    async invokeText(command, args = {}) {
      const response = await send(command, args);
      if (!response.ok) {
        const text = await response.text();
        calls.push({ command, args, ok: false });
        throw text;
      }
      calls.push({ command, args, ok: true });
      const reader = response.body.getReader();
      const decoder = new TextDecoder();
      return (async function* () {
        for (let read = await reader.read(); !read.done; read = await reader.read()) yield decoder.decode(read.value, { stream: true });
        yield decoder.decode();
      })();
    },
    listen(event, handler) {
      source ??= new EventSource(`${url}events?key=${encodeURIComponent(key)}`);
      const listener = (e) => handler(JSON.parse(e.data));
      source.addEventListener(event, listener);
      return () => source?.removeEventListener(event, listener);
    },
  };
}

/** A command sent from outside the page, as the page would send it. */
export async function invokeHeadless({ url, key }, command, args = {}) {
  const response = await fetch(`${url}ipc/${encodeURIComponent(command)}`, {
    method: "POST",
    headers: { "X-Invoke-Key": key, "Content-Type": "application/json" },
    body: JSON.stringify(args),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${command}: ${text}`);
  return text ? JSON.parse(text) : null;
}

export function launchBrowser() {
  const args = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  return chromium.launch({ executablePath: "/usr/bin/chromium", args: [...args, "--autoplay-policy=no-user-gesture-required"] });
}

/** A 1320x840 browser context that cannot reach the web-font service and talks to the headless program. */
export async function newPageContext(browser, ready) {
  const context = await browser.newContext({ viewport: { width: 1320, height: 840 } });
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => route.abort());
  if (ready) await context.addInitScript(installBridge, ready);
  return context;
}
