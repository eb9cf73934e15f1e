import { describe, expect, it } from "vitest";
import { makeCloudAccount, newDeviceId, toCloudUser } from "./cloudAccount";
import { readCloudSettings } from "./cloudSettings";
import { fakeCloud } from "../test/fakeCloud";

describe("toCloudUser", () => {
  it.each([
    [{ id: "u1", email: "ana@example.com", user_metadata: { display_name: "Ana B" } }, "Ana B"],
    [{ id: "u1", email: "ana@example.com", user_metadata: { display_name: "" } }, "ana"],
    [{ id: "u1", email: "ana@example.com", user_metadata: {} }, "ana"],
    [{ id: "u1", email: "@example.com", user_metadata: {} }, "Morvanta User"],
    [{ id: "u1", email: undefined, user_metadata: { display_name: 7 } }, "Morvanta User"],
  ])("names %j %s", (user, name) => {
    expect(toCloudUser(user)?.displayName).toBe(name);
  });

  it("maps nothing to null and a missing e-mail to empty text", () => {
    expect(toCloudUser(null)).toBeNull();
    expect(toCloudUser({ id: "u2", email: undefined, user_metadata: {} })).toEqual({
      id: "u2",
      email: "",
      displayName: "Morvanta User",
    });
  });
});

describe("settings", () => {
  it("needs both the address and the key", () => {
    expect(readCloudSettings({})).toBeNull();
    expect(readCloudSettings({ VITE_CLOUD_PROJECT_URL: "https://p.example" })).toBeNull();
    expect(readCloudSettings({ VITE_CLOUD_PROJECT_URL: " https://p.example ", VITE_CLOUD_PUBLISHABLE_KEY: "k" })).toEqual({
      projectUrl: "https://p.example",
      publishableKey: "k",
    });
  });
});

describe("Google sign-in finish", () => {
  it.each([
    ["", null],
    ["state=abc", null],
    ["error=&error_description=", null],
  ])("payload %j yields nothing", async (payload, expected) => {
    const account = makeCloudAccount(fakeCloud().client);
    await expect(account.finishGoogleSignIn(payload)).resolves.toBe(expected);
  });

  it.each([
    ["error=access_denied&error_description=The+user+said+no%21", "Error: The user said no!"],
    ["error=access_denied", "Error: access_denied"],
  ])("payload %j fails with %j", async (payload, text) => {
    const account = makeCloudAccount(fakeCloud().client);
    const failure = await account.finishGoogleSignIn(payload).catch((error) => String(error));
    expect(failure).toBe(text);
  });

  it("redeems a code for the session's user, and reports the exchange's error", async () => {
    const cloud = fakeCloud();
    const account = makeCloudAccount(cloud.client);
    const codes: unknown[] = [];
    cloud.auth.exchangeCodeForSession = async (code) => {
      codes.push(code);
      if (code === "stale") return { data: { session: null, user: null }, error: { message: "invalid flow state" } };
      return { data: { session: { user: { id: "g1", email: "g@example.com", user_metadata: {} } } }, error: null };
    };
    await expect(account.finishGoogleSignIn("code=c%2F1&state=x")).resolves.toEqual({
      id: "g1",
      email: "g@example.com",
      displayName: "g",
    });
    await expect(account.finishGoogleSignIn("code=stale")).rejects.toThrow("invalid flow state");
    expect(codes).toEqual(["c/1", "stale"]);
  });

  it("keeps the pending mark from the address until the callback takes it", async () => {
    const cloud = fakeCloud();
    const account = makeCloudAccount(cloud.client);
    expect(account.takeGoogleSignIn()).toBe(false);
    const asked: unknown[] = [];
    cloud.auth.signInWithOAuth = async (options) => {
      asked.push(options);
      return { data: { url: "https://p.example/auth/v1/authorize?provider=google" }, error: null };
    };
    await expect(account.startGoogleSignIn()).resolves.toBe("https://p.example/auth/v1/authorize?provider=google");
    expect(asked).toEqual([
      {
        provider: "google",
        options: {
          redirectTo: "http://127.0.0.1:43821/callback",
          queryParams: { prompt: "select_account" },
          skipBrowserRedirect: true,
        },
      },
    ]);
    expect(account.takeGoogleSignIn()).toBe(true);
    expect(account.takeGoogleSignIn()).toBe(false);
    cloud.auth.signInWithOAuth = async () => ({
      data: { url: "https://p.example/auth/v1/authorize?provider=google&skip_http_redirect=true&prompt=select_account" },
      error: null,
    });
    await expect(account.startGoogleSignIn()).resolves.toBe(
      "https://p.example/auth/v1/authorize?provider=google&prompt=select_account",
    );
    cloud.auth.signInWithOAuth = async () => ({ data: { url: null }, error: null });
    account.takeGoogleSignIn();
    await expect(account.startGoogleSignIn()).rejects.toThrow("Failed to start Google Sign-In");
    expect(account.takeGoogleSignIn()).toBe(false);
  });
});

describe("password sign-in and sign-up", () => {
  it("answers the user, the backend's message, or the no-user text", async () => {
    const cloud = fakeCloud();
    const account = makeCloudAccount(cloud.client);
    cloud.auth.signInWithPassword = async () => ({ data: { user: { id: "p1", email: "p@example.com" } }, error: null });
    await expect(account.cloudSignIn("p@example.com", "secret1")).resolves.toMatchObject({ id: "p1", displayName: "p" });
    cloud.auth.signInWithPassword = async () => ({ data: { user: null }, error: { message: "Invalid login credentials" } });
    await expect(account.cloudSignIn("p@example.com", "x")).rejects.toThrow("Invalid login credentials");
    cloud.auth.signInWithPassword = async () => ({ data: { user: null }, error: null });
    await expect(account.cloudSignIn("p@example.com", "x")).rejects.toThrow("Sign in succeeded but no user returned");
  });

  it("stores the display name and tells when the e-mail must be confirmed first", async () => {
    const cloud = fakeCloud();
    const account = makeCloudAccount(cloud.client);
    const sent: unknown[] = [];
    cloud.auth.signUp = async (request) => {
      sent.push(request);
      return { data: { user: { id: "n1", email: "n@example.com", user_metadata: { display_name: "Nia" } }, session: null }, error: null };
    };
    await expect(account.cloudSignUp("n@example.com", "secret1", "Nia")).resolves.toEqual({
      user: { id: "n1", email: "n@example.com", displayName: "Nia" },
      needsConfirmation: true,
    });
    expect(sent).toEqual([{ email: "n@example.com", password: "secret1", options: { data: { display_name: "Nia" } } }]);
  });
});

describe("device report", () => {
  it("stores a device id on the first start and reuses it after", async () => {
    const cloud = fakeCloud();
    const account = makeCloudAccount(cloud.client);
    await account.sendDeviceHeartbeat("0.1.1");
    const id = window.localStorage.getItem("morvanta_anon_device_id");
    expect(id).toMatch(/^linux-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    await account.sendDeviceHeartbeat("0.1.1");
    expect(cloud.upserts.map((u) => [u.table, u.onConflict, u.rows[0].device_id, u.rows[0].platform, u.rows[0].app_version])).toEqual([
      ["morvanta_clients", "device_id", id, "linux", "0.1.1"],
      ["morvanta_clients", "device_id", id, "linux", "0.1.1"],
    ]);
    expect(String(cloud.upserts[0].rows[0].last_seen_at)).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });

  it("swallows every failure", async () => {
    const cloud = fakeCloud();
    cloud.client.from = () => {
      throw new Error("offline");
    };
    await expect(makeCloudAccount(cloud.client).sendDeviceHeartbeat("0.1.1")).resolves.toBeUndefined();
  });

  it("makes an id without a random-UUID function from a random fraction and the time", () => {
    expect(newDeviceId({})).toMatch(/^linux-[0-9a-z]+-\d{13}$/);
  });
});
