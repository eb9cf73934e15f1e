import { defineConfig } from "vite";

export default defineConfig({
  base: "/",
  build: {
    target: "es2022",
    assetsInlineLimit: 0,
    rollupOptions: {
      onwarn(warning: { code?: string }, warn: (w: unknown) => void) {
        // lucide-react marks its modules "use client"; meaningless in a plain bundle.
        if (warning.code === "MODULE_LEVEL_DIRECTIVE") return;
        warn(warning);
      },
    },
  },
  // Whole-App renders are slow on a busy machine; the default 5 s is too tight for them.
  test: { environment: "jsdom", include: ["src/**/*.test.{ts,tsx}"], setupFiles: ["src/test/setup.ts"], testTimeout: 20000 },
} as never);
