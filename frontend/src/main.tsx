import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
import App from "./App";
import UiRecoveryBoundary from "./components/UiRecoveryBoundary";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <UiRecoveryBoundary>
      <App />
    </UiRecoveryBoundary>
  </StrictMode>,
);
