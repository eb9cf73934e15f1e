import { describe, expect, it } from "vitest";
import { gridTemplate, readColumnSet } from "./columns";
import { placeMenu } from "./menu";

describe("readColumnSet", () => {
  it.each([
    ["missing key", null, { album: true, offline: true }],
    ["not JSON", "{oops", { album: true, offline: true }],
    ["JSON null", "null", { album: true, offline: true }],
    ["empty object hides both", "{}", { album: false, offline: false }],
    ["missing key hides its column", '{"album":true}', { album: true, offline: false }],
    ["stored set as it is", '{"album":false,"offline":true}', { album: false, offline: true }],
  ])("%s", (_name, stored, expected) => {
    if (stored !== null) window.localStorage.setItem("morvanta.cols", stored);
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

describe("placeMenu", () => {
  const window = { width: 1320, height: 840 };
  it.each([
    ["room to spare", [100, 80, 238, 420], { left: 100, top: 80 }],
    ["too low to fit below: opens above the pointer", [400, 600, 238, 447], { left: 400, top: 153 }],
    ["near the bottom-right corner", [1300, 800, 238, 447], { left: 1074, top: 353 }],
    ["too low below, too high above: pushed inside", [400, 300, 238, 600], { left: 400, top: 232 }],
    ["taller than the window: limited and scrolling", [400, 300, 238, 900], { left: 400, top: 8, maxHeight: 824 }],
    ["at the top-left corner", [0, 0, 200, 120], { left: 8, top: 8 }],
    ["exactly fits below", [100, 412, 238, 420], { left: 100, top: 412 }],
  ])("%s", (_name, args, expected) => {
    const [x, y, width, height] = args as number[];
    expect(placeMenu(x, y, { width, height }, window)).toEqual(expected);
  });
});
