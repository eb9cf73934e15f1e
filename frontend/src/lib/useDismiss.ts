import { useEffect, useRef, type MouseEvent } from "react";

/** While `open`, the Escape key calls `onClose`. */
export function useEscape(open: boolean, onClose: () => void): void {
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open, onClose]);
}

/**
 * While `open`, the next click anywhere in the window, or the Escape key, calls `onDismiss`.
 * Menus stop their own clicks from reaching the window.
 */
export function useDismiss(open: boolean, onDismiss: () => void): void {
  useEscape(open, onDismiss);
  useEffect(() => {
    if (!open) return;
    window.addEventListener("click", onDismiss);
    return () => window.removeEventListener("click", onDismiss);
  }, [open, onDismiss]);
}

/**
 * A dialog backdrop's handlers: a click closes the dialog only when its press began on the
 * backdrop itself, so a text selection that ends beside the dialog keeps it open.
 */
export function useBackdropClose(onClose: () => void) {
  const pressOnBackdrop = useRef(false);
  return {
    onMouseDown: (event: MouseEvent) => {
      pressOnBackdrop.current = event.target === event.currentTarget;
    },
    onClick: (event: MouseEvent) => {
      if (pressOnBackdrop.current && event.target === event.currentTarget) onClose();
      pressOnBackdrop.current = false;
    },
  };
}
