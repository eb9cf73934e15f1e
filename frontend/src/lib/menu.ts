// Placement of menus that open at the pointer.

/** Where a fixed menu of the given size sits so that it fits the window. */
export function clampMenuPosition(x: number, y: number, width: number, height: number, viewWidth: number, viewHeight: number) {
  return { left: Math.min(x, viewWidth - width), top: Math.min(y, viewHeight - height) };
}
