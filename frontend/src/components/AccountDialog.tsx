// The cloud account: Google sign-in, password log-in and sign-up, or carrying on as a
// guest; signed in, the account with a manual sync and logging out.

import { useState, type FormEvent } from "react";
import { motion } from "framer-motion";
import { CheckCircle2, Loader2, LogOut, RefreshCw, X } from "lucide-react";
import AppLogo from "./AppLogo";
import GoogleLogo from "./GoogleLogo";
import { startOauthLogin } from "../lib/shell";
import type { CloudAccount, CloudUser } from "../cloud/cloudAccount";

export interface AccountDialogProps {
  account: CloudAccount;
  cloudUser: CloudUser | null;
  syncing: boolean;
  isGuestPrompt?: boolean;
  onClose: () => void;
  onCloudAuthSuccess: (user: CloudUser) => void;
  onCloudSignOut: () => void;
  onManualSync: () => void;
}

type Mode = "signin" | "signup";

const failureText = (error: unknown) => (error instanceof Error ? error.message : String(error));

export default function AccountDialog(props: AccountDialogProps) {
  const { cloudUser, onClose } = props;
  return (
    <motion.div
      className="fixed inset-0 z-[90] flex items-center justify-center bg-black/80 p-4 backdrop-blur-xl"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      onClick={onClose}
    >
      <motion.div
        role="dialog"
        aria-label="Account"
        className="relative w-full max-w-[420px] overflow-hidden rounded-3xl border border-white/[0.08] bg-[#121212] p-8 shadow-2xl"
        initial={{ opacity: 0, scale: 0.94, y: 16 }}
        animate={{ opacity: 1, scale: 1, y: 0 }}
        exit={{ opacity: 0, scale: 0.94, y: 16 }}
        transition={{ duration: 0.2 }}
        onClick={(event) => event.stopPropagation()}
      >
        <div
          className="pointer-events-none absolute inset-x-0 top-0 h-40"
          style={{ background: "radial-gradient(ellipse at top, rgb(var(--accent-rgb) / 0.25), transparent 70%)" }}
        />
        <button
          type="button"
          title="Close"
          onClick={onClose}
          className="absolute right-4 top-4 flex h-8 w-8 items-center justify-center rounded-full bg-white/5 text-ui-subdued hover:text-white"
        >
          <X size={16} />
        </button>
        <div className="relative">{cloudUser ? <SignedIn {...props} user={cloudUser} /> : <SignedOut {...props} />}</div>
      </motion.div>
    </motion.div>
  );
}

function SignedIn({ account, user, syncing, onManualSync, onCloudSignOut, onClose }: AccountDialogProps & { user: CloudUser }) {
  const logOut = async () => {
    await account.cloudSignOut();
    onCloudSignOut();
    onClose();
  };
  return (
    <div className="flex flex-col items-center text-center">
      <div className="flex h-20 w-20 items-center justify-center rounded-full bg-accent text-3xl font-bold text-black">
        {user.displayName.charAt(0).toUpperCase()}
      </div>
      <span className="mt-4 inline-flex items-center gap-1 rounded-full bg-accent/15 px-3 py-1 text-xs font-semibold text-accent">
        <CheckCircle2 size={14} /> Cloud Sync Active
      </span>
      <h2 className="mt-3 text-2xl font-bold">{user.displayName}</h2>
      <p className="text-sm text-ui-subdued">{user.email}</p>
      <button
        type="button"
        disabled={syncing}
        onClick={onManualSync}
        className="mt-6 flex w-full items-center justify-center gap-2 rounded-full bg-accent py-3 font-bold text-black disabled:opacity-60"
      >
        <RefreshCw size={16} className={syncing ? "animate-spin" : ""} />
        {syncing ? "Syncing Library..." : "Sync Playlists & Wrapped"}
      </button>
      <button
        type="button"
        onClick={() => void logOut()}
        className="mt-3 flex w-full items-center justify-center gap-2 rounded-full border border-white/20 py-3 font-semibold hover:border-white"
      >
        <LogOut size={16} /> Log out
      </button>
    </div>
  );
}

function SignedOut({ account, isGuestPrompt = false, onClose, onCloudAuthSuccess }: AccountDialogProps) {
  const [mode, setMode] = useState<Mode>("signin");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [displayName, setDisplayName] = useState("");
  const [submitting, setSubmitting] = useState(false);
  const [googleBusy, setGoogleBusy] = useState(false);
  const [info, setInfo] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const continueWithGoogle = async () => {
    setError(null);
    setInfo(null);
    setGoogleBusy(true);
    try {
      const address = await account.startGoogleSignIn();
      try {
        await startOauthLogin(address);
      } catch (failure) {
        account.cancelGoogleSignIn();
        throw failure;
      }
      setInfo("Browser terbuka \u2014 pilih akun Gmail kamu untuk lanjut masuk ke Morvanta.");
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      setGoogleBusy(false);
    }
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    setInfo(null);
    setSubmitting(true);
    try {
      if (mode === "signin") {
        const user = await account.cloudSignIn(email.trim(), password);
        onCloudAuthSuccess(user);
        onClose();
      } else {
        const name = displayName.trim() || email.split("@")[0];
        const answer = await account.cloudSignUp(email.trim(), password, name);
        if (answer.needsConfirmation) {
          setInfo("Akun dibuat! Cek inbox email kamu untuk verifikasi, lalu Log in.");
          setMode("signin");
        } else if (answer.user) {
          onCloudAuthSuccess(answer.user);
          onClose();
        }
      }
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      setSubmitting(false);
    }
  };

  const switchTo = (next: Mode) => {
    setMode(next);
    setError(null);
  };

  const input = "w-full rounded-lg border border-white/10 bg-white/5 px-4 py-3 text-sm outline-none focus:border-accent";
  return (
    <div className="flex flex-col">
      <div className="mx-auto flex h-11 w-11 items-center justify-center rounded-full bg-accent">
        <AppLogo size={24} />
      </div>
      <h2 className="mt-4 text-center text-2xl font-bold">{mode === "signin" ? "Log in to Morvanta" : "Sign up for free"}</h2>
      <p className="mt-1 text-center text-sm text-ui-subdued">
        {isGuestPrompt
          ? "Simpan playlist, Liked Songs & Annual Wrapped kamu ke cloud."
          : "Sinkronkan musik & Wrapped kamu di semua perangkat."}
      </p>
      <button
        type="button"
        disabled={googleBusy}
        onClick={() => void continueWithGoogle()}
        className="mt-6 flex items-center justify-center gap-3 rounded-full border border-white/20 py-3 font-semibold hover:border-white disabled:opacity-60"
      >
        {googleBusy ? <Loader2 size={20} className="animate-spin" /> : <GoogleLogo />}
        {!googleBusy && "Continue with Google"}
      </button>
      <div className="my-5 flex items-center gap-3 text-xs text-ui-subdued">
        <span className="h-px flex-1 bg-white/10" /> or <span className="h-px flex-1 bg-white/10" />
      </div>
      <form className="flex flex-col gap-3" onSubmit={(event) => void submit(event)}>
        {mode === "signup" && (
          <input className={input} type="text" required placeholder="Display name" value={displayName} onChange={(e) => setDisplayName(e.target.value)} />
        )}
        <input className={input} type="email" required placeholder="Email address" value={email} onChange={(e) => setEmail(e.target.value)} />
        <input className={input} type="password" required minLength={6} placeholder="Password" value={password} onChange={(e) => setPassword(e.target.value)} />
        {error && <div className="rounded-lg border border-red-500/30 bg-red-500/10 px-3 py-2 text-sm text-red-300">{error}</div>}
        {info && <div className="rounded-lg border border-green-500/30 bg-green-500/10 px-3 py-2 text-sm text-green-300">{info}</div>}
        <button
          type="submit"
          disabled={submitting}
          className="mt-1 flex items-center justify-center gap-2 rounded-full bg-accent py-3 font-bold text-black disabled:opacity-60"
        >
          {submitting && <Loader2 size={16} className="animate-spin" />}
          {mode === "signin" ? "Log In" : "Create Account"}
        </button>
      </form>
      <div className="mt-5 border-t border-white/10 pt-4 text-center text-sm text-ui-subdued">
        {mode === "signin" ? (
          <>
            Don't have an account?{" "}
            <button type="button" className="font-semibold text-white hover:underline" onClick={() => switchTo("signup")}>
              Sign up for Morvanta
            </button>
          </>
        ) : (
          <>
            Already have an account?{" "}
            <button type="button" className="font-semibold text-white hover:underline" onClick={() => switchTo("signin")}>
              Log in here
            </button>
          </>
        )}
      </div>
      <button type="button" onClick={onClose} className="mt-3 text-sm text-ui-subdued hover:text-white">
        Continue as Guest
      </button>
    </div>
  );
}
