import { describe, expect, it } from "vitest";
import { parseArrayInSlices } from "./slicedJson";

const track = (i: number, title = `Track ${i}`) => ({ id: `id${i}`, title, artist: "A", durationMs: i * 1000, isLiked: i % 2 === 0 });

/** The text in pieces of 1 to 30 characters, as a stream of an answer hands them over. */
async function* arriving(text: string) {
  for (let at = 0, n = 0; at < text.length; n += 1) {
    const length = 1 + ((n * 7) % 30);
    yield text.slice(at, at + length);
    at += length;
  }
}

/** Parses with tiny slices, counting the turns given to the page, from the text whole and as it arrives. */
async function sliced(text: string, sliceChars = 40) {
  let turns = 0;
  const parsed = await parseArrayInSlices([text], async () => void (turns += 1), sliceChars);
  const fromPieces = await parseArrayInSlices(arriving(text), async () => undefined, sliceChars);
  expect(fromPieces).toEqual(parsed);
  return { parsed, turns };
}

describe("parseArrayInSlices", () => {
  it.each([
    ["plain elements", Array.from({ length: 50 }, (_, i) => track(i))],
    ["cuts that fall inside texts", Array.from({ length: 30 }, (_, i) => track(i, i % 3 ? `a},{b ${i}` : `x}, {"id":"fake"},{ ${i}`))],
    ["escaped quotes before a cut", Array.from({ length: 30 }, (_, i) => track(i, `say \\"hi\\"},{ \\\\`))],
    ["elements holding objects and arrays", Array.from({ length: 30 }, (_, i) => ({ id: i, inner: [{ a: 1 }, { b: [{}, {}] }] }))],
    ["letters beyond ASCII", Array.from({ length: 30 }, (_, i) => track(i, `東京フィル ${i} 🎸`))],
    ["one element", [track(1, "x".repeat(200))]],
  ])("reads %s as JSON.parse does, giving the page turns between slices", async (_name, elements) => {
    const text = JSON.stringify(elements);
    const { parsed, turns } = await sliced(text);
    expect(parsed).toEqual(JSON.parse(text));
    if (elements.length > 1) expect(turns).toBeGreaterThan(3);
  });

  it.each([
    ["spaced JSON", (v: unknown) => JSON.stringify(v, null, 2)],
    ["surrounding whitespace", (v: unknown) => `\n  ${JSON.stringify(v)}  \n`],
  ])("reads %s", async (_name, write) => {
    const elements = Array.from({ length: 20 }, (_, i) => track(i));
    expect((await sliced(write(elements))).parsed).toEqual(elements);
  });

  it.each([
    ["an empty array", "[]", []],
    ["an array with one object", '[{"a":1}]', [{ a: 1 }]],
    ["an array of numbers", JSON.stringify(Array.from({ length: 50 }, (_, i) => i)), Array.from({ length: 50 }, (_, i) => i)],
    ["null", "null", null],
    ["an object", JSON.stringify({ items: Array.from({ length: 10 }, (_, i) => track(i)) }), { items: Array.from({ length: 10 }, (_, i) => track(i)) }],
  ])("reads %s at once", async (_name, text, value) => {
    expect((await sliced(text)).parsed).toEqual(value);
  });

  it.each([
    ["cut short", JSON.stringify(Array.from({ length: 20 }, (_, i) => track(i))).slice(0, -30) + "]"],
    ["an element broken in the middle", JSON.stringify(Array.from({ length: 20 }, (_, i) => track(i))).replace('"id9"', "id9")],
    ["unclosed texts everywhere", `[${Array.from({ length: 200 }, () => '{"a":"},{"}').join(",")}]`.replace(/"\}/g, "}")],
    ["nothing at all", "  "],
    ["bytes after the array", JSON.stringify(Array.from({ length: 20 }, (_, i) => track(i))) + "x"],
  ])("fails on text %s as JSON.parse fails", async (_name, text) => {
    expect(() => JSON.parse(text)).toThrow(SyntaxError);
    await expect(parseArrayInSlices([text], async () => undefined, 40)).rejects.toThrow(SyntaxError);
    await expect(parseArrayInSlices(arriving(text), async () => undefined, 40)).rejects.toThrow(SyntaxError);
  });
});
