import { describe, expect, it } from "vitest";
import { pickAccentFromPixels, toHexColor } from "./accent";

const DEFAULT_ACCENT = { r: 29, g: 185, b: 84, hex: "#1db954" };

const pixels = (...rgba: number[][]) => rgba.flat();

describe("toHexColor", () => {
  it.each([
    [[29, 185, 84], "#1db954"],
    [[0, 0, 0], "#000000"],
    [[255.4, 254.6, 15.5], "#ffff10"],
    [[-20, 300, 9], "#00ff09"],
  ])("%j -> %s", (rgb, hex) => {
    expect(toHexColor(rgb[0], rgb[1], rgb[2])).toBe(hex);
  });
});

describe("pickAccentFromPixels", () => {
  it.each([
    ["no pixels", [], DEFAULT_ACCENT],
    ["almost black cover keeps the default", pixels([10, 10, 10, 255], [30, 20, 40, 255]), DEFAULT_ACCENT],
    ["pure white and black never win", pixels([255, 255, 255, 255], [0, 0, 0, 255]), DEFAULT_ACCENT],
    ["translucent pixels are skipped", pixels([200, 40, 40, 100]), DEFAULT_ACCENT],
    [
      "dark saturated winner is lightened and capped",
      pixels([120, 20, 160, 255]),
      { r: 223, g: 37, b: 245, hex: "#df25f5" },
    ],
    ["bright saturated colour is kept", pixels([220, 60, 60, 255]), { r: 220, g: 60, b: 60, hex: "#dc3c3c" }],
    [
      "first of two equal scores wins",
      pixels([128, 128, 128, 255], [220, 60, 60, 255], [220, 60, 60, 255], [60, 60, 220, 255]),
      { r: 220, g: 60, b: 60, hex: "#dc3c3c" },
    ],
    [
      "higher saturation beats grey",
      pixels([140, 140, 140, 255], [40, 170, 200, 255]),
      { r: 40, g: 170, b: 200, hex: "#28aac8" },
    ],
  ])("%s", (_name, data, expected) => {
    expect(pickAccentFromPixels(data as number[])).toEqual(expected);
  });
});
