// The accent colour: a lively colour picked from the current cover.

export interface AccentColor {
  r: number;
  g: number;
  b: number;
  hex: string;
}

export const DEFAULT_ACCENT: AccentColor = { r: 29, g: 185, b: 84, hex: "#1db954" };

const SAMPLE_SIZE = 32;

export function toHexColor(r: number, g: number, b: number): string {
  const channel = (v: number) =>
    Math.min(255, Math.max(0, Math.round(v)))
      .toString(16)
      .padStart(2, "0");
  return `#${channel(r)}${channel(g)}${channel(b)}`;
}

const luminanceOf = (r: number, g: number, b: number) => (0.299 * r + 0.587 * g + 0.114 * b) / 255;

/** Picks the accent from RGBA pixel data in reading order. */
export function pickAccentFromPixels(data: ArrayLike<number>): AccentColor {
  let best = { r: DEFAULT_ACCENT.r, g: DEFAULT_ACCENT.g, b: DEFAULT_ACCENT.b };
  let bestScore = -1;
  for (let i = 0; i + 3 < data.length; i += 4) {
    const r = data[i];
    const g = data[i + 1];
    const b = data[i + 2];
    if (data[i + 3] < 180) continue;
    const max = Math.max(r, g, b);
    const min = Math.min(r, g, b);
    const saturation = max === 0 ? 0 : (max - min) / max;
    const luminance = luminanceOf(r, g, b);
    if (luminance < 0.22 || luminance > 0.88) continue;
    const score = 2.2 * saturation + 1 - Math.abs(luminance - 0.55);
    if (score > bestScore) {
      bestScore = score;
      best = { r, g, b };
    }
  }
  let { r, g, b } = best;
  const luminance = luminanceOf(r, g, b);
  if (luminance < 0.42) {
    const factor = 0.48 / Math.max(luminance, 0.1);
    r = Math.min(245, r * factor);
    g = Math.min(245, g * factor);
    b = Math.min(245, b * factor);
  }
  return { r: Math.round(r), g: Math.round(g), b: Math.round(b), hex: toHexColor(r, g, b) };
}

function loadImage(url: string): Promise<HTMLImageElement | null> {
  return new Promise((resolve) => {
    const image = new Image();
    image.crossOrigin = "anonymous";
    image.onload = () => resolve(image);
    image.onerror = () => resolve(null);
    image.src = url;
  });
}

export async function extractAccentColor(coverUrl: string | null | undefined): Promise<AccentColor> {
  if (!coverUrl) return DEFAULT_ACCENT;
  const image = await loadImage(coverUrl);
  if (!image) return DEFAULT_ACCENT;
  try {
    const canvas = document.createElement("canvas");
    canvas.width = SAMPLE_SIZE;
    canvas.height = SAMPLE_SIZE;
    const context = canvas.getContext("2d");
    if (!context) return DEFAULT_ACCENT;
    context.drawImage(image, 0, 0, SAMPLE_SIZE, SAMPLE_SIZE);
    // A cover served without cross-origin permission taints the canvas and throws here.
    return pickAccentFromPixels(context.getImageData(0, 0, SAMPLE_SIZE, SAMPLE_SIZE).data);
  } catch {
    return DEFAULT_ACCENT;
  }
}

export function applyAccentColor(color: AccentColor): void {
  const root = document.documentElement.style;
  root.setProperty("--accent-rgb", `${color.r} ${color.g} ${color.b}`);
  root.setProperty("--accent-hex", color.hex);
}
