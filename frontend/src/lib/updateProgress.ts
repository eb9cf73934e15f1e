// Turns the updater's progress events into the install percentage shown on the update button.

export type UpdateEvent =
  | { event: "Started"; data: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

/** A tracker fed every event in order; answers the new percentage, or null when it does not change. */
export function updateProgressTracker() {
  let contentLength = 0;
  let downloaded = 0;
  return (update: UpdateEvent): number | null => {
    if (update.event === "Started") {
      contentLength = update.data.contentLength ?? 0;
      return null;
    }
    if (update.event === "Finished") return 100;
    downloaded += update.data.chunkLength;
    if (contentLength <= 0) return null;
    return Math.min(99, Math.round((downloaded / contentLength) * 100));
  };
}
