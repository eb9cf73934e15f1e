import { AnimatePresence, motion } from "framer-motion";

export const TOAST_STRIP_PX = 48;

/**
 * The toast line, in a strip of its own between the main row and the player bar: the main row
 * gives up the strip's height while a toast shows, so the toast covers no row and no button.
 */
export default function Toast({ text }: { text: string | null }) {
  return (
    <AnimatePresence initial={false}>
      {text !== null && (
        <motion.div
          key="toast"
          data-testid="toast-strip"
          initial={{ height: 0, opacity: 0 }}
          animate={{ height: TOAST_STRIP_PX, opacity: 1 }}
          exit={{ height: 0, opacity: 0 }}
          transition={{ duration: 0.2 }}
          className="flex shrink-0 items-center justify-center overflow-hidden"
        >
          <div role="status" className="max-w-[calc(100%-2rem)] truncate rounded-full bg-white px-4 py-2 text-sm font-semibold text-black shadow-xl">
            {text}
          </div>
        </motion.div>
      )}
    </AnimatePresence>
  );
}
