import type { KeyboardEvent } from "react";

/**
 * Where a key moves a slider holding `value` within min..max: the arrows by `step`, Home and End
 * to the ends. Null for any other key and for keys held with Ctrl, Alt or Meta, which stay the
 * window's shortcuts.
 */
function sliderKeyTarget(event: KeyboardEvent, value: number, min: number, max: number, step: number): number | null {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  switch (event.key) {
    case "ArrowRight":
    case "ArrowUp":
      return Math.min(max, value + step);
    case "ArrowLeft":
    case "ArrowDown":
      return Math.max(min, value - step);
    case "Home":
      return min;
    case "End":
      return max;
    default:
      return null;
  }
}

/**
 * Moves a slider by the key pressed on it: a key that moves it is its own (it reaches no window
 * shortcut); any other key passes on untouched.
 */
export function moveSliderByKey(
  event: KeyboardEvent,
  value: number,
  min: number,
  max: number,
  step: number,
  move: (target: number) => void,
): void {
  const target = sliderKeyTarget(event, value, min, max, step);
  if (target === null) return;
  event.preventDefault();
  event.stopPropagation();
  move(target);
}
