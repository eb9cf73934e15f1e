import { describe, expect, it } from "vitest";
import { formatDuration, formatQualityLine } from "./format";
import { track } from "../test/tracks";

describe("formatDuration", () => {
  it.each([
    [undefined, "0:00"],
    [null, "0:00"],
    [Number.NaN, "0:00"],
    [-5000, "0:00"],
    [0, "0:00"],
    [999, "0:00"],
    [59999, "0:59"],
    [60000, "1:00"],
    [185500, "3:05"],
    [(75 * 60 + 3) * 1000, "75:03"],
  ])("%s ms reads %s", (ms, text) => {
    expect(formatDuration(ms as number)).toBe(text);
  });
});

describe("formatQualityLine", () => {
  it.each([
    ["scanned 24-bit 96 kHz FLAC", { codec: "FLAC", bitDepth: 24, sampleRate: 96000, qualityTier: "HI-RES" }, "FLAC • 24-bit • 96 kHz"],
    ["service track", { codec: "AAC", sampleRate: 44100, bitrateKbps: 140, qualityTier: "HIGH" }, "AAC • 44.1 kHz • 140 kbps"],
    ["HIGH without codec or rates", { codec: "", bitrateKbps: 160, qualityTier: "HIGH" }, "OPUS • 160 kbps"],
    ["HIGH with nothing at all", { codec: "", qualityTier: "HIGH" }, "OPUS"],
    ["bit rate only shown for HIGH", { codec: "FLAC", sampleRate: 48000, bitrateKbps: 900, qualityTier: "LOSSLESS" }, "FLAC • 48 kHz"],
    ["zero depth and rate are left out", { codec: "MP3", bitDepth: 0, sampleRate: 0, qualityTier: "HIGH" }, "MP3"],
    ["odd rate keeps one decimal", { codec: "WAV", bitDepth: 16, sampleRate: 22050, qualityTier: "LOSSLESS" }, "WAV • 16-bit • 22.1 kHz"],
  ])("%s", (_name, fields, line) => {
    expect(formatQualityLine(track("t", fields))).toBe(line);
  });
});
