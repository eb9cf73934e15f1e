import { describe, expect, it } from "vitest";
import { drawShareCard, emptyWrappedStats, formatLosslessShare, formatPeakHour, monthBarHeights, type CardContext } from "./wrapped";
import type { WrappedStats, WrappedTopItem } from "./types";

const graphemes = new Intl.Segmenter(undefined, { granularity: "grapheme" });
const item = (name: string): WrappedTopItem => ({ name, subtitle: "", coverUrl: "", playCount: 3, totalMinutes: 9 });

/** Records the card's drawing as readable steps. */
function recordingContext() {
  const steps: unknown[][] = [];
  const stops: [number, string][] = [];
  const ctx = {
    fillStyle: "" as unknown,
    font: "",
    textAlign: "start",
    textBaseline: "alphabetic",
    createLinearGradient: (...args: number[]) => {
      steps.push(["gradient", ...args]);
      return { addColorStop: (at: number, colour: string) => stops.push([at, colour]) };
    },
    fillRect: (x: number, y: number, w: number, h: number) => steps.push(["rect", ctx.fillStyle === stops ? "gradient" : ctx.fillStyle, x, y, w, h]),
    fillText: (text: string, x: number, y: number) => steps.push(["text", ctx.fillStyle, ctx.font, text, x, y]),
    // Roughly as a 30-pixel font sets them: a full-width (CJK) character 30 pixels, any other 15.
    measureText: (text: string) => ({
      width: [...graphemes.segment(text)].reduce((w, { segment }) => w + (/[\u2e80-\uffef]/u.test(segment) ? 30 : 15), 0),
    }),
    beginPath: () => undefined,
    arc: (x: number, y: number, r: number) => steps.push(["arc", ctx.fillStyle, x, y, r]),
    fill: () => undefined,
  };
  return { ctx: ctx as unknown as CardContext, steps, stops };
}

const stats = (fields: Partial<WrappedStats> = {}): WrappedStats => ({ ...emptyWrappedStats(2026), ...fields });

describe("monthBarHeights", () => {
  it.each([
    ["all zero months are 8 pixels", Array(12).fill(0), Array(12).fill(8)],
    ["one busy month is 72, the rest 8", [0, 0, 40, ...Array(9).fill(0)], [8, 8, 72, ...Array(9).fill(8)]],
    ["half the busiest is 36", [100, 50, 5, ...Array(9).fill(0)], [72, 36, 8, ...Array(9).fill(8)]],
  ])("%s", (_name, months, expected) => expect(monthBarHeights(months)).toEqual(expected));
});

describe("formats", () => {
  it("writes the peak hour with two digits and the share rounded", () => {
    expect(formatPeakHour(7)).toBe("07:00");
    expect(formatPeakHour(21)).toBe("21:00");
    expect(formatLosslessShare(66.6)).toBe("67%");
  });
});

describe("drawShareCard", () => {
  it("draws the card's layers in order with their fills, fonts and places", () => {
    const { ctx, steps, stops } = recordingContext();
    drawShareCard(
      ctx,
      stats({
        totalMinutes: 12345,
        topHour: 7,
        losslessPercentage: 66.6,
        listeningPersona: "The Night Owl",
        topArtists: ["A Very Long Artist Name Here", "B", "C", "D", "E", "F"].map(item),
        topTracks: ["Song"].map(item),
      }),
    );
    expect(stops).toEqual([
      [0, "#1db954"],
      [0.45, "#0d3b2e"],
      [1, "#09090b"],
    ]);
    const texts = steps.filter((s) => s[0] === "text").map((s) => s.slice(1));
    expect(steps.slice(0, 4)).toEqual([
      ["gradient", 0, 0, 1080, 1920],
      ["rect", expect.anything(), 0, 0, 1080, 1920],
      ["arc", "rgba(255,255,255,0.06)", 920, 260, 280],
      ["rect", "#000000", 80, 110, 310, 62],
    ]);
    expect(texts).toEqual([
      ["#ffffff", "900 30px sans-serif", "WRAPPED 2026", 115, 152],
      ["#ffffff", "900 72px sans-serif", "Morvanta", 80, 265],
      ["rgba(255,255,255,0.85)", "600 32px sans-serif", "Your Ad-Free Hi-Res Year in Sound", 80, 320],
      ["#b3b3b3", "700 28px sans-serif", "MINUTES LISTENED", 120, 460],
      ["#1ed760", "900 110px sans-serif", (12345).toLocaleString(), 120, 580],
      ["#ffffff", "800 34px sans-serif", "TOP ARTISTS", 80, 730],
      ["#ffffff", "800 34px sans-serif", "TOP SONGS", 560, 730],
      ["rgba(255,255,255,0.92)", "600 30px sans-serif", "1. A Very Long Artist", 80, 800],
      ["rgba(255,255,255,0.92)", "600 30px sans-serif", "2. B", 80, 864],
      ["rgba(255,255,255,0.92)", "600 30px sans-serif", "3. C", 80, 928],
      ["rgba(255,255,255,0.92)", "600 30px sans-serif", "4. D", 80, 992],
      ["rgba(255,255,255,0.92)", "600 30px sans-serif", "5. E", 80, 1056],
      ["rgba(255,255,255,0.92)", "600 30px sans-serif", "1. Song", 560, 800],
      ["#b3b3b3", "700 26px sans-serif", "LISTENING PERSONA", 120, 1290],
      ["#ffffff", "900 56px sans-serif", "The Night Owl", 120, 1370],
      ["#1ed760", "700 32px sans-serif", "Peak Hour: 07:00  •  Lossless: 67%", 120, 1470],
      ["rgba(255,255,255,0.7)", "700 26px sans-serif", "MORVANTA.APP • C++ HI-RES PLAYER", 80, 1820],
    ]);
    const rects = steps.filter((s) => s[0] === "rect").map((s) => s.slice(1));
    expect(rects.slice(2)).toEqual([
      ["rgba(0,0,0,0.45)", 80, 390, 920, 240],
      ["rgba(0,0,0,0.5)", 80, 1220, 920, 340],
    ]);
  });

  it.each([
    ["emoji", "🎸".repeat(20), "🎸".repeat(18)],
    ["joined emoji and flags", "👩‍👩‍👧🇮🇩".repeat(10), "👩‍👩‍👧🇮🇩".repeat(9)],
    ["letters with combining marks", "Sigur Ro\u0301s og Bjo\u0308rk Go\u0301\u0301", "Sigur Ro\u0301s og Bjo\u0308rk"],
  ])("cuts a name of %s after 18 characters, not inside one", (_name, name, shown) => {
    const { ctx, steps } = recordingContext();
    drawShareCard(ctx, stats({ topArtists: [item(name)], topTracks: [item(name)] }));
    const lines = steps.filter((s) => s[0] === "text" && /^1\. /.test(s[3] as string)).map((s) => s[3]);
    expect(lines).toEqual([`1. ${shown}`, `1. ${shown}`]);
  });

  it.each([
    ["18 full-width characters", "YOASOBI と 東京フィルハーモニー交響楽団", "YOASOBI と 東京フィルハーモ", "YOASOBI と 東京フィルハー"],
    ["20 full-width characters", "東".repeat(20), "東".repeat(18), "東".repeat(13)],
    ["18 Latin letters, which fit,", "a".repeat(25), "a".repeat(18), "a".repeat(18)],
  ])("cuts %s further to fit the column's 440 pixels", (_name, name, cutAt18, shown) => {
    const { ctx, steps } = recordingContext();
    drawShareCard(ctx, stats({ topArtists: [item(name)], topTracks: [item(cutAt18)] }));
    const lines = steps.filter((s) => s[0] === "text" && /^1\. /.test(s[3] as string)).map((s) => s[3]);
    expect(lines).toEqual([`1. ${shown}`, `1. ${shown}`]);
  });

  it("leaves the columns empty under their headings for empty top lists", () => {
    const { ctx, steps } = recordingContext();
    drawShareCard(ctx, stats());
    const texts = steps.filter((s) => s[0] === "text").map((s) => s[3] as string);
    expect(texts.filter((t) => /^\d\. /.test(t))).toEqual([]);
    expect(texts).toContain("TOP SONGS");
  });
});
