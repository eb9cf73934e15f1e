import { useEffect } from "react";

/**
 * While `open`, the next click anywhere in the window calls `onDismiss`.
 * Menus stop their own clicks from reaching the window.
 */
export function useDismiss(open: boolean, onDismiss: () => void, escape = false): void {
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onDismiss();
    };
    window.addEventListener("click", onDismiss);
    if (escape) window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("click", onDismiss);
      window.removeEventListener("keydown", onKey);
    };
  }, [open, onDismiss, escape]);
}
