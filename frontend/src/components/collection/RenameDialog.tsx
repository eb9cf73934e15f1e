import { useState, type MouseEvent } from "react";
import { X } from "lucide-react";
import { useEscape } from "../../lib/useDismiss";

interface RenameDialogProps {
  name: string;
  onSave: (name: string) => Promise<void>;
  onClose: () => void;
}

/** "Edit details": renames a playlist; a blank name does nothing. */
export default function RenameDialog({ name, onSave, onClose }: RenameDialogProps) {
  const [text, setText] = useState(name);
  useEscape(true, onClose);

  const save = async () => {
    const trimmed = text.trim();
    if (!trimmed) return;
    await onSave(trimmed);
    onClose();
  };

  return (
    <div className="fixed inset-0 z-[70] flex items-center justify-center bg-black/70" onClick={onClose}>
      <div
        role="dialog"
        aria-label="Edit details"
        onClick={(event: MouseEvent) => event.stopPropagation()}
        className="w-[420px] max-w-[90vw] rounded-xl bg-ui-elevated p-6 shadow-2xl"
      >
        <div className="mb-4 flex items-center justify-between">
          <h2 className="text-xl font-bold">Edit details</h2>
          <button type="button" title="Close" onClick={onClose} className="text-ui-subdued hover:text-white">
            <X size={18} />
          </button>
        </div>
        <form
          onSubmit={(event) => {
            event.preventDefault();
            void save();
          }}
        >
          <label className="mb-1 block text-xs font-bold text-ui-subdued" htmlFor="playlist-name">
            Name
          </label>
          <input
            id="playlist-name"
            autoFocus
            value={text}
            onChange={(event) => setText(event.target.value)}
            className="w-full rounded bg-white/10 px-3 py-2 text-sm outline-none ring-accent focus:ring-1"
          />
          <div className="mt-4 flex justify-end">
            <button type="submit" className="rounded-full bg-white px-6 py-2 text-sm font-bold text-black hover:scale-105">
              Save
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
