// Keys pressed on an element, and which of them went on to the window's shortcuts.

import { fireEvent } from "@testing-library/react";

export interface Key {
  key: string;
  ctrlKey?: boolean;
}

/** Presses each key on `element`; answers the keys that reached a window listener. */
export function keysReachingWindow(element: Element, keys: Key[]): string[] {
  const reached: string[] = [];
  const listener = (event: KeyboardEvent) => reached.push(event.key);
  window.addEventListener("keydown", listener);
  keys.forEach((key) => fireEvent.keyDown(element, key));
  window.removeEventListener("keydown", listener);
  return reached;
}
