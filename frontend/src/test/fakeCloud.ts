// A stand-in for the hosted backend's client: tables in memory, auth answers scripted.

import type { SupabaseClient } from "@supabase/supabase-js";

type Row = Record<string, unknown>;
type Result = { data: unknown; error: { message: string } | null };

export interface FakeCloud {
  client: SupabaseClient;
  tables: Map<string, Row[]>;
  upserts: { table: string; rows: Row[]; onConflict: string }[];
  /** Tables whose next upsert answers this error message. */
  failingUpserts: Map<string, string>;
  auth: Record<string, (...args: unknown[]) => Promise<Result>>;
}

export function fakeCloud(): FakeCloud {
  const tables = new Map<string, Row[]>();
  const upserts: FakeCloud["upserts"] = [];
  const failingUpserts = new Map<string, string>();
  const auth: FakeCloud["auth"] = {
    getUser: async () => ({ data: { user: null }, error: null }),
    signOut: async () => ({ data: null, error: null }),
  };
  const from = (table: string) => ({
    select: (columns: string) => ({
      eq: async (column: string, value: unknown): Promise<Result> => {
        const names = columns.split(",").map((name) => name.trim());
        const rows = (tables.get(table) ?? []).filter((row) => row[column] === value);
        return { data: rows.map((row) => Object.fromEntries(names.map((name) => [name, row[name]]))), error: null };
      },
    }),
    upsert: async (rows: Row | Row[], options: { onConflict: string }): Promise<Result> => {
      const failure = failingUpserts.get(table);
      if (failure) return { data: null, error: { message: failure } };
      const list = Array.isArray(rows) ? rows : [rows];
      upserts.push({ table, rows: list, onConflict: options.onConflict });
      return { data: null, error: null };
    },
  });
  const client = {
    from,
    auth: new Proxy({}, { get: (_target, name: string) => (...args: unknown[]) => auth[name](...args) }),
  } as unknown as SupabaseClient;
  return { client, tables, upserts, failingUpserts, auth };
}
