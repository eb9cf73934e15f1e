// The element that scrolls the current view; long lists render only the rows it shows.

import { createContext, type RefObject } from "react";

export const ScrollRootContext = createContext<RefObject<HTMLElement | null> | null>(null);
