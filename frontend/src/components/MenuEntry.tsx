import type { ReactNode } from "react";

/** One entry of a small drop-down menu. */
export default function MenuEntry({
  onClick,
  children,
  danger,
  active,
  hint,
}: {
  onClick: () => void;
  children: ReactNode;
  danger?: boolean;
  active?: boolean;
  /** A key hint at the entry's right end. */
  hint?: string;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      className={`flex w-full items-center gap-2 rounded px-3 py-2 text-left text-sm hover:bg-white/10 ${
        danger ? "text-red-400" : active ? "text-accent" : ""
      }`}
    >
      {children}
      {hint && <span className="ml-auto text-xs text-ui-subdued">{hint}</span>}
    </button>
  );
}
