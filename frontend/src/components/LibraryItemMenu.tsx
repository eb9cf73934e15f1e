import type { MouseEvent } from "react";
import { ListMusic, Pin } from "lucide-react";
import { useMenuPlacement } from "../lib/menu";

interface LibraryItemMenuProps {
  x: number;
  y: number;
  pinned: boolean;
  onTogglePin: () => void;
  onOpen: () => void;
}

/** The right-click menu of a sidebar entry. */
export default function LibraryItemMenu({ x, y, pinned, onTogglePin, onOpen }: LibraryItemMenuProps) {
  const placement = useMenuPlacement<HTMLDivElement>(x, y);
  return (
    <div
      ref={placement.ref}
      onClick={(event: MouseEvent) => event.stopPropagation()}
      style={placement.style}
      className="fixed z-50 w-[200px] rounded-md bg-[#282828] p-1 shadow-xl"
    >
      <button type="button" onClick={onTogglePin} className="flex w-full items-center gap-2 rounded px-3 py-2 text-left text-sm hover:bg-white/10">
        <Pin size={14} />
        {pinned ? "Unpin playlist" : "Pin playlist"}
      </button>
      <button type="button" onClick={onOpen} className="flex w-full items-center gap-2 rounded px-3 py-2 text-left text-sm hover:bg-white/10">
        <ListMusic size={14} />
        Open
      </button>
    </div>
  );
}
