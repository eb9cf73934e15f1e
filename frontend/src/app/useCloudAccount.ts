// The App's side of the cloud account: the signed-in user, the account dialog and its
// guest prompt, the sync runs, the start-up steps and the Google sign-in callback.

import { useCallback, useEffect, useRef, useState } from "react";
import { cloudAccount as defaultAccount, HEARTBEAT_VERSION, type CloudAccount, type CloudUser } from "../cloud/cloudAccount";
import { syncCloudLibrary } from "../cloud/cloudSync";
import { onOauthCallback } from "../lib/shell";

export const GUEST_PROMPT_EVERY = 3;

export function useCloudAccount(
  showToast: (text: string) => void,
  refreshLibrary: () => Promise<void> | void,
  account: CloudAccount | null = defaultAccount,
) {
  const [cloudUser, setCloudUser] = useState<CloudUser | null>(null);
  const [cloudSyncing, setCloudSyncing] = useState(false);
  const [accountDialogOpen, setAccountDialogOpen] = useState(false);
  const [isGuestPrompt, setIsGuestPrompt] = useState(false);
  const cloudUserRef = useRef<CloudUser | null>(null);
  const playsSinceStart = useRef(0);
  cloudUserRef.current = cloudUser;

  const runSync = useCallback(
    (user: CloudUser) => {
      if (!account) return;
      void syncCloudLibrary(
        account.client,
        user,
        { setSyncing: setCloudSyncing, refreshLibrary, showToast },
        account.syncSignal(),
      );
    },
    [account, refreshLibrary, showToast],
  );
  const latest = useRef({ runSync, showToast });
  latest.current = { runSync, showToast };

  useEffect(() => {
    if (!account) return;
    void account.sendDeviceHeartbeat(HEARTBEAT_VERSION);
    account.getCloudUser().then((user) => user && setCloudUser(user), () => {});
    let unlisten: (() => void) | null = null;
    let unmounted = false;
    void onOauthCallback(async (payload) => {
      if (!account.takeGoogleSignIn()) return;
      try {
        const user = await account.finishGoogleSignIn(payload);
        if (!user) return;
        setCloudUser(user);
        setAccountDialogOpen(false);
        setIsGuestPrompt(false);
        latest.current.runSync(user);
      } catch (error) {
        latest.current.showToast(`Google login failed: ${String(error)}`);
      }
    }).then((release) => {
      if (unmounted) release();
      else unlisten = release;
    });
    return () => {
      unmounted = true;
      unlisten?.();
    };
  }, [account]);

  /** A play that `play_track` answered while still the latest request. */
  const countSuccessfulPlay = useCallback(() => {
    if (!account || cloudUserRef.current) return;
    playsSinceStart.current += 1;
    if (playsSinceStart.current % GUEST_PROMPT_EVERY === 0) {
      setIsGuestPrompt(true);
      setAccountDialogOpen(true);
    }
  }, [account]);

  return {
    account,
    cloudUser,
    cloudSyncing,
    accountDialogOpen,
    isGuestPrompt,
    openAccountDialog: useCallback(() => {
      setIsGuestPrompt(false);
      setAccountDialogOpen(true);
    }, []),
    closeAccountDialog: useCallback(() => {
      setAccountDialogOpen(false);
      setIsGuestPrompt(false);
    }, []),
    onCloudAuthSuccess: useCallback(
      (user: CloudUser) => {
        setCloudUser(user);
        runSync(user);
      },
      [runSync],
    ),
    onCloudSignOut: useCallback(() => {
      setCloudUser(null);
      showToast("Switched back to Guest Mode");
    }, [showToast]),
    onManualSync: useCallback(() => {
      if (cloudUserRef.current) runSync(cloudUserRef.current);
    }, [runSync]),
    /** After a successful import while signed in. */
    syncAfterImport: useCallback(() => {
      if (cloudUserRef.current) runSync(cloudUserRef.current);
    }, [runSync]),
    countSuccessfulPlay,
  };
}

export type CloudAccountState = ReturnType<typeof useCloudAccount>;
