// The service's API base address, fixed at build time.
export const apiBaseUrl: string = (import.meta.env.VITE_API_BASE_URL as string | undefined) || "http://127.0.0.1:8787";
// The agent vendor's namespace of ACP extension methods ("_kalvo/sessions/list"…).
export const agentExtensionNamespace: string = (import.meta.env.VITE_AGENT_EXTENSION_NAMESPACE as string | undefined) || "_kalvo";
// Where the command-line tool's installer script lives; the origin is a setting, the path is fixed.
export const installerUrl: string = new URL(
  "/cli/install.sh",
  (import.meta.env.VITE_INSTALLER_ORIGIN as string | undefined) || apiBaseUrl,
).href;
