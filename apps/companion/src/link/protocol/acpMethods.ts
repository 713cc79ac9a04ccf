// The Agent Client Protocol's method names, spelt once for every call and
// every check, split by who handles them as the protocol's SDK splits them.
// The SDK is imported for its types only: the names are checked against its
// tables, and nothing of it reaches the bundle.
import type { AGENT_METHODS, CLIENT_METHODS } from "@agentclientprotocol/sdk";

type Values<T> = T[keyof T];
// `session/set_model` left the protocol; agents of this system still take it.
type KeptAgentMethod = "session/set_model";

// What this client asks of the agent (client → agent).
export const AgentMethod = {
  initialize: "initialize",
  sessionList: "session/list",
  sessionLoad: "session/load",
  sessionNew: "session/new",
  sessionPrompt: "session/prompt",
  sessionCancel: "session/cancel",
  sessionSetModel: "session/set_model",
  sessionSetMode: "session/set_mode",
} as const satisfies Record<string, Values<typeof AGENT_METHODS> | KeptAgentMethod>;

// What the agent asks of or tells this client (agent → client).
export const ClientMethod = {
  sessionUpdate: "session/update",
  requestPermission: "session/request_permission",
} as const satisfies Record<string, Values<typeof CLIENT_METHODS>>;
