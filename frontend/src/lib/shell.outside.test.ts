import { describe, expect, it, vi } from "vitest";

vi.hoisted(() => {
  delete window.__MORVANTA_BRIDGE__;
});

import * as shell from "./shell";
import { track } from "../test/tracks";

describe("outside the shell", () => {
  it("is not the shell", () => {
    expect(shell.isShell).toBe(false);
  });

  it.each([
    ["onPlaybackState", () => shell.onPlaybackState(() => undefined)],
    ["onTrackEnded", () => shell.onTrackEnded(() => undefined)],
    ["onDownloadProgress", () => shell.onDownloadProgress(() => undefined)],
    ["onOauthCallback", () => shell.onOauthCallback(() => undefined)],
  ])("%s subscribes to nothing and answers an unsubscriber that can be called", async (_name, subscribe) => {
    const unlisten = await subscribe();
    expect(typeof unlisten).toBe("function");
    expect(() => unlisten()).not.toThrow();
  });

  it.each([
    ["prefetchTrack", () => shell.prefetchTrack(track("a"))],
    ["setEqBands", () => shell.setEqBands([0, 0, 0, 0, 0, 0, 0, 0, 0, 0])],
    ["setBitPerfect", () => shell.setBitPerfect(true)],
    ["minimizeWindow", () => shell.minimizeWindow()],
    ["toggleMaximizeWindow", () => shell.toggleMaximizeWindow()],
    ["closeWindow", () => shell.closeWindow()],
  ])("%s resolves with nothing", async (_name, call) => {
    await expect(call()).resolves.toBeUndefined();
  });

  it("opens the sign-in address in a new tab", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await shell.startOauthLogin("https://auth.example/login");
    expect(open).toHaveBeenCalledWith("https://auth.example/login", "_blank");
  });

  it("fails unguarded commands", async () => {
    await expect(shell.playTrack(track("a"))).rejects.toBeTruthy();
  });
});
