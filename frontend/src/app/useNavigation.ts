// The view history: navigate appends after the current entry, back and forward move through it.

import { useCallback, useState } from "react";
import type { View } from "../lib/types";

export function useNavigation() {
  const [navigation, setNavigation] = useState<{ viewHistory: View[]; historyIndex: number }>({
    viewHistory: [{ type: "home" }],
    historyIndex: 0,
  });
  const { viewHistory, historyIndex } = navigation;

  const navigate = useCallback((view: View) => {
    setNavigation((current) => ({
      viewHistory: [...current.viewHistory.slice(0, current.historyIndex + 1), view],
      historyIndex: current.historyIndex + 1,
    }));
  }, []);
  const goBack = useCallback(() => {
    setNavigation((current) => (current.historyIndex > 0 ? { ...current, historyIndex: current.historyIndex - 1 } : current));
  }, []);
  const goForward = useCallback(() => {
    setNavigation((current) =>
      current.historyIndex < current.viewHistory.length - 1 ? { ...current, historyIndex: current.historyIndex + 1 } : current,
    );
  }, []);

  return {
    currentView: viewHistory[historyIndex],
    navigate,
    goBack,
    goForward,
    canBack: historyIndex > 0,
    canForward: historyIndex < viewHistory.length - 1,
  };
}
