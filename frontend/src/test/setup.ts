import { afterEach } from "vitest";
import { cleanup } from "@testing-library/react";
import { MotionGlobalConfig } from "framer-motion";
import { bridge } from "./scriptedBridge";

// Every test file runs inside a scripted shell unless it removes the bridge first (vi.hoisted).
window.__MORVANTA_BRIDGE__ = bridge;
MotionGlobalConfig.skipAnimations = true;

afterEach(() => {
  cleanup();
  bridge.reset();
  window.localStorage.clear();
});
