import type { MouseEvent } from "react";
import { Pause, Play } from "lucide-react";

/** The round accent play button of cards and tiles: pause while its track plays. */
export default function PlayToggleButton({
  playing,
  size,
  className = "",
  onClick,
}: {
  playing: boolean;
  size: number;
  className?: string;
  onClick: (event: MouseEvent) => void;
}) {
  return (
    <button
      type="button"
      title={playing ? "Pause" : "Play"}
      onClick={onClick}
      style={{ width: size, height: size }}
      className={`flex items-center justify-center rounded-full bg-accent text-black shadow-xl hover:scale-105 ${className}`}
    >
      {playing ? <Pause size={size * 0.42} fill="black" /> : <Play size={size * 0.42} fill="black" className="ml-0.5" />}
    </button>
  );
}
