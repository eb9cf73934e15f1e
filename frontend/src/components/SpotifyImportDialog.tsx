import { useEffect, useRef, useState, type ChangeEvent, type FormEvent } from "react";
import { CheckCircle2, Link2, Sparkles, Upload, X } from "lucide-react";
import type { Playlist, Track } from "../lib/types";
import { importSpotifyCsv, importSpotifyPlaylist } from "../lib/shell";
import { DEFAULT_IMPORT_PLAYLIST_NAME, playlistNameAfterFile } from "../lib/spotifyImport";
import { useBackdropClose, useEscape } from "../lib/useDismiss";

/** The service's public web host, shown in the link example. */
export const SPOTIFY_WEB_HOST = "open.spotify.com";

interface SpotifyImportDialogProps {
  onClose: () => void;
  onImported: (playlist: Playlist, tracks: Track[]) => void;
}

type Tab = "link" | "csv";

export default function SpotifyImportDialog({ onClose, onImported }: SpotifyImportDialogProps) {
  const [tab, setTab] = useState<Tab>("link");
  const [link, setLink] = useState("");
  const [playlistName, setPlaylistName] = useState(DEFAULT_IMPORT_PLAYLIST_NAME);
  const [csvText, setCsvText] = useState("");
  const [fileName, setFileName] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );
  // Only the latest chosen file's text is kept: an earlier, slower read is dropped.
  const fileRead = useRef(0);
  // A press that began inside the card (a text selection dragged out) does not close the dialog.
  const backdrop = useBackdropClose(onClose);
  useEscape(true, onClose);

  const chooseTab = (next: Tab) => {
    setTab(next);
    setError(null);
  };

  const runImport = async (start: () => Promise<[Playlist, Track[]]>) => {
    setBusy(true);
    setError(null);
    try {
      const [playlist, tracks] = await start();
      onImported(playlist, tracks);
      onClose();
    } catch (failure) {
      if (mounted.current) setError(String(failure));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const submitLink = (event: FormEvent) => {
    event.preventDefault();
    if (link.trim() === "") return;
    void runImport(() => importSpotifyPlaylist(link.trim()));
  };

  const submitCsv = (event: FormEvent) => {
    event.preventDefault();
    if (csvText.trim() === "") return;
    void runImport(() => importSpotifyCsv(csvText, playlistName));
  };

  const chooseFile = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const file = input.files?.[0];
    // Cleared, so that choosing the same file again is a change and reads it anew.
    input.value = "";
    if (!file) return;
    const read = ++fileRead.current;
    setFileName(file.name);
    setPlaylistName((name) => playlistNameAfterFile(name, file.name));
    setCsvText("");
    void file.text().then(
      (text) => {
        if (mounted.current && read === fileRead.current) setCsvText(text ?? "");
      },
      () => undefined,
    );
  };

  const tabButton = (id: Tab, icon: JSX.Element, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={tab === id}
      onClick={() => chooseTab(id)}
      className={`flex flex-1 items-center justify-center gap-2 rounded-lg py-2 text-sm font-bold ${
        tab === id ? "bg-white text-black" : "bg-[#2a2a2a] text-ui-subdued hover:text-white"
      }`}
    >
      {icon}
      {label}
    </button>
  );

  const errorBox = error && (
    <div role="alert" className="rounded-lg border border-red-500/40 bg-red-500/15 px-3 py-2 text-sm text-red-300">
      {error}
    </div>
  );

  return (
    <div
      data-testid="import-backdrop"
      className="fixed inset-0 z-[110] flex items-center justify-center bg-black/75 p-4 backdrop-blur-sm"
      {...backdrop}
    >
      <div
        role="dialog"
        aria-label="Sync & Import dari Spotify"
        className="w-full max-w-[480px] rounded-2xl border border-white/10 bg-[#1f1f1f] shadow-2xl"
      >
        <div className="flex items-center gap-3 border-b border-white/10 p-5">
          <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-[#1ed760] text-black">
            <Sparkles size={16} />
          </span>
          <div className="min-w-0 flex-1">
            <h2 className="font-bold">Sync &amp; Import dari Spotify</h2>
            <p className="text-xs text-ui-subdued">Unlimited user • Auto-play Zero Ads • Sinkron Taste DNA</p>
          </div>
          <button type="button" title="Close" onClick={onClose} className="rounded-full p-1.5 text-ui-subdued hover:bg-white/10 hover:text-white">
            <X size={18} />
          </button>
        </div>
        <div className="space-y-4 p-5">
          <div role="tablist" className="flex gap-2">
            {tabButton("link", <Link2 size={16} />, "Link Playlist Spotify")}
            {tabButton("csv", <Upload size={16} />, "File CSV (Liked Songs)")}
          </div>
          {tab === "link" ? (
            <form onSubmit={submitLink} className="space-y-4">
              <label className="block">
                <span className="mb-1.5 block text-sm font-semibold">Tempel Link Playlist Spotify (Public)</span>
                <input
                  autoFocus
                  value={link}
                  onChange={(event) => setLink(event.target.value)}
                  placeholder={`https://${SPOTIFY_WEB_HOST}/playlist/...`}
                  className="w-full rounded-lg border border-white/15 bg-[#2a2a2a] px-3 py-2.5 text-sm focus:border-[#1ed760] focus:outline-none"
                />
              </label>
              <p className="text-xs text-ui-subdued">
                Di Spotify klik <b>Share → Copy link to playlist</b>, lalu paste di sini. Semua lagu langsung masuk dan otomatis
                menyesuaikan rekomendasi Home (Taste DNA) kamu!
              </p>
              {errorBox}
              <SubmitButton disabled={busy || link.trim() === ""} label={busy ? "Mengimpor Playlist..." : "Import Playlist Sekarang"} />
            </form>
          ) : (
            <form onSubmit={submitCsv} className="space-y-4">
              <label className="block">
                <span className="mb-1.5 block text-sm font-semibold">Nama Playlist di Morvanta</span>
                <input
                  value={playlistName}
                  onChange={(event) => setPlaylistName(event.target.value)}
                  placeholder="Liked Songs Spotify"
                  className="w-full rounded-lg border border-white/15 bg-[#2a2a2a] px-3 py-2.5 text-sm focus:border-[#1ed760] focus:outline-none"
                />
              </label>
              <label className="flex cursor-pointer flex-col items-center gap-1.5 rounded-lg border-2 border-dashed border-white/20 p-5 text-center hover:border-[#1ed760]">
                <input type="file" accept=".csv,text/csv" onChange={chooseFile} data-testid="csv-file" className="hidden" />
                {fileName ? (
                  <span className="flex items-center gap-2 font-bold text-[#1ed760]">
                    <CheckCircle2 size={18} />
                    {fileName}
                  </span>
                ) : (
                  <>
                    <Upload size={22} className="text-ui-subdued" />
                    <span className="text-sm font-semibold">Pilih file .csv dari Exportify</span>
                    <span className="text-xs text-ui-subdued">Cocok untuk memindahkan Liked Songs &amp; Playlist Private</span>
                  </>
                )}
              </label>
              {errorBox}
              <SubmitButton disabled={busy || csvText.trim() === ""} label={busy ? "Mengimpor CSV..." : "Import CSV ke Morvanta"} />
            </form>
          )}
        </div>
      </div>
    </div>
  );
}

function SubmitButton({ disabled, label }: { disabled: boolean; label: string }) {
  return (
    <button
      type="submit"
      disabled={disabled}
      className="w-full rounded-full bg-[#1ed760] py-3 text-sm font-bold text-black hover:scale-[1.01] disabled:opacity-50"
    >
      {label}
    </button>
  );
}
