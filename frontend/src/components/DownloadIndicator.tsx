import type { MouseEvent } from "react";
import { ArrowDown, Check, Loader2 } from "lucide-react";

interface DownloadIndicatorProps {
  isDownloaded: boolean;
  progress?: number;
  onDownload: (event: MouseEvent) => void;
}

const RADIUS = 9;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

export default function DownloadIndicator({ isDownloaded, progress, onDownload }: DownloadIndicatorProps) {
  if (isDownloaded) {
    return (
      <span
        title="Downloaded for Offline Playback"
        className="flex h-6 w-6 items-center justify-center rounded-full bg-accent text-black"
      >
        <Check size={14} strokeWidth={3} />
      </span>
    );
  }
  if (progress !== undefined && progress > 0 && progress < 100) {
    return (
      <span title={`Downloading ${Math.round(progress)}%`} className="relative flex h-6 w-6 items-center justify-center">
        <svg viewBox="0 0 24 24" className="absolute inset-0 h-6 w-6 -rotate-90">
          <circle cx="12" cy="12" r={RADIUS} fill="none" stroke="rgba(255,255,255,0.2)" strokeWidth="2.5" />
          <circle
            cx="12"
            cy="12"
            r={RADIUS}
            fill="none"
            stroke="var(--accent-hex)"
            strokeWidth="2.5"
            strokeLinecap="round"
            strokeDasharray={CIRCUMFERENCE}
            strokeDashoffset={CIRCUMFERENCE * (1 - progress / 100)}
          />
        </svg>
        <Loader2 size={10} className="animate-spin text-white" />
      </span>
    );
  }
  return (
    <button
      type="button"
      title="Download for Offline Playback"
      onClick={onDownload}
      className="flex h-6 w-6 items-center justify-center rounded-full border border-white/40 text-ui-subdued hover:border-white hover:text-white"
    >
      <ArrowDown size={13} />
    </button>
  );
}
