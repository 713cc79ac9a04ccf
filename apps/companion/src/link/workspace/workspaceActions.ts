import type { LinkSessionManager } from "../protocol/sessionManager";

// What the page asks of the machine's session manager.
export type WorkspaceActions = Pick<
  LinkSessionManager,
  "openSession" | "newSession" | "send" | "cancel" | "answer" | "setModel" | "setMode" | "clearError"
>;
