import type { LinkRequest } from "../src/link/protocol/acpRecords";
import type { FileChange } from "../src/link/protocol/toolContent";
import type { ToolItem } from "../src/link/protocol/transcript";

// A finished read of one file; tests change what they look at.
export const toolItem = (id: string, extra: Partial<ToolItem> = {}): ToolItem => ({
  kind: "tool",
  id,
  title: "Ler ficheiro",
  toolKind: "read",
  status: "completed",
  output: "",
  diffs: [],
  command: null,
  ...extra,
});

export const fileChange = (oldText: string, newText: string, path = "src/a.ts"): FileChange => ({ path, oldText, newText });

// A permission to run a command, allowing once or refusing.
export const permissionRequest = (extra: Partial<LinkRequest> = {}): LinkRequest => ({
  id: 1,
  sessionId: "s1",
  type: "permission",
  method: "session/request_permission",
  toolCallId: "t1",
  title: "Correr testes",
  toolKind: "execute",
  command: "npm test",
  diffs: [],
  options: [
    { optionId: "no", kind: "reject_once", name: "Não" },
    { optionId: "yes", kind: "allow_once", name: "Sim" },
  ],
  ...extra,
});
