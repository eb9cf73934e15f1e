// The single toast line at the bottom of the window.

import { useCallback, useState } from "react";

export const TOAST_DURATION_MS = 3200;

export function useToast() {
  const [toastText, setToastText] = useState<string | null>(null);
  const showToast = useCallback((text: string) => {
    setToastText(text);
    // Earlier timers stay: each clears whatever toast is shown when it fires.
    window.setTimeout(() => setToastText(null), TOAST_DURATION_MS);
  }, []);
  return { toastText, showToast };
}
