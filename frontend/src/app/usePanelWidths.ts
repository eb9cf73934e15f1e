// The library sidebar and the now-playing panel, resized by dragging their handles.

import { useState, type PointerEvent } from "react";

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

export const SIDEBAR_WIDTH = { initial: 280, min: 200, max: 420 };
export const RIGHT_PANEL_WIDTH = { initial: 300, min: 240, max: 420 };

export function usePanelWidths() {
  const [sidebarWidth, setSidebarWidth] = useState(SIDEBAR_WIDTH.initial);
  const [rightPanelWidth, setRightPanelWidth] = useState(RIGHT_PANEL_WIDTH.initial);

  const startResize = (which: "sidebar" | "panel") => (event: PointerEvent) => {
    event.preventDefault();
    const startX = event.clientX;
    const startWidth = which === "sidebar" ? sidebarWidth : rightPanelWidth;
    const move = (e: globalThis.PointerEvent) => {
      const delta = e.clientX - startX;
      if (which === "sidebar") setSidebarWidth(clamp(startWidth + delta, SIDEBAR_WIDTH.min, SIDEBAR_WIDTH.max));
      else setRightPanelWidth(clamp(startWidth - delta, RIGHT_PANEL_WIDTH.min, RIGHT_PANEL_WIDTH.max));
    };
    const end = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", end);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", end);
  };

  return { sidebarWidth, rightPanelWidth, startResize };
}
