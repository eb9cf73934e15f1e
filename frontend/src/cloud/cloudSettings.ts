// The hosted backend's project address and publishable key, supplied when the page is
// built (VITE_CLOUD_PROJECT_URL, VITE_CLOUD_PUBLISHABLE_KEY). Built without them the page
// runs as a guest and never reaches the network for the account.

export interface CloudSettings {
  projectUrl: string;
  publishableKey: string;
}

export function readCloudSettings(env: Record<string, unknown>): CloudSettings | null {
  const projectUrl = typeof env.VITE_CLOUD_PROJECT_URL === "string" ? env.VITE_CLOUD_PROJECT_URL.trim() : "";
  const publishableKey =
    typeof env.VITE_CLOUD_PUBLISHABLE_KEY === "string" ? env.VITE_CLOUD_PUBLISHABLE_KEY.trim() : "";
  return projectUrl && publishableKey ? { projectUrl, publishableKey } : null;
}

export const CLOUD_NOT_SET_UP = "Cloud sign-in is not set up in this build";
