import type { MouseEvent } from "react";
import { Download, ListMusic, Pencil, X } from "lucide-react";
import MenuEntry from "../MenuEntry";

interface MoreOptionsMenuProps {
  hasTracks: boolean;
  onClose: () => void;
  onEditDetails: () => void;
  onAddQueueAll: () => void;
  onDownloadAll: () => void;
  onDelete: () => void;
}

/** A playlist's "More options" menu; every entry closes it first. */
export default function MoreOptionsMenu(props: MoreOptionsMenuProps) {
  const choose = (action: () => void) => () => {
    props.onClose();
    action();
  };
  return (
    <div
      onClick={(event: MouseEvent) => event.stopPropagation()}
      data-testid="more-options-menu"
      className="absolute left-0 top-9 z-40 w-52 rounded-md bg-[#282828] p-1 shadow-xl"
    >
      <MenuEntry onClick={choose(props.onEditDetails)}>
        <Pencil size={14} /> Edit details
      </MenuEntry>
      {props.hasTracks && (
        <>
          <MenuEntry onClick={choose(props.onAddQueueAll)}>
            <ListMusic size={14} /> Add to queue
          </MenuEntry>
          <MenuEntry onClick={choose(props.onDownloadAll)}>
            <Download size={14} /> Download all
          </MenuEntry>
        </>
      )}
      <div className="my-1 h-px bg-white/10" />
      <MenuEntry danger onClick={choose(props.onDelete)}>
        <X size={14} /> Delete
      </MenuEntry>
    </div>
  );
}
