// The folders the new-session picker offers: the agent's own, then those of
// the listed sessions, without blanks or repeats.
export const PICKER_FOLDERS = 8;

export function pickerFolders(agentCwd: string | null | undefined, sessions: readonly { cwd: string }[]): string[] {
  const folders: string[] = [];
  for (const cwd of [agentCwd ?? "", ...sessions.map((s) => s.cwd)]) {
    if (folders.length === PICKER_FOLDERS) break;
    if (cwd.trim() && !folders.includes(cwd)) folders.push(cwd);
  }
  return folders;
}
