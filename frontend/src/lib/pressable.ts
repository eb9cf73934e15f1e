import type { KeyboardEvent } from "react";

/**
 * What makes an element that is no `<button>` work as one: focusable, run by a click, Enter and
 * Space. The keys are its own, so Space does not also reach the window's play/pause shortcut; a
 * key on a real button inside it belongs to that button.
 */
export function pressable(action: () => void) {
  return {
    role: "button",
    tabIndex: 0,
    onClick: action,
    onKeyDown: (event: KeyboardEvent) => {
      if (event.target !== event.currentTarget || (event.key !== "Enter" && event.key !== " ")) return;
      event.preventDefault();
      event.stopPropagation();
      if (!event.repeat) action();
    },
  } as const;
}
