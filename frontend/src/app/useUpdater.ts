// The start-up update check and the install with its progress and relaunch.

import { useCallback, useEffect, useRef, useState } from "react";
import { checkForUpdate, downloadAndInstallUpdate, isShell, relaunch, type UpdateOffer } from "../lib/shell";
import { updateProgressTracker } from "../lib/updateProgress";

export function useUpdater(showToast: (text: string) => void) {
  const [pendingUpdate, setPendingUpdate] = useState<UpdateOffer | null>(null);
  const [updatingProgress, setUpdatingProgress] = useState<number | null>(null);
  const installing = useRef(false);

  useEffect(() => {
    if (!isShell) return;
    checkForUpdate().then(
      (offer) => {
        if (offer) setPendingUpdate(offer);
      },
      () => undefined,
    );
  }, []);

  const installUpdate = useCallback(async () => {
    if (!pendingUpdate || installing.current) return;
    installing.current = true;
    setUpdatingProgress(1);
    const track = updateProgressTracker();
    try {
      await downloadAndInstallUpdate((event) => {
        const percent = track(event);
        if (percent !== null) setUpdatingProgress(percent);
      });
      setUpdatingProgress(100);
      await relaunch();
    } catch (error) {
      setUpdatingProgress(null);
      showToast(`Update failed: ${error}`);
    } finally {
      installing.current = false;
    }
  }, [pendingUpdate, showToast]);

  return { pendingUpdate, updatingProgress, installUpdate };
}
