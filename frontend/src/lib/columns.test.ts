import { describe, expect, it } from "vitest";
import { COLUMNS_STORAGE_KEY, gridTemplate, readColumnSet } from "./columns";
import { clampMenuPosition } from "./menu";

describe("readColumnSet", () => {
  it.each([
    ["missing key", null, { album: true, offline: true }],
    ["not JSON", "{oops", { album: true, offline: true }],
    ["JSON null", "null", { album: true, offline: true }],
    ["empty object hides both", "{}", { album: false, offline: false }],
    ["missing key hides its column", '{"album":true}', { album: true, offline: false }],
    ["stored set as it is", '{"album":false,"offline":true}', { album: false, offline: true }],
  ])("%s", (_name, stored, expected) => {
    if (stored !== null) window.localStorage.setItem(COLUMNS_STORAGE_KEY, stored);
    expect(readColumnSet()).toEqual(expected);
  });
});

describe("gridTemplate", () => {
  it.each([
    [{ album: true, offline: true }, "36px minmax(200px,1.8fr) minmax(120px,1fr) 90px 76px"],
    [{ album: false, offline: true }, "36px minmax(200px,1.8fr) 90px 76px"],
    [{ album: true, offline: false }, "36px minmax(200px,1.8fr) minmax(120px,1fr) 76px"],
    [{ album: false, offline: false }, "36px minmax(200px,1.8fr) 76px"],
  ])("%j", (columns, template) => {
    expect(gridTemplate(columns)).toBe(template);
  });
});

describe("clampMenuPosition", () => {
  it.each([
    ["room to spare", [100, 80, 250, 420, 1320, 840], { left: 100, top: 80 }],
    ["near the bottom-right corner", [1300, 800, 250, 420, 1320, 840], { left: 1070, top: 420 }],
    ["sidebar item menu", [1310, 830, 220, 120, 1320, 840], { left: 1100, top: 720 }],
    ["exactly at the limit", [1070, 420, 250, 420, 1320, 840], { left: 1070, top: 420 }],
  ])("%s", (_name, args, expected) => {
    const [x, y, w, h, vw, vh] = args as number[];
    expect(clampMenuPosition(x, y, w, h, vw, vh)).toEqual(expected);
  });
});
