// The Wrapped story's formatting and the 1080x1920 share card.

import type { WrappedStats } from "./types";
import { firstCharacters } from "./format";

export const MONTH_LETTERS = ["J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"];
export const WRAPPED_SLIDE_COUNT = 5;
export const SHARE_CARD_WIDTH = 1080;
export const SHARE_CARD_HEIGHT = 1920;
/** Printed in the card's footer. */
export const WEB_SITE_HOST = "morvanta.app";
const BACK_END_LANGUAGE = "C++";
const CARD_NAME_LENGTH = 18;
/** Room for a line of the card's two lists: the 480-pixel column less a gap before the next. */
export const CARD_COLUMN_TEXT_WIDTH = 440;
const CARD_LIST_LENGTH = 5;
const MONTH_BAR_MIN_PX = 8;
const MONTH_BAR_MAX_PX = 72;

export const formatMinutes = (minutes: number) => minutes.toLocaleString();
export const formatPeakHour = (hour: number) => `${String(hour).padStart(2, "0")}:00`;
export const formatLosslessShare = (percentage: number) => `${Math.round(percentage)}%`;
export const shareCardFileName = (year: number) => `morvanta-wrapped-${year}.png`;

/** Bar heights in pixels: the busiest month 72, an empty one 8. */
export function monthBarHeights(monthlyMinutes: number[]): number[] {
  const highest = Math.max(1, ...monthlyMinutes);
  return monthlyMinutes.map((minutes) => Math.max(MONTH_BAR_MIN_PX, (minutes / highest) * MONTH_BAR_MAX_PX));
}

/** What the story shows when there is no listening record to ask. */
export function emptyWrappedStats(year: number): WrappedStats {
  return {
    year,
    totalMinutes: 0,
    totalPlays: 0,
    uniqueTracks: 0,
    uniqueArtists: 0,
    topTracks: [],
    topArtists: [],
    topHour: 21,
    listeningPersona: "The Hi-Res Purist",
    personaDescription: "Start playing tracks in Morvanta to generate your live Wrapped.",
    losslessPercentage: 0,
    monthlyMinutes: Array(12).fill(0),
  };
}

/** The drawing calls the card uses, so tests can record them. */
export type CardContext = Pick<
  CanvasRenderingContext2D,
  | "fillStyle"
  | "font"
  | "textAlign"
  | "textBaseline"
  | "createLinearGradient"
  | "fillRect"
  | "fillText"
  | "measureText"
  | "beginPath"
  | "arc"
  | "fill"
>;

/**
 * A list line of the card: the rank and the name cut after 18 characters, and cut further, never
 * inside a character, until the line fits the column in the context's current font.
 */
function cardListLine(ctx: Pick<CardContext, "measureText">, rank: number, name: string): string {
  const line = (count: number) => `${rank}. ${firstCharacters(name, count)}`;
  let count = CARD_NAME_LENGTH;
  while (count > 0 && ctx.measureText(line(count)).width > CARD_COLUMN_TEXT_WIDTH) count -= 1;
  return line(count);
}

export function drawShareCard(ctx: CardContext, stats: WrappedStats): void {
  ctx.textAlign = "left";
  ctx.textBaseline = "alphabetic";
  const gradient = ctx.createLinearGradient(0, 0, SHARE_CARD_WIDTH, SHARE_CARD_HEIGHT);
  gradient.addColorStop(0, "#1db954");
  gradient.addColorStop(0.45, "#0d3b2e");
  gradient.addColorStop(1, "#09090b");
  ctx.fillStyle = gradient;
  ctx.fillRect(0, 0, SHARE_CARD_WIDTH, SHARE_CARD_HEIGHT);

  ctx.fillStyle = "rgba(255,255,255,0.06)";
  ctx.beginPath();
  ctx.arc(920, 260, 280, 0, Math.PI * 2);
  ctx.fill();

  const text = (fill: string, font: string, content: string, x: number, y: number) => {
    ctx.fillStyle = fill;
    ctx.font = font;
    ctx.fillText(content, x, y);
  };
  const rect = (fill: string, x: number, y: number, w: number, h: number) => {
    ctx.fillStyle = fill;
    ctx.fillRect(x, y, w, h);
  };

  rect("#000000", 80, 110, 310, 62);
  text("#ffffff", "900 30px sans-serif", `WRAPPED ${stats.year}`, 115, 152);
  text("#ffffff", "900 72px sans-serif", "Morvanta", 80, 265);
  text("rgba(255,255,255,0.85)", "600 32px sans-serif", "Your Ad-Free Hi-Res Year in Sound", 80, 320);
  rect("rgba(0,0,0,0.45)", 80, 390, 920, 240);
  text("#b3b3b3", "700 28px sans-serif", "MINUTES LISTENED", 120, 460);
  text("#1ed760", "900 110px sans-serif", formatMinutes(stats.totalMinutes), 120, 580);
  text("#ffffff", "800 34px sans-serif", "TOP ARTISTS", 80, 730);
  text("#ffffff", "800 34px sans-serif", "TOP SONGS", 560, 730);

  ctx.fillStyle = "rgba(255,255,255,0.92)";
  ctx.font = "600 30px sans-serif";
  const column = (names: string[], x: number) =>
    names.slice(0, CARD_LIST_LENGTH).forEach((name, k) => {
      ctx.fillText(cardListLine(ctx, k + 1, name), x, 800 + 64 * k);
    });
  column(stats.topArtists.map((a) => a.name), 80);
  column(stats.topTracks.map((t) => t.name), 560);

  rect("rgba(0,0,0,0.5)", 80, 1220, 920, 340);
  text("#b3b3b3", "700 26px sans-serif", "LISTENING PERSONA", 120, 1290);
  text("#ffffff", "900 56px sans-serif", stats.listeningPersona, 120, 1370);
  text(
    "#1ed760",
    "700 32px sans-serif",
    `Peak Hour: ${formatPeakHour(stats.topHour)}  •  Lossless: ${formatLosslessShare(stats.losslessPercentage)}`,
    120,
    1470,
  );
  text(
    "rgba(255,255,255,0.7)",
    "700 26px sans-serif",
    `${WEB_SITE_HOST.toUpperCase()} • ${BACK_END_LANGUAGE.toUpperCase()} HI-RES PLAYER`,
    80,
    1820,
  );
}

/** Draws the card and hands it to the web view as a PNG download; without a 2D context nothing happens. */
export function downloadShareCard(stats: WrappedStats, doc: Document = document): void {
  const canvas = doc.createElement("canvas");
  canvas.width = SHARE_CARD_WIDTH;
  canvas.height = SHARE_CARD_HEIGHT;
  let ctx: CanvasRenderingContext2D | null = null;
  try {
    ctx = canvas.getContext("2d");
  } catch {
    ctx = null;
  }
  if (!ctx) return;
  drawShareCard(ctx, stats);
  const link = doc.createElement("a");
  link.href = canvas.toDataURL("image/png");
  link.download = shareCardFileName(stats.year);
  doc.body.appendChild(link);
  link.click();
  link.remove();
}
