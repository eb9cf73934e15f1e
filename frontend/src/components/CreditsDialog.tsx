import { useEscape } from "../lib/useDismiss";
import { Music, X } from "lucide-react";
import type { Track } from "../lib/types";

interface CreditsDialogProps {
  track: Track;
  onClose: () => void;
  onGoToArtist: (name: string, coverUrl: string) => void;
}

export function sourceLine(track: Track): string {
  const parts = [
    track.source === "local" ? "Local Hi-Res File" : "YouTube Music (Ad-Free)",
    (track.codec || "AAC").toUpperCase(),
  ];
  if (track.sampleRate) parts.push(`${Math.round(track.sampleRate / 1000)} kHz`);
  if (track.bitrateKbps) parts.push(`${track.bitrateKbps} kbps`);
  return parts.join(" • ");
}

export const performers = (artist: string) =>
  artist
    .split(",")
    .map((name) => name.trim())
    .filter(Boolean);

export default function CreditsDialog({ track, onClose, onGoToArtist }: CreditsDialogProps) {
  useEscape(true, onClose);

  const album = track.album || "Single";
  return (
    <div className="fixed inset-0 z-[70] flex items-center justify-center bg-black/70" onClick={onClose}>
      <div
        role="dialog"
        aria-label="Credits"
        onClick={(event) => event.stopPropagation()}
        className="w-[420px] max-w-[90vw] rounded-xl bg-ui-elevated p-6 shadow-2xl"
      >
        <div className="mb-4 flex items-center justify-between">
          <h2 className="text-xl font-bold">Credits</h2>
          <button type="button" title="Close" onClick={onClose} className="text-ui-subdued hover:text-white">
            <X size={18} />
          </button>
        </div>
        <div className="mb-5 flex items-center gap-3">
          {track.coverUrl ? (
            <img src={track.coverUrl} alt="" className="h-14 w-14 rounded object-cover" />
          ) : (
            <div className="flex h-14 w-14 items-center justify-center rounded bg-ui-highlight">
              <Music size={20} className="text-ui-subdued" />
            </div>
          )}
          <div className="min-w-0">
            <div className="truncate font-semibold">{track.title}</div>
            <div className="truncate text-sm text-ui-subdued">{album}</div>
          </div>
        </div>
        <div className="space-y-4 text-sm">
          <div>
            <div className="mb-1 text-xs font-bold uppercase tracking-wider text-ui-subdued">Performed by</div>
            <div className="flex flex-wrap gap-2">
              {performers(track.artist).map((name) => (
                <button
                  key={name}
                  type="button"
                  onClick={() => {
                    onGoToArtist(name, track.coverUrl);
                    onClose();
                  }}
                  className="rounded-full bg-white/10 px-3 py-1 hover:bg-white/20"
                >
                  {name}
                </button>
              ))}
            </div>
          </div>
          <div>
            <div className="mb-1 text-xs font-bold uppercase tracking-wider text-ui-subdued">Album</div>
            <div>{album}</div>
          </div>
          <div>
            <div className="mb-1 text-xs font-bold uppercase tracking-wider text-ui-subdued">Source & Audio Master</div>
            <div>{sourceLine(track)}</div>
          </div>
        </div>
      </div>
    </div>
  );
}
