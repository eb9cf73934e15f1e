import { describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen } from "@testing-library/react";
import SpotifyImportDialog from "./SpotifyImportDialog";
import { bridge, deferred } from "../test/scriptedBridge";
import { playlist, track } from "../test/tracks";

const PRIVATE = "Playlist tidak ditemukan atau bersifat Private. Ubah ke Public atau pakai Import CSV.";
const linkInput = () => screen.getByPlaceholderText("https://open.spotify.com/playlist/...");
const nameInput = () => screen.getByPlaceholderText("Liked Songs Spotify") as HTMLInputElement;
const csvTab = () => fireEvent.click(screen.getByRole("tab", { name: "File CSV (Liked Songs)" }));
const linkTab = () => fireEvent.click(screen.getByRole("tab", { name: "Link Playlist Spotify" }));

function renderDialog() {
  const props = { onClose: vi.fn(), onImported: vi.fn() };
  render(<SpotifyImportDialog {...props} />);
  return props;
}

/**
 * A file input as a browser runs it: it holds the chosen file's path until the page clears its
 * value, and choosing the path it holds again fires no change.
 */
function browserFileInput(input: HTMLInputElement) {
  let held: string | null = null;
  Object.defineProperty(input, "value", {
    configurable: true,
    get: () => (held === null ? "" : `C:\\fakepath\\${held}`),
    set: (value: string) => {
      if (value === "") held = null;
    },
  });
  return async (file: File) => {
    if (held === file.name) return;
    held = file.name;
    await act(async () => {
      fireEvent.change(input, { target: { files: [file] } });
    });
  };
}

async function chooseFile(name: string, text: string) {
  const file = new File([text], name, { type: "text/csv" });
  await act(async () => {
    fireEvent.change(screen.getByTestId("csv-file"), { target: { files: [file] } });
  });
}

describe("SpotifyImportDialog", () => {
  it("keeps the link form closed to a blank link", () => {
    renderDialog();
    fireEvent.change(linkInput(), { target: { value: "   " } });
    expect((screen.getByRole("button", { name: "Import Playlist Sekarang" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.submit(linkInput());
    expect(bridge.callsOf("import_spotify_playlist")).toHaveLength(0);
  });

  it("shows the back end's text for a private link and keeps the link; switching tabs clears only the error", async () => {
    bridge.answer("import_spotify_playlist", () => {
      throw PRIVATE;
    });
    const props = renderDialog();
    fireEvent.change(linkInput(), { target: { value: " https://open.spotify.com/playlist/abc " } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Import Playlist Sekarang" })));
    expect(bridge.callsOf("import_spotify_playlist")[0].args).toEqual({ url: "https://open.spotify.com/playlist/abc" });
    expect(screen.getByRole("alert").textContent).toBe(PRIVATE);
    expect(props.onClose).not.toHaveBeenCalled();
    csvTab();
    expect(screen.queryByRole("alert")).toBeNull();
    linkTab();
    expect((linkInput() as HTMLInputElement).value).toBe(" https://open.spotify.com/playlist/abc ");
  });

  it("reports a successful import, then closes; busy in between", async () => {
    const answer = deferred<unknown>();
    bridge.answer("import_spotify_playlist", () => answer.promise);
    const props = renderDialog();
    fireEvent.change(linkInput(), { target: { value: "https://open.spotify.com/playlist/abc" } });
    fireEvent.click(screen.getByRole("button", { name: "Import Playlist Sekarang" }));
    const busy = screen.getByRole("button", { name: "Mengimpor Playlist..." }) as HTMLButtonElement;
    expect(busy.disabled).toBe(true);
    const p = playlist("p");
    const tracks = [track("sp_1")];
    await act(async () => answer.resolve([p, tracks]));
    expect(props.onImported).toHaveBeenCalledWith(p, tracks);
    expect(props.onClose).toHaveBeenCalledOnce();
  });

  it("names the playlist after the first file, keeps that name for a second file, and sends the text as read", async () => {
    bridge.answer("import_spotify_csv", [playlist("p"), []]);
    renderDialog();
    csvTab();
    expect(nameInput().value).toBe("My Spotify Liked Songs");
    expect((screen.getByRole("button", { name: "Import CSV ke Morvanta" }) as HTMLButtonElement).disabled).toBe(true);
    await chooseFile("My Likes.CSV", "a,b\n");
    expect(nameInput().value).toBe("My Likes");
    await chooseFile("Other.csv", " Track Name\nx\n");
    expect(nameInput().value).toBe("My Likes");
    expect(screen.getByText("Other.csv")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Import CSV ke Morvanta" })));
    expect(bridge.callsOf("import_spotify_csv")[0].args).toEqual({ csvText: " Track Name\nx\n", playlistName: "My Likes" });
  });

  it("keeps a name the user typed", async () => {
    renderDialog();
    csvTab();
    fireEvent.change(nameInput(), { target: { value: "Road" } });
    await chooseFile("likes.csv", "x");
    expect(nameInput().value).toBe("Road");
  });

  it("closes by a press on the backdrop, the close button and Esc, not by a selection dragged out of the card", () => {
    const props = renderDialog();
    const backdrop = screen.getByTestId("import-backdrop");
    fireEvent.click(screen.getByRole("dialog"));
    // A drag from the link field to the backdrop: the browser clicks their common ancestor.
    fireEvent.mouseDown(linkInput());
    fireEvent.mouseUp(backdrop);
    fireEvent.click(backdrop);
    expect(props.onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(backdrop);
    fireEvent.click(backdrop);
    fireEvent.click(screen.getByTitle("Close"));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(props.onClose).toHaveBeenCalledTimes(3);
  });

  it("keeps the text of the latest file when an earlier one is read later, and reads the same file again", async () => {
    bridge.answer("import_spotify_csv", [playlist("p"), []]);
    renderDialog();
    csvTab();
    const choose = browserFileInput(screen.getByTestId("csv-file") as HTMLInputElement);
    const slowRead = deferred<string>();
    await choose(Object.assign(new File([], "slow.csv"), { text: () => slowRead.promise }));
    await choose(new File(["Track Name\nlater\n"], "later.csv"));
    await act(async () => slowRead.resolve("Track Name\nslow\n"));
    expect(screen.getByText("later.csv")).toBeTruthy();
    await choose(new File(["Track Name\nedited\n"], "later.csv"));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Import CSV ke Morvanta" })));
    expect(bridge.callsOf("import_spotify_csv").map((c) => c.args.csvText)).toEqual(["Track Name\nedited\n"]);
  });

  it("offers the import only once the chosen file has been read", async () => {
    renderDialog();
    csvTab();
    const choose = browserFileInput(screen.getByTestId("csv-file") as HTMLInputElement);
    await choose(new File(["Track Name\nfirst\n"], "first.csv"));
    const read = deferred<string>();
    await choose(Object.assign(new File([], "second.csv"), { text: () => read.promise }));
    const submit = () => screen.getByRole("button", { name: "Import CSV ke Morvanta" }) as HTMLButtonElement;
    expect(submit().disabled).toBe(true);
    await act(async () => read.resolve("Track Name\nsecond\n"));
    expect(submit().disabled).toBe(false);
  });
});
