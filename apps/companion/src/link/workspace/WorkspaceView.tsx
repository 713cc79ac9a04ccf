import { useCallback, useMemo, useState } from "react";
import { folderName } from "../folderName";
import type { LinkManagerState } from "../protocol/sessionManager";
import { ErrorNotice } from "./ErrorNotice";
import { LinkComposer } from "./LinkComposer";
import { OfflineNote } from "./OfflineNote";
import { OpenRequest } from "./OpenRequest";
import { otherRequests } from "./otherRequests";
import { OtherRequestsNote } from "./OtherRequestsNote";
import { pickerFolders } from "./sessionFolders";
import { SessionList } from "./SessionList";
import { SessionTranscript } from "./SessionTranscript";
import { WorkspaceHeader } from "./WorkspaceHeader";
import type { WorkspaceActions } from "./workspaceActions";
import type { LinkSessionView } from "../protocol/transcript";
import type { ComposerSession } from "./SessionChoices";

function useComposerSession(active: LinkSessionView | null): ComposerSession | null {
  const open = active !== null;
  const cwd = active?.cwd ?? "";
  const running = active?.running === true;
  const commands = active?.commands;
  const models = active?.models;
  const modes = active?.modes;
  const modelId = active?.modelId ?? null;
  const modeId = active?.modeId ?? null;
  return useMemo(
    () =>
      open
        ? {
            cwd,
            running,
            commands: commands!,
            models: models!,
            modes: modes!,
            modelId,
            modeId,
          }
        : null,
    [open, cwd, running, commands, models, modes, modelId, modeId],
  );
}

export interface WorkspaceViewProps {
  machineId: string;
  name: string;
  state: LinkManagerState;
  actions: WorkspaceActions;
  onOpenSidebar: () => void;
  onToggleSidebar: () => void;
  sidebarCollapsed: boolean;
}

// The page of one machine drawn from its manager's snapshot; it holds only view state.
export function WorkspaceView({ machineId, name, state, actions, ...sidebar }: WorkspaceViewProps) {
  const [listOpen, setListOpen] = useState(false);
  const [pickerOpen, setPickerOpen] = useState(false);
  const { status, active, requests, sessions } = state;
  const online = status === "online";
  const openId = active?.id ?? null;

  const mine = useMemo(() => requests.filter((r) => openId !== null && r.sessionId === openId), [requests, openId]);
  const others = useMemo(() => otherRequests(requests, openId), [requests, openId]);
  const session = useComposerSession(active);
  const folders = useMemo(() => pickerFolders(state.agent?.cwd, sessions), [state.agent?.cwd, sessions]);

  const openSession = useCallback(
    (id: string) => {
      setListOpen(false);
      void actions.openSession(id);
    },
    [actions],
  );
  const newSession = useCallback(
    (folder: string) => {
      setPickerOpen(false);
      setListOpen(false);
      void actions.newSession(folder);
    },
    [actions],
  );
  const toggleList = useCallback(() => setListOpen((open) => !open), []);
  const closeList = useCallback(() => setListOpen(false), []);

  return (
    <section className="link-workspace" aria-label={name}>
      <WorkspaceHeader
        machineId={machineId}
        name={name}
        status={status}
        running={active?.running === true}
        folder={folderName(active ? active.cwd : state.agent?.cwd)}
        folders={folders}
        listOpen={listOpen}
        pickerOpen={pickerOpen}
        onToggleList={toggleList}
        onPicker={setPickerOpen}
        onNewSession={newSession}
        {...sidebar}
      />
      <div className="relative flex min-h-0 flex-1">
        <SessionList
          sessions={sessions}
          loaded={state.sessionsLoaded}
          unlisted={state.unlisted}
          online={online}
          activeId={openId}
          drawerOpen={listOpen}
          onOpen={openSession}
          onCloseDrawer={closeList}
        />
        <div className="flex min-w-0 flex-1 flex-col">
          {status === "offline" && <OfflineNote />}
          <SessionTranscript
            machineId={machineId}
            name={name}
            online={online}
            hasSessions={sessions.length > 0}
            unlisted={state.unlisted}
            active={active}
            opening={state.opening}
            fromCache={state.fromCache}
            notReplayed={state.notReplayed}
            waiting={mine.length > 0}
          />
          <div className="link-footer">
            {others.length > 0 && <OtherRequestsNote requests={others} disabled={!online} onOpen={openSession} />}
            {active && <OpenRequest active={active} requests={mine} actions={actions} />}
            {state.error && <ErrorNotice text={state.error} onClose={() => actions.clearError()} />}
            <LinkComposer name={name} active={session} disabled={!online || state.opening} gone={state.gone} actions={actions} />
          </div>
        </div>
      </div>
    </section>
  );
}
