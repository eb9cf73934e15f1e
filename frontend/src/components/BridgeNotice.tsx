import { useEffect, useState } from "react";
import { onBridgeReach } from "../lib/shell";
import { NO_ANSWER_TEXT, REFUSED_KEY_TEXT, type Reach } from "../lib/headlessBridge";

/** Stays at the top of the window while the program does not answer the page or refuses its key. */
export default function BridgeNotice() {
  const [reach, setReach] = useState<Reach>("answering");
  useEffect(() => onBridgeReach(setReach), []);
  if (reach === "answering") return null;
  return (
    <div role="alert" data-testid="bridge-notice" className="shrink-0 bg-amber-400 px-4 py-2 text-center text-sm font-semibold text-black">
      {reach === "refused" ? REFUSED_KEY_TEXT : NO_ANSWER_TEXT}
    </div>
  );
}
