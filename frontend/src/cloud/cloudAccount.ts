// The page's one connection to the hosted backend: account operations and the device
// report, over a supabase-js client.

import { createClient, type SupabaseClient, type User } from "@supabase/supabase-js";
import { readCloudSettings } from "./cloudSettings";

export interface CloudUser {
  id: string;
  email: string;
  displayName: string;
}

export const OAUTH_REDIRECT_URL = "http://127.0.0.1:43821/callback";
export const DEVICE_ID_KEY = "morvanta_anon_device_id";
export const HEARTBEAT_VERSION = "0.1.1";
export const DEVICE_PLATFORM = "linux";
const DEVICE_ID_PREFIX = "linux-";

type UserRecord = Pick<User, "id" | "email" | "user_metadata">;

export function toCloudUser(user: UserRecord | null | undefined): CloudUser | null {
  if (!user) return null;
  const email = user.email ?? "";
  const metadataName = user.user_metadata?.display_name;
  const emailName = email.split("@")[0];
  const displayName =
    typeof metadataName === "string" && metadataName !== "" ? metadataName : emailName || "Morvanta User";
  return { id: user.id, email, displayName };
}

export function newDeviceId(random: { randomUUID?: () => string } = globalThis.crypto ?? {}): string {
  if (typeof random.randomUUID === "function") return DEVICE_ID_PREFIX + random.randomUUID();
  return `${DEVICE_ID_PREFIX}${Math.random().toString(36).slice(2)}-${Date.now()}`;
}

/** The query parameters of a sign-in redirect, decoded. */
export function callbackParams(payload: string): URLSearchParams {
  return new URLSearchParams(payload);
}

// The address is opened by the user's browser, which must be redirected to the provider
// rather than be answered the provider's address as data.
function forBrowser(address: string): string {
  const url = new URL(address);
  if (!url.searchParams.has("skip_http_redirect")) return address;
  url.searchParams.delete("skip_http_redirect");
  return url.toString();
}

export function makeCloudAccount(client: SupabaseClient, storage: Storage = window.localStorage) {
  // Set while a Google sign-in this page started waits for its callback.
  let googlePending = false;
  // Aborts when the signed-in account may change: sync runs of the account before stop.
  let signedIn = new AbortController();
  const endSignedIn = () => {
    signedIn.abort();
    signedIn = new AbortController();
  };

  return {
    client,

    async getCloudUser(): Promise<CloudUser | null> {
      try {
        const { data, error } = await client.auth.getUser();
        return error ? null : toCloudUser(data.user);
      } catch {
        return null;
      }
    },

    async cloudSignIn(email: string, password: string): Promise<CloudUser> {
      endSignedIn();
      const { data, error } = await client.auth.signInWithPassword({ email, password });
      if (error) throw new Error(error.message);
      const user = toCloudUser(data.user);
      if (!user) throw new Error("Sign in succeeded but no user returned");
      return user;
    },

    async cloudSignUp(email: string, password: string, displayName: string) {
      endSignedIn();
      const { data, error } = await client.auth.signUp({
        email,
        password,
        options: { data: { display_name: displayName } },
      });
      if (error) throw new Error(error.message);
      return { user: toCloudUser(data.user), needsConfirmation: !data.session };
    },

    async cloudSignOut(): Promise<void> {
      endSignedIn();
      await client.auth.signOut();
    },

    async startGoogleSignIn(): Promise<string> {
      const { data, error } = await client.auth.signInWithOAuth({
        provider: "google",
        options: { redirectTo: OAUTH_REDIRECT_URL, queryParams: { prompt: "select_account" }, skipBrowserRedirect: true },
      });
      if (error) throw new Error(error.message);
      if (!data?.url) throw new Error("Failed to start Google Sign-In");
      googlePending = true;
      return forBrowser(data.url);
    },

    cancelGoogleSignIn(): void {
      googlePending = false;
    },

    /** Takes the pending mark: false when no Google sign-in of this page waits. */
    takeGoogleSignIn(): boolean {
      const pending = googlePending;
      googlePending = false;
      return pending;
    },

    async finishGoogleSignIn(payload: string): Promise<CloudUser | null> {
      const params = callbackParams(payload);
      const code = params.get("code");
      if (code !== null) {
        endSignedIn();
        const { data, error } = await client.auth.exchangeCodeForSession(code);
        if (error) throw new Error(error.message);
        return toCloudUser(data.session?.user ?? data.user);
      }
      const failure = params.get("error_description") || params.get("error");
      if (failure) throw new Error(failure);
      return null;
    },

    /** Aborts at the next sign-out or sign-in: a sync run takes it when it starts. */
    syncSignal(): AbortSignal {
      return signedIn.signal;
    },

    async sendDeviceHeartbeat(version: string): Promise<void> {
      try {
        let deviceId = storage.getItem(DEVICE_ID_KEY);
        if (!deviceId) {
          deviceId = newDeviceId();
          storage.setItem(DEVICE_ID_KEY, deviceId);
        }
        await client.from("morvanta_clients").upsert(
          {
            device_id: deviceId,
            platform: DEVICE_PLATFORM,
            app_version: version,
            last_seen_at: new Date().toISOString(),
          },
          { onConflict: "device_id" },
        );
      } catch {
        // The report never troubles the user.
      }
    },
  };
}

export type CloudAccount = ReturnType<typeof makeCloudAccount>;

function createCloudAccount(): CloudAccount | null {
  const settings = readCloudSettings(import.meta.env as Record<string, unknown>);
  if (!settings) return null;
  const client = createClient(settings.projectUrl, settings.publishableKey, {
    auth: { persistSession: true, autoRefreshToken: true, detectSessionInUrl: false, flowType: "pkce" },
  });
  return makeCloudAccount(client);
}

/** The page's one account connection; null when the build has no cloud settings. */
export const cloudAccount: CloudAccount | null = createCloudAccount();
