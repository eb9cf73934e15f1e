import { AnimatePresence, motion } from "framer-motion";

export default function Toast({ text }: { text: string | null }) {
  return (
    <AnimatePresence>
      {text !== null && (
        <motion.div
          key="toast"
          role="status"
          initial={{ opacity: 0, y: 12, x: "-50%" }}
          animate={{ opacity: 1, y: 0, x: "-50%" }}
          exit={{ opacity: 0, y: 12, x: "-50%" }}
          transition={{ duration: 0.2 }}
          className="pointer-events-none fixed bottom-24 left-1/2 z-[100] rounded-full bg-white px-4 py-2 text-sm font-semibold text-black shadow-xl"
        >
          {text}
        </motion.div>
      )}
    </AnimatePresence>
  );
}
