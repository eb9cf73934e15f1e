import { useEffect } from "react";
import { X } from "lucide-react";

export const SHORTCUT_GROUPS: { title: string; rows: { label: string; keys: string[] }[] }[] = [
  {
    title: "Basic",
    rows: [
      { label: "Quick search", keys: ["Ctrl", "K"] },
      { label: "Focus search", keys: ["/"] },
      { label: "Keyboard shortcuts", keys: ["Ctrl", "/"] },
      { label: "New playlist", keys: ["Alt", "Shift", "P"] },
    ],
  },
  {
    title: "Playback",
    rows: [
      { label: "Play / Pause", keys: ["Space"] },
      { label: "Next track", keys: ["Ctrl", "→"] },
      { label: "Previous track", keys: ["Ctrl", "←"] },
      { label: "Seek ±5 seconds", keys: ["←", "→"] },
      { label: "Mute / Unmute", keys: ["M"] },
      { label: "Lyrics", keys: ["L"] },
    ],
  },
  {
    title: "Layout",
    rows: [
      { label: "Collapse / open Library", keys: ["Alt", "Shift", "L"] },
      { label: "Toggle Now Playing panel", keys: ["Alt", "Shift", "R"] },
      { label: "Close menus & dialogs", keys: ["Esc"] },
    ],
  },
];

export default function ShortcutsDialog({ onClose }: { onClose: () => void }) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);

  return (
    <div className="fixed inset-0 z-[200] flex items-center justify-center bg-black/70 p-4" onMouseDown={onClose}>
      <div
        role="dialog"
        aria-label="Keyboard shortcuts"
        onMouseDown={(event) => event.stopPropagation()}
        className="max-h-[80vh] w-full max-w-[640px] overflow-y-auto rounded-xl bg-ui-elevated p-6 shadow-2xl"
      >
        <div className="mb-5 flex items-center justify-between">
          <h2 className="text-xl font-bold">Keyboard shortcuts</h2>
          <button type="button" title="Close" onClick={onClose} className="rounded-full p-1 text-ui-subdued hover:text-white">
            <X size={18} />
          </button>
        </div>
        <div className="grid gap-6 sm:grid-cols-2">
          {SHORTCUT_GROUPS.map((group) => (
            <section key={group.title}>
              <h3 className="mb-2 text-sm font-bold text-ui-subdued">{group.title}</h3>
              <ul>
                {group.rows.map((row) => (
                  <li key={row.label} data-testid="shortcut-row" className="flex items-center justify-between gap-3 py-1.5 text-sm">
                    <span>{row.label}</span>
                    <span className="flex gap-1">
                      {row.keys.map((key) => (
                        <kbd key={key} className="min-w-[24px] rounded border border-white/15 bg-white/10 px-1.5 py-0.5 text-center text-xs font-semibold">
                          {key}
                        </kbd>
                      ))}
                    </span>
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </div>
      </div>
    </div>
  );
}
