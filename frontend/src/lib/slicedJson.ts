// Reading a long JSON array of objects (a library list of 100,000 tracks is 28 MB) without
// holding the page's main thread: the text is read as it arrives and parsed a slice of whole
// elements at a time, in the time the page's frames and other tasks leave.

/** Characters of JSON text parsed in one slice: a millisecond or two of work. */
export const SLICE_CHARS = 128 * 1024;
/** Idle time a slice may start in. */
const SLICE_BUDGET_MS = 4;

/** Waits until the page has had its turn: other tasks, and a frame when one is due. */
export type Yield = () => Promise<void>;

// Where the web view offers it, slices run in the idle time after a frame (or, when the page is
// never idle, at least every 50 ms); elsewhere each in a task of its own, posted as a message,
// without the clamping of nested timers.
let idle: IdleDeadline | null = null;
const nextTurn: Yield = () =>
  new Promise((resolve) => {
    if (typeof requestIdleCallback === "function") {
      if (idle !== null && idle.timeRemaining() > SLICE_BUDGET_MS) return resolve();
      requestIdleCallback(
        (deadline) => {
          idle = deadline;
          resolve();
        },
        { timeout: 50 },
      );
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });

// Where one element of the array ends and the next begins, whitespace allowed.
const BOUNDARY = /\}\s*,\s*\{/g;
/** Cuts inside texts tried for one slice before the rest is parsed at once (text that is no JSON fails no slower). */
const TRIES_PER_SLICE = 8;

/**
 * Parses the JSON text that arrives in `pieces` as JSON.parse would parse it whole. A JSON array
 * of objects is parsed in slices of about `sliceChars` characters while it arrives: a slice starts
 * where an element starts and is cut after a "}" that a "," and a "{" follow. Such a "}" may stand
 * inside a text: then the slice ends inside that text, cannot be parsed, and is taken longer, to
 * the next such "}". Any other JSON is parsed once it is all in; text that is no JSON fails as
 * JSON.parse fails.
 */
export async function parseArrayInSlices<T>(
  pieces: Iterable<string> | AsyncIterable<string>,
  yieldToPage: Yield = nextTurn,
  sliceChars = SLICE_CHARS,
): Promise<T[]> {
  const elements: T[] = [];
  let head = ""; // the text up to the first one that is not blank
  let isArray: boolean | null = null;
  let rest = ""; // an array's text after its last parsed element, from where an element starts
  let slicing = true;
  let searchFrom = sliceChars;
  let tries = 0;
  for await (const piece of pieces) {
    if (isArray === null) {
      head += piece;
      const open = head.search(/\S/);
      if (open < 0) continue;
      isArray = head[open] === "[";
      if (!isArray) continue;
      [head, rest] = ["", head.slice(open + 1)];
    } else if (isArray) {
      rest += piece;
    } else {
      head += piece;
      continue;
    }
    while (slicing && rest.length > searchFrom) {
      BOUNDARY.lastIndex = searchFrom;
      const boundary = BOUNDARY.exec(rest);
      if (boundary === null) break;
      let slice: T[];
      try {
        slice = JSON.parse(`[${rest.slice(0, boundary.index + 1)}]`) as T[];
      } catch {
        tries += 1;
        slicing = tries < TRIES_PER_SLICE;
        searchFrom = boundary.index + 1;
        continue;
      }
      for (const element of slice) elements.push(element);
      rest = rest.slice(boundary.index + boundary[0].length - 1);
      searchFrom = sliceChars;
      tries = 0;
      await yieldToPage();
    }
  }
  if (!isArray) return JSON.parse(head) as T[];
  // The last elements, up to the closing bracket.
  for (const element of JSON.parse(`[${rest}`) as T[]) elements.push(element);
  return elements;
}
