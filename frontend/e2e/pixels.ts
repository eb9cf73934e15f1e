// Reads colours out of a page's screenshot (8-bit RGB or RGBA PNG, as Chromium writes them).
import { inflateSync } from "node:zlib";
import type { Locator, Page } from "playwright-core";

export interface Image {
  width: number;
  channels: number;
  rows: Buffer[];
}

function paeth(a: number, b: number, c: number): number {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function decodePng(png: Buffer): Image {
  let width = 0;
  let height = 0;
  let channels = 0;
  const data: Buffer[] = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("not an 8-bit non-interlaced PNG");
      channels = body[9] === 6 ? 4 : body[9] === 2 ? 3 : 0;
      if (!channels) throw new Error(`colour type ${body[9]} not read`);
    } else if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows: Buffer[] = [];
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? row[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      row[i] = (row[i] + predicted) & 0xff;
    }
    rows.push(row);
    previous = row;
  }
  return { width, channels, rows };
}

/** The screenshot's colour at a page point, as "rgb(r, g, b)". */
function colourAt(image: Image, x: number, y: number): string {
  const at = Math.round(x) * image.channels;
  const row = image.rows[Math.round(y)];
  return `rgb(${row[at]}, ${row[at + 1]}, ${row[at + 2]})`;
}

export interface Spot {
  name: string;
  locator: Locator;
  /** Where in the element, as fractions of its width and height. */
  at: [number, number];
  /** The colour the screenshot must show there. */
  colour: string;
}

/** Takes the screenshot (saved to `path`) and answers, per spot, what it shows and what it should. */
export async function paintedColours(page: Page, path: string, spots: Spot[]) {
  const boxes = await Promise.all(spots.map((s) => s.locator.boundingBox()));
  const image = decodePng(await page.screenshot({ path }));
  return spots.map((spot, i) => {
    const box = boxes[i];
    if (!box) return { name: spot.name, shown: "not on the page", expected: spot.colour };
    const shown = colourAt(image, box.x + box.width * spot.at[0], box.y + box.height * spot.at[1]);
    return { name: spot.name, shown, expected: spot.colour };
  });
}

/** How many pixels of the rectangle [x0, x1) by [y0, y1) are near white (text on a dark ground). */
export function nearWhitePixels(image: Image, [x0, y0, x1, y1]: [number, number, number, number]): number {
  let count = 0;
  for (let y = y0; y < y1; y++) {
    const row = image.rows[y];
    for (let x = x0; x < x1; x++) {
      const at = x * image.channels;
      if (row[at] > 200 && row[at + 1] > 200 && row[at + 2] > 200) count += 1;
    }
  }
  return count;
}
