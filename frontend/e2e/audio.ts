// A folder of small tagged audio files, made with ffmpeg at test time, and what the test sink plays.

import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export interface AudioFixture {
  file: string;
  title: string;
  artist: string;
  args: string[];
}

export const AUDIO_FIXTURES: AudioFixture[] = [
  { file: "aurora.flac", title: "Aurora Lines", artist: "Test Quartet", args: ["-ar", "96000", "-sample_fmt", "s32", "-c:a", "flac"] },
  { file: "basalt.wav", title: "Basalt Echo", artist: "Sine Ensemble", args: ["-ar", "44100", "-c:a", "pcm_s16le"] },
  { file: "cobalt.flac", title: "Cobalt Drift", artist: "Test Quartet", args: ["-ar", "44100", "-sample_fmt", "s16", "-c:a", "flac"] },
];

export function makeAudioFolder(seconds = 12): string {
  const folder = mkdtempSync(join(tmpdir(), "morvanta-audio-"));
  AUDIO_FIXTURES.forEach((fixture, i) => {
    execFileSync(
      "ffmpeg",
      [
        "-hide_banner", "-loglevel", "error", "-y",
        "-f", "lavfi", "-i", `sine=frequency=${330 + 110 * i}:duration=${seconds}`,
        "-ac", "2", ...fixture.args,
        "-metadata", `title=${fixture.title}`, "-metadata", `artist=${fixture.artist}`, "-metadata", "album=Generated",
        join(folder, fixture.file),
      ],
      { stdio: "inherit" },
    );
  });
  return folder;
}

/**
 * The loudness (RMS of 16-bit samples, 0 to 32767) of what the private null sink that
 * scripts/with-pulseaudio starts plays during the next `ms` milliseconds, from its monitor.
 */
export function sinkLoudness(ms: number): Promise<number> {
  return new Promise((resolve, reject) => {
    const recorder = spawn("parec", ["--device=morvanta_null.monitor", "--raw", "--format=s16le", "--channels=2", "--rate=48000"]);
    const chunks: Buffer[] = [];
    recorder.stdout.on("data", (chunk: Buffer) => chunks.push(chunk));
    recorder.once("error", reject);
    recorder.once("exit", () => {
      const pcm = Buffer.concat(chunks);
      let sum = 0;
      const samples = Math.floor(pcm.length / 2);
      for (let i = 0; i < samples; ++i) sum += pcm.readInt16LE(i * 2) ** 2;
      resolve(samples === 0 ? 0 : Math.sqrt(sum / samples));
    });
    setTimeout(() => recorder.kill("SIGTERM"), ms);
  });
}
