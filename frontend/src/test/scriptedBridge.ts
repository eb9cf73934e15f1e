// A bridge object that answers from a script and records every call, for tests.

import type { MorvantaBridge } from "../lib/shell";

type Answer = (args: Record<string, unknown>) => unknown;

export interface Call {
  command: string;
  args: Record<string, unknown>;
}

/** A promise the test settles itself, for answers that arrive late. */
export interface Deferred<T = unknown> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}

export function deferred<T = unknown>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

class ScriptedBridge implements MorvantaBridge {
  calls: Call[] = [];
  private answers = new Map<string, Answer>();
  private listeners = new Map<string, Set<(payload: unknown) => void>>();

  /** The answer to `command`: a value, or a function of the arguments (a thrown text rejects). */
  answer(command: string, answer: unknown): void {
    this.answers.set(command, typeof answer === "function" ? (answer as Answer) : () => answer);
  }

  invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.calls.push({ command, args });
    const answer = this.answers.get(command);
    if (!answer) return Promise.resolve(null);
    try {
      return Promise.resolve(answer(args));
    } catch (error) {
      return Promise.reject(error);
    }
  }

  /** The answer as JSON text in two pieces, as a long answer arrives. */
  async invokeText(command: string, args: Record<string, unknown> = {}): Promise<string[]> {
    const text = JSON.stringify(await this.invoke(command, args)) ?? "null";
    const half = Math.floor(text.length / 2);
    return [text.slice(0, half), text.slice(half)];
  }

  listen(event: string, handler: (payload: unknown) => void): () => void {
    const set = this.listeners.get(event) ?? new Set();
    set.add(handler);
    this.listeners.set(event, set);
    return () => set.delete(handler);
  }

  emit(event: string, payload: unknown): void {
    this.listeners.get(event)?.forEach((handler) => handler(payload));
  }

  callsOf(command: string): Call[] {
    return this.calls.filter((c) => c.command === command);
  }

  reset(): void {
    this.calls = [];
    this.answers.clear();
    this.listeners.clear();
  }
}

export const bridge = new ScriptedBridge();
