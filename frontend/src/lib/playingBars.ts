// The playing row's three bars: each rises from a quarter of its height to the full height and
// falls back, ease-in-out, over its own period after its own delay. They are drawn a few steps a
// second from the playing position rather than animated every frame: a frame of the whole window
// costs a software-rendering machine far more than these bars are worth.

const BARS = [
  { periodMs: 700, delayMs: 0 },
  { periodMs: 550, delayMs: 150 },
  { periodMs: 800, delayMs: 300 },
];
const LOWEST = 0.25;

const easeInOut = (x: number) => (x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x));

/** Each bar's height, as a fraction of the full height, at `timeMs` of the motion. */
export function playingBarHeights(timeMs: number): number[] {
  return BARS.map(({ periodMs, delayMs }) => {
    const t = Math.max(0, timeMs - delayMs);
    const phase = (t % periodMs) / periodMs;
    const rise = phase < 0.5 ? phase * 2 : 2 - phase * 2;
    return LOWEST + (1 - LOWEST) * easeInOut(rise);
  });
}
