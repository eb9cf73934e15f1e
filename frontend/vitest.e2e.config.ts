import { defineConfig } from "vite";

// End-to-end tests: real morvanta-headless, Debian's chromium.
export default defineConfig({
  test: {
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    testTimeout: 60000,
    hookTimeout: 60000,
    fileParallelism: false,
    // A page on a busy machine can take seconds to show a change; 1 s polls are too short.
    expect: { poll: { timeout: 8000 } },
  },
} as never);
