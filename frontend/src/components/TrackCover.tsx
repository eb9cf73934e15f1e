import { Music } from "lucide-react";

/** A 40-pixel row cover, loaded lazily, or a note placeholder when the track has none. */
export default function TrackCover({ coverUrl }: { coverUrl: string }) {
  if (coverUrl) return <img src={coverUrl} alt="" loading="lazy" className="h-10 w-10 shrink-0 rounded object-cover" />;
  return (
    <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded bg-ui-highlight">
      <Music size={16} className="text-ui-subdued" />
    </div>
  );
}
