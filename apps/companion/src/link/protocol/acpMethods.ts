// The Agent Client Protocol's method names, spelt once for every call and every check.
export const AcpMethod = {
  initialize: "initialize",
  sessionList: "session/list",
  sessionLoad: "session/load",
  sessionNew: "session/new",
  sessionPrompt: "session/prompt",
  sessionCancel: "session/cancel",
  sessionSetModel: "session/set_model",
  sessionSetMode: "session/set_mode",
  sessionUpdate: "session/update",
  requestPermission: "session/request_permission",
} as const;

export type AcpMethodName = (typeof AcpMethod)[keyof typeof AcpMethod];
