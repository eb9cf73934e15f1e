import type { MouseEvent } from "react";
import { Check, List, Rows3 } from "lucide-react";
import { COLLECTION_SORT_OPTIONS, type CollectionSort } from "../../lib/collection";
import MenuEntry from "../MenuEntry";

interface SortMenuProps {
  sort: CollectionSort;
  compact: boolean;
  onSort: (sort: CollectionSort) => void;
  onCompact: (compact: boolean) => void;
  onClose: () => void;
}

const VIEW_MODES = [
  { label: "Compact", on: true, Icon: Rows3 },
  { label: "List", on: false, Icon: List },
];

/** The collection's "Sort by" and "View as" menu; choosing an entry closes it. */
export default function SortMenu({ sort, compact, onSort, onCompact, onClose }: SortMenuProps) {
  return (
    <div onClick={(event: MouseEvent) => event.stopPropagation()} className="absolute right-0 top-9 z-40 w-48 rounded-md bg-[#282828] p-1 shadow-xl">
      <div className="px-3 pb-1 pt-2 text-[11px] font-bold text-ui-subdued">Sort by</div>
      {COLLECTION_SORT_OPTIONS.map((option) => (
        <MenuEntry
          key={option.id}
          active={sort === option.id}
          onClick={() => {
            onSort(option.id);
            onClose();
          }}
        >
          <span className="flex-1">{option.label}</span>
          {sort === option.id && <Check size={14} />}
        </MenuEntry>
      ))}
      <div className="my-1 h-px bg-white/10" />
      <div className="px-3 pb-1 pt-2 text-[11px] font-bold text-ui-subdued">View as</div>
      {VIEW_MODES.map(({ label, on, Icon }) => (
        <MenuEntry
          key={label}
          active={compact === on}
          onClick={() => {
            onCompact(on);
            onClose();
          }}
        >
          <Icon size={14} />
          <span className="flex-1">{label}</span>
          {compact === on && <Check size={14} />}
        </MenuEntry>
      ))}
    </div>
  );
}
