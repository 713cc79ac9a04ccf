import { Suspense, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useAuth } from "../auth/useAuth";
import { Composer } from "../composer/Composer";
import { Conversation } from "../conversation/Conversation";
import { DesktopSync } from "../desktop/DesktopSync";
import { setThreadTenant } from "../conversation/threadStore";
import { usePendingActivity } from "../conversation/useThread";
import { on } from "../lib/bus";
import type { Notice } from "../lib/notices";
import { isRecord } from "../lib/isRecord";
import { uiGet, uiSet } from "../lib/uiStore";
import { LinkMachineWatcher } from "../link/LinkMachineWatcher";
import { Sidebar } from "../sidebar/Sidebar";
import { Note } from "../ui/Note";
import { PaneLoading } from "../ui/PaneLoading";
import { LinkPane } from "./LinkPane";
import { ListUnavailable } from "./ListUnavailable";
import type { MachineSelection } from "./linkScreen";
import { activityMap, defaultBot, unreadMap } from "./screenRules";
import { OperationsCenter } from "./pages";
import { SettingsHost } from "./SettingsHost";
import { useAgents } from "./useAgents";
import { usePageVisible } from "./usePageVisible";
import { useLinkMachines } from "./useLinkMachines";
import { useUnread } from "./useUnread";

const LAST_BOT = "lastBot";
const COLLAPSED = "sidebarCollapsed";

// The signed-in main screen: the side list, the open conversation, and the
// state of the panes shown over it.
export function MainApp() {
  const { user, tenant, signOut } = useAuth();
  const tenantId = tenant?.id ?? null;
  const visible = usePageVisible();
  const [chosenBot, setChosenBot] = useState<string | null>(() => uiGet<string | null>(LAST_BOT, null));
  const [machine, setMachine] = useState<MachineSelection>(null);
  const viewing = useRef<string | null>(null);
  const { bots, attention, error, retry } = useAgents(tenantId, (botId) => viewing.current === botId);
  const [operationsOpen, setOperationsOpen] = useState(false);
  const [settings, setSettings] = useState<{ section: string | null } | null>(null);
  const [collapsed, setCollapsed] = useState(() => uiGet<boolean>(COLLAPSED, false) === true);
  const [drawerOpen, setDrawerOpen] = useState(false);

  useEffect(() => setThreadTenant(tenantId), [tenantId]);

  const selectDevice = useCallback((id: string) => {
    setMachine(id);
    setDrawerOpen(false);
  }, []);
  const link = useLinkMachines(machine, selectDevice);
  const inConversation = link.page.kind === "conversation";

  const list = useMemo(() => bots ?? [], [bots]);
  const openBotId = bots ? defaultBot(list, chosenBot) : null;
  const openBot = list.find((b) => b.id === openBotId) ?? null;
  viewing.current = visible && inConversation ? openBotId : null;
  const pending = usePendingActivity(openBotId);
  const counts = useUnread(bots, openBotId, visible && inConversation);
  const unread = useMemo(
    () => unreadMap(counts, openBotId, visible && inConversation),
    [counts, openBotId, visible, inConversation],
  );
  const activity = useMemo(() => activityMap(list, openBotId, pending), [list, openBotId, pending]);

  // Opening an agent from anywhere leaves the machines and the operations centre.
  const openAgent = useCallback((botId: string) => {
    setMachine(null);
    setOperationsOpen(false);
    setDrawerOpen(false);
    setChosenBot(botId);
    uiSet(LAST_BOT, botId);
  }, []);
  const openOperations = useCallback(() => setOperationsOpen(true), []);
  const openSettings = useCallback(() => setSettings({ section: null }), []);
  const toggleCollapsed = useCallback(() => {
    setCollapsed((c) => {
      uiSet(COLLAPSED, !c);
      return !c;
    });
  }, []);

  // The browser's page toasts and the service worker's notification clicks.
  useEffect(() => {
    const stopToasts = on<{ action: string; notice: Notice }>("toast-action", ({ action, notice }) => {
      if (action === "open" && notice.botId) openAgent(notice.botId);
      else if (action === "view") openOperations();
    });
    const worker = typeof navigator !== "undefined" ? navigator.serviceWorker : undefined;
    const onWorker = (e: MessageEvent) => {
      if (isRecord(e.data) && e.data.type === "open-bot" && typeof e.data.botId === "string") openAgent(e.data.botId);
    };
    worker?.addEventListener("message", onWorker);
    return () => {
      stopToasts();
      worker?.removeEventListener("message", onWorker);
    };
  }, [openAgent, openOperations]);

  if (bots === null) {
    return error ? (
      <ListUnavailable error={error} onRetry={retry} onSignOut={() => void signOut()} />
    ) : (
      <div className="flex min-h-dvh">
        <PaneLoading />
      </div>
    );
  }

  return (
    <div className="main-app" data-collapsed={collapsed || undefined}>
      {link.watched.map((device) => (
        <LinkMachineWatcher
          key={device.id}
          device={device}
          viewing={link.page.kind === "workspace" && link.page.device.id === device.id}
          onActivity={link.onActivity}
        />
      ))}
      <DesktopSync
        bots={list}
        unread={unread}
        attention={attention}
        activity={activity}
        onOpenBot={openAgent}
        onOpenOperations={openOperations}
        onOpenSettings={openSettings}
      />
      <Sidebar
        bots={list}
        activeBotId={openBotId}
        unread={unread}
        activity={activity}
        onOpenBot={openAgent}
        collapsed={collapsed}
        onToggleCollapsed={toggleCollapsed}
        drawerOpen={drawerOpen}
        onCloseDrawer={() => setDrawerOpen(false)}
        userLabel={user?.email ?? ""}
        onOpenOperations={openOperations}
        onOpenSettings={openSettings}
        onSignOut={() => void signOut()}
        devices={link.devices}
        machineActivity={link.activity}
        activeDeviceId={inConversation ? null : link.selected}
        onSelectDevice={selectDevice}
      />
      <main className="main-pane">
        {error && (
          <div className="main-banner flex items-start gap-2">
            <div className="min-w-0 flex-1">
              <Note kind="error">{error}</Note>
            </div>
            <button type="button" className="zel-btn-quiet shrink-0" onClick={retry}>
              Tentar de novo
            </button>
          </div>
        )}
        {link.page.kind !== "conversation" ? (
          <LinkPane
            page={link.page}
            hasDevices={link.hasDevices}
            onDeviceChange={link.onDeviceChange}
            sidebarCollapsed={collapsed}
            onToggleSidebar={toggleCollapsed}
            onOpenSidebar={() => setDrawerOpen(true)}
          />
        ) : openBot ? (
          <Conversation
            key={openBot.id}
            bot={openBot}
            modelChoice={tenant?.model_choice === true}
            activity={activity[openBot.id]}
            sidebarCollapsed={collapsed}
            onToggleSidebar={toggleCollapsed}
            onOpenSidebar={() => setDrawerOpen(true)}
            Composer={Composer}
          />
        ) : (
          <div className="flex flex-1 items-center justify-center p-6">
            <p className="zel-caption">Ainda não tens Zels.</p>
          </div>
        )}
      </main>
      {operationsOpen && (
        <Suspense fallback={null}>
          <OperationsCenter onClose={() => setOperationsOpen(false)} onOpenBot={openAgent} />
        </Suspense>
      )}
      {settings && (
        <SettingsHost
          user={user}
          modelChoice={tenant?.model_choice === true}
          initialSection={settings.section}
          onClose={() => setSettings(null)}
          onSignOut={() => void signOut()}
          onOpenBot={openAgent}
        />
      )}
    </div>
  );
}
