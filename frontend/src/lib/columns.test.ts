import { describe, expect, it } from "vitest";
import { fittingColumns, gridTemplate, readColumnSet } from "./columns";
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

describe("fittingColumns", () => {
  const all = { album: true, offline: true };
  // A full row with the title at 160 takes 36 + 160 + 120 + 90 + 76 pixels and four gaps of 16: 546.
  it.each([
    ["not measured yet", all, null, all],
    ["room for all", all, 546, all],
    ["a pixel short: the album goes first", all, 545, { album: false, offline: true }],
    ["room for title and offline", all, 410, { album: false, offline: true }],
    ["then the offline column", all, 409, { album: false, offline: false }],
    ["a hidden album leaves the offline column its room", { album: false, offline: true }, 410, { album: false, offline: true }],
    ["without the offline column the album fits longer", { album: true, offline: false }, 440, { album: true, offline: false }],
    ["and goes below that", { album: true, offline: false }, 439, { album: false, offline: false }],
    ["a row narrower than the title's least width", all, 200, { album: false, offline: false }],
  ])("%s", (_name, chosen, width, fitted) => {
    expect(fittingColumns(chosen, width)).toEqual(fitted);
  });

  it("lets the title take what is left of a row narrower than its least width", () => {
    // The full row at the window's least width: kept, with the title below 200.
    expect(gridTemplate(all, 560)).toBe("36px minmax(0px,1.8fr) minmax(120px,1fr) 90px 76px");
    const bare = { album: false, offline: false };
    expect(gridTemplate(bare, 344)).toBe("36px minmax(200px,1.8fr) 76px");
    expect(gridTemplate(bare, 343)).toBe("36px minmax(0px,1.8fr) 76px");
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
