import { Component, type ReactNode } from "react";

interface State {
  error: unknown;
}

export default class UiRecoveryBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error ?? "Unknown error" };
  }

  private resetAndReload = () => {
    try {
      window.localStorage.clear();
    } catch {
      // Reloading still helps when the storage cannot be cleared.
    }
    window.location.reload();
  };

  render() {
    const { error } = this.state;
    if (error === null) return this.props.children;
    const message = error instanceof Error ? error.message : String(error);
    return (
      <div className="flex h-screen items-center justify-center bg-black p-6">
        <div className="w-[460px] max-w-full rounded-xl bg-ui-elevated p-6 shadow-2xl">
          <h1 className="mb-2 text-xl font-bold">Morvanta UI Recovery</h1>
          <p className="mb-5 break-words font-mono text-sm text-ui-subdued">{message}</p>
          <div className="flex gap-3">
            <button
              type="button"
              onClick={() => window.location.reload()}
              className="rounded-full bg-white px-5 py-2 text-sm font-bold text-black"
            >
              Reload
            </button>
            <button
              type="button"
              onClick={this.resetAndReload}
              className="rounded-full border border-white/30 px-5 py-2 text-sm font-bold hover:border-white"
            >
              Reset UI Cache & Reload
            </button>
          </div>
        </div>
      </div>
    );
  }
}
