// Placement of menus that open at the pointer.

import { useLayoutEffect, useRef, useState, type CSSProperties } from "react";

/** Gap kept between a menu and the window's edges. */
export const MENU_MARGIN = 8;

interface Size {
  width: number;
  height: number;
}

const clamp = (value: number, min: number, max: number) => Math.max(min, Math.min(value, max));

/**
 * Where a fixed menu of the given size opens at the pointer: below it when it fits, else above it,
 * else as low as fits; always inside the window. A menu taller than the window is limited and scrolls.
 */
export function placeMenu(x: number, y: number, menu: Size, window: Size): { left: number; top: number; maxHeight?: number } {
  const room = window.height - 2 * MENU_MARGIN;
  const height = Math.min(menu.height, room);
  const lowest = window.height - height - MENU_MARGIN;
  const above = y - height;
  const wanted = y <= lowest ? y : above >= MENU_MARGIN ? above : lowest;
  const left = clamp(x, MENU_MARGIN, window.width - menu.width - MENU_MARGIN);
  const top = clamp(wanted, MENU_MARGIN, lowest);
  return menu.height > room ? { left, top, maxHeight: room } : { left, top };
}

/**
 * Measures a fixed menu before it is painted and places it at the pointer. The returned style goes
 * on the menu element; it stays hidden until measured.
 */
export function useMenuPlacement<T extends HTMLElement>(x: number, y: number) {
  const ref = useRef<T>(null);
  const [style, setStyle] = useState<CSSProperties>({ left: x, top: y, visibility: "hidden" });
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const size = { width: element.offsetWidth, height: element.scrollHeight };
    const place = placeMenu(x, y, size, { width: window.innerWidth, height: window.innerHeight });
    setStyle(place.maxHeight === undefined ? place : { ...place, overflowY: "auto" });
  }, [x, y]);
  return { ref, style };
}
