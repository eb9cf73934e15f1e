import { useState } from "react";
import { createRoot } from "react-dom/client";
import { useBackdropClose, useEscape } from "../lib/useDismiss";

interface FolderPathPromptProps {
  title: string;
  onDone: (path: string | null) => void;
}

/**
 * The typed path without empty and "." parts and with ".." taken back, as a folder dialog would
 * answer it: a scanned file's id comes from its path, so one folder must have one spelling.
 */
export function normalFolderPath(typed: string): string {
  const absolute = typed.startsWith("/");
  const parts: string[] = [];
  for (const part of typed.split("/")) {
    if (part === "" || part === ".") continue;
    if (part === ".." && parts.length > 0 && parts[parts.length - 1] !== "..") parts.pop();
    else if (part !== ".." || !absolute) parts.push(part);
  }
  const joined = parts.join("/");
  return absolute ? `/${joined}` : joined || ".";
}

/** A folder choice where no native dialog is: the user types the folder's path. */
export function FolderPathPrompt({ title, onDone }: FolderPathPromptProps) {
  const [text, setText] = useState("");
  const cancel = () => onDone(null);
  useEscape(true, cancel);
  const backdrop = useBackdropClose(cancel);
  const trimmed = text.trim();

  return (
    <div className="fixed inset-0 z-[80] flex items-center justify-center bg-black/70" {...backdrop}>
      <div
        role="dialog"
        aria-label={title}
        className="w-[480px] max-w-[90vw] rounded-xl bg-ui-elevated p-6 shadow-2xl"
      >
        <h2 className="mb-4 text-lg font-bold">{title}</h2>
        <form
          onSubmit={(event) => {
            event.preventDefault();
            if (trimmed) onDone(normalFolderPath(trimmed));
          }}
        >
          <label className="mb-1 block text-xs font-bold text-ui-subdued" htmlFor="folder-path">
            Folder path
          </label>
          <input
            id="folder-path"
            autoFocus
            spellCheck={false}
            placeholder="/home/you/Music"
            value={text}
            onChange={(event) => setText(event.target.value)}
            className="w-full rounded bg-white/10 px-3 py-2 font-mono text-sm outline-none ring-accent focus:ring-1"
          />
          <div className="mt-4 flex justify-end gap-2">
            <button type="button" onClick={cancel} className="rounded-full px-5 py-2 text-sm font-bold text-ui-subdued hover:text-white">
              Cancel
            </button>
            <button
              type="submit"
              disabled={!trimmed}
              className="rounded-full bg-white px-6 py-2 text-sm font-bold text-black enabled:hover:scale-105 disabled:opacity-50"
            >
              Open
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}

/** Shows the prompt over the page; answers the typed path, or null when cancelled. */
export function askFolderPath(title: string): Promise<string | null> {
  return new Promise((resolve) => {
    const container = document.createElement("div");
    document.body.appendChild(container);
    const root = createRoot(container);
    const done = (path: string | null) => {
      root.unmount();
      container.remove();
      resolve(path);
    };
    root.render(<FolderPathPrompt title={title} onDone={done} />);
  });
}
