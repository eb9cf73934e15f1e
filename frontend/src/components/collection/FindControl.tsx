import { useState } from "react";
import { Search, X } from "lucide-react";

/** "Find in playlist": a button that opens a field; the field closes when it loses the focus empty. */
export default function FindControl({ text, onChange }: { text: string; onChange: (text: string) => void }) {
  const [open, setOpen] = useState(false);
  if (!open) {
    return (
      <button
        type="button"
        title="Find in playlist"
        onClick={() => setOpen(true)}
        className="flex h-8 w-8 items-center justify-center rounded-full text-ui-subdued hover:bg-white/10 hover:text-white"
      >
        <Search size={16} />
      </button>
    );
  }
  return (
    <div className="flex items-center gap-1.5 rounded bg-white/10 px-2 py-1.5">
      <Search size={14} className="text-ui-subdued" />
      <input
        autoFocus
        value={text}
        placeholder="Find in playlist"
        onChange={(event) => onChange(event.target.value)}
        onBlur={() => {
          if (!text) setOpen(false);
        }}
        className="w-40 bg-transparent text-sm outline-none placeholder:text-ui-subdued"
      />
      {text && (
        <button type="button" title="Clear" onClick={() => onChange("")} className="text-ui-subdued hover:text-white">
          <X size={14} />
        </button>
      )}
    </div>
  );
}
