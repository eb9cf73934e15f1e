// JSON values kept in the page's local storage.

/** The stored JSON value of `key`, or `fallback` when the key is missing, empty or not JSON. */
export function readStoredJson<T>(key: string, fallback: T): T {
  try {
    const text = window.localStorage.getItem(key);
    if (!text) return fallback;
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
}

export function writeStoredJson(key: string, value: unknown): void {
  try {
    window.localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // A full or refused storage keeps the page working with its in-memory value.
  }
}
