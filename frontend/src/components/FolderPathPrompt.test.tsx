import { describe, expect, it } from "vitest";
import { act, fireEvent, screen } from "@testing-library/react";
import { askFolderPath, normalFolderPath } from "./FolderPathPrompt";

// Wrapped, since an async function would wait for the answer it returns.
async function open(title = "Select Local Hi-Res / Lossless Music Folder") {
  let answer!: Promise<string | null>;
  await act(async () => {
    answer = askFolderPath(title);
  });
  return { answer };
}

// A press and its release where the browser fires them: on the element the press began on, and
// the click on the element under both.
function pressAndRelease(pressed: HTMLElement, clicked: HTMLElement = pressed) {
  fireEvent.mouseDown(pressed);
  fireEvent.mouseUp(clicked);
  fireEvent.click(clicked);
}

describe("folder path prompt", () => {
  it.each([
    ["the typed path, trimmed, on Enter", (input: HTMLElement) => fireEvent.submit(input), "  /home/me/Music  ", "/home/me/Music"],
    ["the typed path on Open", () => fireEvent.click(screen.getByRole("button", { name: "Open" })), "/srv/flac", "/srv/flac"],
    ["another spelling of a path as its one spelling", (input: HTMLElement) => fireEvent.submit(input), "/srv//x/./../flac/", "/srv/flac"],
    ["nothing on Cancel", () => fireEvent.click(screen.getByRole("button", { name: "Cancel" })), "/srv/flac", null],
    ["nothing on Escape", () => fireEvent.keyDown(window, { key: "Escape" }), "/srv/flac", null],
    ["nothing on a click beside it", () => pressAndRelease(screen.getByRole("dialog").parentElement!), "/srv/flac", null],
  ])("answers %s and leaves the page as it was", async (_name, finish, typed, expected) => {
    const { answer } = await open();
    expect(screen.getByRole("dialog", { name: "Select Local Hi-Res / Lossless Music Folder" })).toBeTruthy();
    const input = screen.getByLabelText("Folder path");
    fireEvent.change(input, { target: { value: typed } });
    await act(async () => finish(input));
    await expect(answer).resolves.toBe(expected);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.body.children.length).toBe(0);
  });

  it("stays open when a text selection that began in the field ends beside it", async () => {
    const { answer } = await open();
    const input = screen.getByLabelText("Folder path");
    fireEvent.change(input, { target: { value: "/srv/flac" } });
    await act(async () => pressAndRelease(input, screen.getByRole("dialog").parentElement!));
    expect(screen.getByRole("dialog")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Open" })));
    await expect(answer).resolves.toBe("/srv/flac");
  });

  it("does not answer a blank path", async () => {
    const { answer } = await open();
    const input = screen.getByLabelText("Folder path");
    fireEvent.change(input, { target: { value: "   " } });
    await act(async () => fireEvent.submit(input));
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Open" }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Cancel" })));
    await expect(answer).resolves.toBeNull();
  });

  it.each([
    ["/tmp/qa//music", "/tmp/qa/music"],
    ["/tmp/qa/./music/", "/tmp/qa/music"],
    ["/tmp/qa/x/../music", "/tmp/qa/music"],
    ["/../srv/flac", "/srv/flac"],
    ["/", "/"],
    ["music/../../flac", "../flac"],
    ["./music", "music"],
    ["Música/Año 2024", "Música/Año 2024"],
  ])("gives %s as %s", (typed, spelled) => {
    expect(normalFolderPath(typed)).toBe(spelled);
  });
});
