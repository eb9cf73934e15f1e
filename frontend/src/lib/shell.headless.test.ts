import { describe, expect, it, vi } from "vitest";

// A plain browser tab opened from the address morvanta-headless printed: no injected bridge.
const fetch = vi.hoisted(() => {
  delete window.__MORVANTA_BRIDGE__;
  window.sessionStorage.clear();
  window.history.replaceState(null, "", "/#key=k1");
  const fetch = vi.fn(async () => new Response("[]", { status: 200 }));
  vi.stubGlobal("fetch", fetch);
  return fetch;
});

import * as shell from "./shell";

describe("opened from the printed address", () => {
  it("is the shell, keeps the key for the tab and drops it from the address bar", () => {
    expect(shell.isShell).toBe(true);
    expect(window.location.hash).toBe("");
    expect(window.sessionStorage.getItem("morvanta.invokeKey")).toBe("k1");
  });

  it("reaches the program with the key", async () => {
    await expect(shell.getPlaylists()).resolves.toEqual([]);
    expect(fetch).toHaveBeenCalledWith("/ipc/get_playlists", expect.objectContaining({ headers: expect.objectContaining({ "X-Invoke-Key": "k1" }) }));
  });
});
