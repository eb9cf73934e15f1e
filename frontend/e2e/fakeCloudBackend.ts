// A loopback stand-in for the hosted backend: the auth endpoints and the table endpoints
// as supabase-js calls them, with tables in memory and each user seeing only their rows.

import { createHash, randomUUID } from "node:crypto";
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export const FAKE_PUBLISHABLE_KEY = "sb_publishable_loopbackFakeBackendKey0000000";

interface Account {
  id: string;
  email: string;
  password: string;
  displayName: string;
}

type Row = Record<string, unknown>;

export interface FakeBackend {
  url: string;
  tables: Map<string, Row[]>;
  accounts: Account[];
  /** Every request as "METHOD path", in arrival order. */
  requests: string[];
  /** The account the provider signs in when the browser asks to authorise. */
  googleAccount: Account;
  /** The redirect addresses that sign-ins asked the provider to return to. */
  askedRedirects: string[];
  /** Where the provider sends the browser back: the asked address with this port, when set. */
  signInCallbackPort?: number;
  close(): Promise<void>;
}

const base64url = (bytes: Buffer) => bytes.toString("base64").replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");

function readBody(request: IncomingMessage): Promise<string> {
  return new Promise((resolve) => {
    let text = "";
    request.on("data", (chunk) => (text += chunk));
    request.on("end", () => resolve(text));
  });
}

export async function startFakeBackend(): Promise<FakeBackend> {
  const tables = new Map<string, Row[]>();
  const accounts: Account[] = [];
  const tokens = new Map<string, Account>();
  const codes = new Map<string, { challenge: string; account: Account }>();
  const requests: string[] = [];
  const backend = {} as FakeBackend;

  const userRecord = (account: Account) => ({
    id: account.id,
    aud: "authenticated",
    role: "authenticated",
    email: account.email,
    user_metadata: { display_name: account.displayName },
    app_metadata: { provider: "email" },
    created_at: "2026-01-01T00:00:00Z",
  });
  const session = (account: Account) => {
    const token = randomUUID();
    tokens.set(token, account);
    return {
      access_token: token,
      token_type: "bearer",
      expires_in: 3600,
      expires_at: Math.floor(Date.now() / 1000) + 3600,
      refresh_token: randomUUID(),
      user: userRecord(account),
    };
  };
  const bearer = (request: IncomingMessage) => tokens.get((request.headers.authorization ?? "").replace(/^Bearer /, ""));

  const send = (response: ServerResponse, status: number, body?: unknown, headers: Record<string, string> = {}) => {
    response.writeHead(status, {
      "Access-Control-Allow-Origin": "*",
      "Access-Control-Allow-Headers": "*",
      "Access-Control-Allow-Methods": "GET, POST, PATCH, DELETE, OPTIONS",
      ...(body === undefined ? {} : { "Content-Type": "application/json" }),
      ...headers,
    });
    response.end(body === undefined ? undefined : JSON.stringify(body));
  };

  async function auth(request: IncomingMessage, response: ServerResponse, url: URL) {
    const body = request.method === "POST" ? JSON.parse((await readBody(request)) || "{}") : {};
    const route = url.pathname.slice("/auth/v1".length);
    if (route === "/signup" && request.method === "POST") {
      if (accounts.some((a) => a.email === body.email)) return send(response, 422, { msg: "User already registered" });
      const account = { id: randomUUID(), email: body.email, password: body.password, displayName: body.data?.display_name ?? "" };
      accounts.push(account);
      return send(response, 200, session(account));
    }
    if (route === "/token" && url.searchParams.get("grant_type") === "password") {
      const account = accounts.find((a) => a.email === body.email && a.password === body.password);
      if (!account) return send(response, 400, { error: "invalid_grant", error_description: "Invalid login credentials" });
      return send(response, 200, session(account));
    }
    if (route === "/token" && url.searchParams.get("grant_type") === "pkce") {
      const pending = codes.get(body.auth_code);
      codes.delete(body.auth_code);
      const verifier = String(body.code_verifier ?? "");
      if (!pending || base64url(createHash("sha256").update(verifier).digest()) !== pending.challenge)
        return send(response, 400, { error: "invalid_grant", error_description: "invalid flow state, no valid flow state found" });
      return send(response, 200, session(pending.account));
    }
    if (route === "/authorize" && request.method === "GET") {
      // The provider's pages are skipped: the chosen account comes straight back.
      const code = randomUUID();
      codes.set(code, { challenge: url.searchParams.get("code_challenge") ?? "", account: backend.googleAccount });
      const asked = url.searchParams.get("redirect_to") ?? "";
      backend.askedRedirects.push(asked);
      const back = new URL(asked);
      if (backend.signInCallbackPort !== undefined) back.port = String(backend.signInCallbackPort);
      back.searchParams.set("code", code);
      return send(response, 302, undefined, { Location: back.toString() });
    }
    if (route === "/user" && request.method === "GET") {
      const account = bearer(request);
      return account ? send(response, 200, userRecord(account)) : send(response, 401, { msg: "invalid JWT" });
    }
    if (route === "/logout") return send(response, 204);
    return send(response, 404, { msg: `no route ${route}` });
  }

  async function rest(request: IncomingMessage, response: ServerResponse, url: URL) {
    const table = url.pathname.slice("/rest/v1/".length);
    const account = bearer(request);
    const rows = tables.get(table) ?? [];
    tables.set(table, rows);
    if (request.method === "GET") {
      if (!account) return send(response, 200, []);
      const columns = (url.searchParams.get("select") ?? "*").split(",").map((c) => c.trim());
      const filter = url.searchParams.get("user_id");
      const mine = rows.filter((row) => row.user_id === account.id && (!filter || filter === `eq.${row.user_id}`));
      return send(response, 200, mine.map((row) => Object.fromEntries(columns.map((c) => [c, row[c]]))));
    }
    if (request.method === "POST") {
      const body = JSON.parse(await readBody(request));
      const incoming: Row[] = Array.isArray(body) ? body : [body];
      if (table !== "morvanta_clients" && incoming.some((row) => !account || row.user_id !== account.id))
        return send(response, 403, { message: 'new row violates row-level security policy for table "' + table + '"' });
      const keys = (url.searchParams.get("on_conflict") ?? "").split(",");
      for (const row of incoming) {
        const at = rows.findIndex((old) => keys.every((k) => old[k] === row[k]));
        if (at >= 0) rows[at] = { ...rows[at], ...row };
        else rows.push(row);
      }
      return send(response, 201);
    }
    return send(response, 405, { message: "method not allowed" });
  }

  const server: Server = createServer((request, response) => {
    const url = new URL(request.url ?? "/", "http://127.0.0.1");
    requests.push(`${request.method} ${url.pathname}`);
    if (request.method === "OPTIONS") return send(response, 204);
    if (url.pathname.startsWith("/auth/v1/")) return void auth(request, response, url);
    if (url.pathname.startsWith("/rest/v1/")) return void rest(request, response, url);
    send(response, 404, { message: "not found" });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const port = (server.address() as AddressInfo).port;
  Object.assign(backend, {
    url: `http://127.0.0.1:${port}`,
    tables,
    accounts,
    requests,
    googleAccount: { id: randomUUID(), email: "gmail.user@example.com", password: "", displayName: "" },
    askedRedirects: [],
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  });
  return backend;
}
