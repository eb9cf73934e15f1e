import { Disc3, Download, Heart, Music } from "lucide-react";
import type { CollectionKind } from "../../lib/collection";

/** The collection's cover: a fixed art for the built-in kinds, the covers of its tracks for a playlist. */
export default function CoverArt({ kind, mosaic, hero }: { kind: CollectionKind; mosaic: string[]; hero: string | null }) {
  const box = "flex h-32 w-32 min-[960px]:h-48 min-[960px]:w-48 shrink-0 items-center justify-center overflow-hidden rounded-md shadow-2xl shadow-black/50 min-[1280px]:h-[232px] min-[1280px]:w-[232px]";
  if (kind === "liked") {
    return (
      <div className={`${box} bg-gradient-to-br from-[#450af5] to-[#c4efd9]`}>
        <Heart size={80} fill="white" className="text-white" />
      </div>
    );
  }
  if (kind === "downloaded") {
    return (
      <div className={`${box} bg-gradient-to-br from-emerald-500 to-emerald-950`}>
        <Download size={80} className="text-accent" />
      </div>
    );
  }
  if (kind === "lossless") {
    return (
      <div className={`${box} bg-gradient-to-br from-neutral-600 to-neutral-900`}>
        <Disc3 size={80} className="text-white/80" />
      </div>
    );
  }
  if (mosaic.length >= 4) {
    return (
      <div className={`${box} grid grid-cols-2 grid-rows-2`}>
        {mosaic.slice(0, 4).map((cover, i) => (
          <img key={i} src={cover} alt="" className="h-full w-full object-cover" />
        ))}
      </div>
    );
  }
  if (hero) {
    return (
      <div className={box}>
        <img src={hero} alt="" className="h-full w-full object-cover" />
      </div>
    );
  }
  return (
    <div className={`${box} bg-ui-highlight`}>
      <Music size={72} className="text-ui-subdued" />
    </div>
  );
}
