import { useState } from "react";
import { motion } from "framer-motion";
import { Cpu, Gauge, X, Zap } from "lucide-react";
import type { Track } from "../lib/types";
import { formatQualityLine } from "../lib/format";
import { setBitPerfect, setEqBands } from "../lib/shell";
import { useEscape } from "../lib/useDismiss";
import QualityBadge from "./QualityBadge";

export const EQ_BAND_LABELS = ["32", "64", "125", "250", "500", "1k", "2k", "4k", "8k", "16k"];

export const EQ_PRESETS: { name: string; gains: number[] }[] = [
  { name: "Flat", gains: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0] },
  { name: "Audiophile", gains: [1, 2, 1, 0, 0, 1, 2, 3, 3, 2] },
  { name: "Bass Boost", gains: [6, 5, 4, 2, 0, 0, 0, 1, 1, 0] },
  { name: "Vocal", gains: [-2, -1, 0, 2, 4, 4, 3, 1, 0, -1] },
  { name: "Electronic", gains: [4, 3, 1, 0, -1, 1, 2, 3, 4, 4] },
];

interface AudioEqPanelProps {
  track: Track | null;
  onClose: () => void;
}

// Background calls: the engine's own state is the truth, a failure changes nothing here.
const quietly = (call: Promise<void>) => call.catch(() => undefined);

const gainText = (gain: number) => (gain > 0 ? `+${gain}` : String(gain));

export default function AudioEqPanel({ track, onClose }: AudioEqPanelProps) {
  const [presetName, setPresetName] = useState("Flat");
  const [gains, setGains] = useState<number[]>(() => [...EQ_PRESETS[0].gains]);
  const [bitPerfect, setBitPerfectShown] = useState(false);
  const [loudness, setLoudness] = useState(true);
  useEscape(true, onClose);

  const sendGains = (next: number[]) => {
    setBitPerfectShown(false);
    quietly(setBitPerfect(false));
    quietly(setEqBands(next));
  };

  const choosePreset = (preset: (typeof EQ_PRESETS)[number]) => {
    const next = [...preset.gains];
    setPresetName(preset.name);
    setGains(next);
    sendGains(next);
  };

  const moveBand = (band: number, value: number) => {
    const next = gains.map((gain, i) => (i === band ? value : gain));
    setPresetName("Custom");
    setGains(next);
    sendGains(next);
  };

  const toggleBitPerfect = () => {
    const next = !bitPerfect;
    setBitPerfectShown(next);
    quietly(setBitPerfect(next));
  };

  return (
    <motion.div
      role="dialog"
      aria-label="Audio & Equalizer"
      initial={{ opacity: 0, scale: 0.96, y: 12 }}
      animate={{ opacity: 1, scale: 1, y: 0 }}
      transition={{ duration: 0.16 }}
      // Kept 8 pixels below the 64-pixel top bar; in a window too short for all of it, it scrolls.
      className="fixed bottom-24 right-6 z-[60] max-h-[calc(100vh-168px)] w-[390px] overflow-y-auto rounded-xl border border-white/10 bg-ui-elevated p-4 shadow-2xl shadow-black/60"
    >
      <div className="mb-3 flex items-center justify-between">
        <div className="flex items-center gap-2 text-sm font-bold">
          <Cpu size={16} className="text-accent" />
          Morvanta Native DSP Audio Engine
        </div>
        <button type="button" title="Close" onClick={onClose} className="text-ui-subdued hover:text-white">
          <X size={16} />
        </button>
      </div>

      <div className="mb-3 rounded-lg bg-white/5 p-3">
        <div className="mb-1.5 text-[10px] font-bold uppercase tracking-widest text-ui-subdued">Active Stream</div>
        {track ? <QualityBadge tier={track.qualityTier} /> : <span className="text-xs text-ui-subdued">Idle</span>}
        <div className="mt-1.5 font-mono text-xs text-white/80">{track ? formatQualityLine(track) : "No track playing"}</div>
        <div className="mt-2 flex flex-wrap gap-1.5 text-[10px] text-ui-subdued">
          <span className="rounded-full bg-white/10 px-2 py-0.5">FFmpeg Decoder + Biquad DSP</span>
          <span className="rounded-full bg-white/10 px-2 py-0.5">Ad-Free Direct</span>
        </div>
      </div>

      <div className="mb-3 grid grid-cols-2 gap-2">
        <button
          type="button"
          onClick={toggleBitPerfect}
          className={`rounded-lg border p-2.5 text-left ${bitPerfect ? "border-accent bg-accent/15" : "border-white/10 bg-white/5 hover:bg-white/10"}`}
        >
          <div className="flex items-center gap-1.5 text-xs font-bold">
            <Zap size={13} className={bitPerfect ? "text-accent" : "text-ui-subdued"} />
            Bit-Perfect Bypass
          </div>
          <div className="mt-0.5 text-[11px] text-ui-subdued">{bitPerfect ? "DSP Bypassed (Pure)" : "DSP Active"}</div>
        </button>
        <button
          type="button"
          onClick={() => setLoudness((on) => !on)}
          className={`rounded-lg border p-2.5 text-left ${loudness ? "border-accent bg-accent/15" : "border-white/10 bg-white/5 hover:bg-white/10"}`}
        >
          <div className="flex items-center gap-1.5 text-xs font-bold">
            <Gauge size={13} className={loudness ? "text-accent" : "text-ui-subdued"} />
            Loudness Norm
          </div>
          <div className="mt-0.5 text-[11px] text-ui-subdued">-14 LUFS Target</div>
        </button>
      </div>

      <div
        data-testid="eq-section"
        className={bitPerfect ? "pointer-events-none opacity-[0.45]" : ""}
        aria-disabled={bitPerfect}
      >
        <div className="mb-2 text-xs font-bold">10-Band Live Equalizer</div>
        <div className="mb-3 flex flex-wrap gap-1.5">
          {EQ_PRESETS.map((preset) => (
            <button
              key={preset.name}
              type="button"
              onClick={() => choosePreset(preset)}
              aria-pressed={presetName === preset.name}
              className={`rounded-full px-2.5 py-1 text-[11px] font-semibold ${
                presetName === preset.name ? "bg-accent text-black" : "bg-white/10 text-white hover:bg-white/20"
              }`}
            >
              {preset.name}
            </button>
          ))}
        </div>
        <div className="flex justify-between">
          {EQ_BAND_LABELS.map((label, band) => (
            <div key={label} className="flex w-8 flex-col items-center gap-1">
              <span className="text-[10px] tabular-nums text-white/80">{gainText(gains[band])}</span>
              {/* A turned horizontal slider: vertical range inputs are not supported everywhere.
                  Shorter in short windows, so that the panel fits under the top bar. */}
              <div className="relative h-24 w-4 [@media(max-height:720px)]:h-[72px]">
                <input
                  type="range"
                  min={-6}
                  max={6}
                  step={1}
                  value={gains[band]}
                  disabled={bitPerfect}
                  aria-label={`${label} Hz`}
                  onChange={(event) => moveBand(band, Math.round(Number(event.target.value)))}
                  className="absolute left-1/2 top-1/2 h-4 w-24 -translate-x-1/2 [@media(max-height:720px)]:w-[72px] -translate-y-1/2 -rotate-90 cursor-pointer accent-[var(--accent-hex)]"
                />
              </div>
              <span className="text-[10px] text-ui-subdued">{label}</span>
            </div>
          ))}
        </div>
      </div>
    </motion.div>
  );
}
