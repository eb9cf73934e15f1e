import { useLayoutEffect, useRef } from "react";

/** Type sizes in pixels, largest first: one line at any of these... */
const ONE_LINE_SIZES = [72, 60, 48, 40, 32];
/** ...else two lines at any of these, and then three at the last; what still does not fit ends in an ellipsis. */
const TWO_LINE_SIZES = [32, 28, 24, 20];

type Fit = { px: number; lines: 1 | 2 | 3 };

function apply(heading: HTMLElement, { px, lines }: Fit) {
  const style = heading.style;
  style.fontSize = `${px}px`;
  style.overflow = "hidden";
  style.overflowWrap = "anywhere";
  style.textOverflow = "ellipsis";
  style.whiteSpace = lines === 1 ? "nowrap" : "normal";
  style.display = lines === 1 ? "block" : "-webkit-box";
  style.setProperty("-webkit-box-orient", lines === 1 ? "" : "vertical");
  style.setProperty("-webkit-line-clamp", lines === 1 ? "" : String(lines));
}

const overflows = (heading: HTMLElement) =>
  heading.scrollWidth > heading.clientWidth || heading.scrollHeight > heading.clientHeight + 1;

/** Sets the largest fit at which the heading shows whole in its box, or the smallest there is. */
function fitHeading(heading: HTMLElement) {
  const fits: Fit[] = [
    ...ONE_LINE_SIZES.map((px): Fit => ({ px, lines: 1 })),
    ...TWO_LINE_SIZES.map((px): Fit => ({ px, lines: 2 })),
    { px: TWO_LINE_SIZES.at(-1)!, lines: 3 },
  ];
  for (const fit of fits) {
    apply(heading, fit);
    if (!overflows(heading)) return;
  }
}

/**
 * A collection's or an artist's name as the heading of its page: it shrinks in steps to fit the
 * width it has, then takes a second line (and at its smallest a third), before an ellipsis cuts it. Its box must not take its
 * width from the heading (a flex item that grows, or a block), and its own padding would show a
 * cut line: space it with margins.
 */
export default function FittedTitle({ text, className }: { text: string; className: string }) {
  const ref = useRef<HTMLHeadingElement>(null);
  useLayoutEffect(() => {
    const heading = ref.current;
    const box = heading?.parentElement;
    if (!heading || !box || typeof ResizeObserver === "undefined") return;
    let width = -1;
    const refit = () => {
      if (box.clientWidth === width) return;
      width = box.clientWidth;
      fitHeading(heading);
    };
    fitHeading(heading);
    width = box.clientWidth;
    const observer = new ResizeObserver(refit);
    observer.observe(box);
    // The page's font may arrive after the first fit and set the name wider or narrower.
    let mounted = true;
    void document.fonts?.ready.then(() => mounted && fitHeading(heading));
    return () => {
      mounted = false;
      observer.disconnect();
    };
  }, [text]);
  return (
    <h1 ref={ref} className={className}>
      {text}
    </h1>
  );
}
