import { Disc3, Download, Heart, ListMusic } from "lucide-react";
import type { LibraryItem } from "../lib/library";

interface LibraryItemArtProps {
  item: LibraryItem;
  /** Pixel size, or undefined to fill the width as a square. */
  size?: number;
}

export default function LibraryItemArt({ item, size }: LibraryItemArtProps) {
  const box = size ? { width: size, height: size } : undefined;
  const base = `relative flex shrink-0 items-center justify-center overflow-hidden rounded-md ${size ? "" : "aspect-square w-full"}`;
  const icon = size ? Math.round(size * 0.42) : 36;
  if (item.kind === "liked") {
    return (
      <div style={box} className={`${base} bg-gradient-to-br from-indigo-700 via-purple-500 to-teal-300`}>
        <Heart size={icon} fill="white" className="text-white" />
      </div>
    );
  }
  if (item.kind === "downloaded") {
    return (
      <div style={box} className={`${base} bg-gradient-to-br from-emerald-500 to-green-950`}>
        <Download size={icon} className="text-accent" />
      </div>
    );
  }
  if (item.kind === "lossless") {
    return (
      <div style={box} className={`${base} bg-gradient-to-br from-amber-400 via-orange-600 to-neutral-950`}>
        <Disc3 size={icon} className="text-amber-300" />
      </div>
    );
  }
  const covers = (item.playlist?.mosaicCovers ?? []).filter(Boolean);
  const single = item.playlist?.coverUrl || covers[0];
  if (covers.length >= 4) {
    return (
      <div style={box} className={`${base} grid grid-cols-2 grid-rows-2`}>
        {covers.slice(0, 4).map((cover, i) => (
          <img key={i} src={cover} alt="" className="h-full w-full object-cover" />
        ))}
      </div>
    );
  }
  if (single) {
    return (
      <div style={box} className={base}>
        <img src={single} alt="" className="h-full w-full object-cover" />
      </div>
    );
  }
  return (
    <div style={box} className={`${base} bg-ui-highlight`}>
      <ListMusic size={icon} className="text-ui-subdued" />
    </div>
  );
}
