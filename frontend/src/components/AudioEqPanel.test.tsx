import { describe, expect, it } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import AudioEqPanel from "./AudioEqPanel";
import { bridge } from "../test/scriptedBridge";
import { track } from "../test/tracks";

// name and gains, 32 Hz to 16 kHz
const PRESETS = [
  ["Flat", [0, 0, 0, 0, 0, 0, 0, 0, 0, 0]],
  ["Audiophile", [1, 2, 1, 0, 0, 1, 2, 3, 3, 2]],
  ["Bass Boost", [6, 5, 4, 2, 0, 0, 0, 1, 1, 0]],
  ["Vocal", [-2, -1, 0, 2, 4, 4, 3, 1, 0, -1]],
  ["Electronic", [4, 3, 1, 0, -1, 1, 2, 3, 4, 4]],
] as const;

const sent = () => bridge.calls.map((c) => [c.command, c.args]);
const presetChip = (name: string) => screen.getByRole("button", { name });

describe("AudioEqPanel", () => {
  it("sends nothing on opening and shows the stream", () => {
    render(<AudioEqPanel track={track("a", { codec: "FLAC", bitDepth: 24, sampleRate: 96000, qualityTier: "HI-RES" })} onClose={() => undefined} />);
    expect(bridge.calls).toEqual([]);
    expect(screen.getByText("FLAC • 24-bit • 96 kHz")).toBeTruthy();
    expect(screen.getByTitle("Hi-Res Lossless (24-bit / 96kHz+)")).toBeTruthy();
    expect(presetChip("Flat").getAttribute("aria-pressed")).toBe("true");
  });

  it.each(PRESETS)("preset %s turns bit-perfect off, then sends its gains", async (name, gains) => {
    render(<AudioEqPanel track={null} onClose={() => undefined} />);
    await act(async () => fireEvent.click(presetChip(name)));
    expect(sent()).toEqual([
      ["set_bit_perfect", { enabled: false }],
      ["set_eq_bands", { bands: gains }],
    ]);
  });

  it("a moved slider makes the preset Custom and drops bit-perfect", async () => {
    render(<AudioEqPanel track={null} onClose={() => undefined} />);
    fireEvent.click(presetChip("Bass Boost"));
    fireEvent.click(screen.getByText("Bit-Perfect Bypass"));
    expect(screen.getByText("DSP Bypassed (Pure)")).toBeTruthy();
    expect((screen.getByLabelText("1k Hz") as HTMLInputElement).disabled).toBe(true);
    fireEvent.click(screen.getByText("Bit-Perfect Bypass"));
    bridge.calls = [];
    await act(async () => fireEvent.change(screen.getByLabelText("1k Hz"), { target: { value: "-4" } }));
    expect(sent()).toEqual([
      ["set_bit_perfect", { enabled: false }],
      ["set_eq_bands", { bands: [6, 5, 4, 2, 0, -4, 0, 1, 1, 0] }],
    ]);
    expect(PRESETS.every(([name]) => presetChip(name).getAttribute("aria-pressed") === "false")).toBe(true);
    expect(screen.getByText("-4")).toBeTruthy();
    expect(screen.getByText("DSP Active")).toBeTruthy();
  });

  it("swallows back-end failures", async () => {
    bridge.answer("set_eq_bands", () => {
      throw "Expected 10 EQ bands";
    });
    render(<AudioEqPanel track={null} onClose={() => undefined} />);
    await act(async () => fireEvent.click(presetChip("Vocal")));
    expect(presetChip("Vocal").getAttribute("aria-pressed")).toBe("true");
  });
});
