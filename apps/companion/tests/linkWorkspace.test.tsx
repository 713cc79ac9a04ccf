import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { LinkRequest, LinkSessionSummary } from "../src/link/protocol/acpRecords";
import type { LinkManagerState } from "../src/link/protocol/sessionManager";
import { newView, type LinkItem, type LinkSessionView } from "../src/link/protocol/transcript";
import type { WorkspaceActions } from "../src/link/workspace/workspaceActions";
import { WorkspaceView } from "../src/link/workspace/WorkspaceView";
import { managerState } from "./linkFakes";

const summary = (id: string, fields: Partial<LinkSessionSummary> = {}): LinkSessionSummary => ({
  id,
  title: `Sessão ${id}`,
  cwd: `/home/u/${id}`,
  updatedAt: 0,
  activity: "idle",
  ...fields,
});

const view = (fields: Partial<LinkSessionView> = {}): LinkSessionView => ({
  ...newView("s1", "/home/u/site", "Sessão s1"),
  ...fields,
});

const said = (n: number): LinkItem[] => Array.from({ length: n }, (_, i) => ({ kind: "user", id: `u${i}`, text: `pedido ${i}` }));

const request = (id: number, sessionId: string | null): LinkRequest => ({
  id,
  sessionId,
  type: "permission",
  method: "session/request_permission",
  toolCallId: `t${id}`,
  title: "Editar a.ts",
  toolKind: "edit",
  command: null,
  diffs: [],
  options: [{ optionId: "sim", kind: "allow_once", name: "Sim" }],
});

const state = (patch: Partial<LinkManagerState> = {}): LinkManagerState =>
  managerState({
    agent: { hostname: "portatil", version: "1", cwd: "/home/u/app" },
    sessions: [summary("s1"), summary("s2")],
    ...patch,
  });

function actions(): WorkspaceActions & Record<string, ReturnType<typeof vi.fn>> {
  return {
    openSession: vi.fn(async () => undefined),
    newSession: vi.fn(async () => "s9"),
    send: vi.fn(async () => undefined),
    cancel: vi.fn(),
    answer: vi.fn(),
    setModel: vi.fn(async () => undefined),
    setMode: vi.fn(async () => undefined),
    clearError: vi.fn(),
  } as never;
}

function show(s: LinkManagerState, a = actions()) {
  const page = (next: LinkManagerState) => (
    <WorkspaceView
      machineId="m1"
      name="Portátil"
      state={next}
      actions={a}
      onOpenSidebar={() => undefined}
      onToggleSidebar={() => undefined}
      sidebarCollapsed={false}
    />
  );
  const { rerender } = render(page(s));
  return { a, update: (next: LinkManagerState) => rerender(page(next)) };
}

const box = () => screen.getByRole<HTMLTextAreaElement>("textbox", { name: "Instrução para o agente em Portátil" });
const sessionButtons = () => within(screen.getByRole("navigation", { name: "Sessões desta máquina" })).getAllByRole("button");
const shownGroups = () => document.querySelectorAll(".user-bubble").length;

describe("the connection", () => {
  it("offline: the note, a disabled list and box, and the transcript kept", () => {
    show(state({ status: "offline", active: view({ items: said(2), models: [{ id: "m", name: "M" }] }) }));
    expect(screen.getByRole("banner").textContent).toContain("Desligada · site");
    const note = screen.getByText(/Esta máquina não está ligada/);
    expect(note.textContent).toBe(
      "Esta máquina não está ligada. Abre um terminal nela e corre kalvo link — a conversa volta sozinha.",
    );
    expect(note.querySelector("code")?.textContent).toBe("kalvo link");
    expect(sessionButtons().every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    expect(box().disabled).toBe(true);
    expect(box().placeholder).toBe("À espera da máquina…");
    expect(screen.getByRole("button", { name: "Nova sessão" })).toHaveProperty("disabled", true);
    expect(screen.getByTitle("Modelo").matches(":disabled")).toBe(true);
    expect(shownGroups()).toBe(2);
  });

  it("reconnecting: the pulsing mark and no offline note", () => {
    show(state({ status: "reconnecting", active: view() }));
    const status = screen.getByText(/A retomar a ligação…/);
    expect(status.previousElementSibling?.className).toContain("animate-pulse");
    expect(screen.queryByText(/Esta máquina não está ligada/)).toBeNull();
  });

  it("online: the folder of the agent without an open session, and the empty state's words", () => {
    const { update } = show(state());
    expect(screen.getByRole("banner").textContent).toContain("Ligada · app");
    expect(screen.getByRole("log", { name: "Sessões em Portátil" }).textContent).toContain("Escolhe uma sessão");
    update(state({ sessions: [] }));
    expect(screen.getByRole("log").textContent).toContain("Escreve em baixo para começar a primeira sessão");
    expect(screen.getByText("Ainda não há sessões nesta máquina.")).toBeTruthy();
    update(state({ status: "connecting", sessionsLoaded: false, sessions: [] }));
    expect(screen.getByRole("log").textContent).toContain("Quando a máquina estiver ligada");
    expect(screen.queryByText("A carregar sessões…")).toBeNull();
    update(state({ sessionsLoaded: false, sessions: [] }));
    expect(screen.getByText("A carregar sessões…")).toBeTruthy();
  });
});

describe("the session list", () => {
  it("marks the open session, names untitled ones, and opens the chosen one", () => {
    const { a } = show(
      state({
        sessions: [summary("s1", { activity: "working" }), summary("s2", { title: null, activity: "waiting" }), summary("s3")],
        active: view(),
      }),
    );
    const rows = sessionButtons();
    expect(rows.map((r) => r.textContent)).toEqual([
      "Sessão s1s1 · a trabalhar",
      "Sessão sem títulos2 · à tua espera",
      "Sessão s3s3",
    ]);
    expect(rows[0]!.getAttribute("aria-current")).toBe("true");
    expect(rows.map((r) => r.querySelector(".link-mark")!.className)).toEqual([
      "link-mark link-mark-working",
      "link-mark link-mark-waiting",
      "link-mark link-mark-idle",
    ]);
    fireEvent.click(rows[2]!);
    expect(a.openSession).toHaveBeenCalledWith("s3");
  });

  it("opens as a drawer from the header and closes when a session is chosen", () => {
    show(state());
    const toggle = screen.getByRole("button", { name: /Sessões/ });
    expect(toggle.title).toBe("Sessões desta máquina");
    const list = screen.getByRole("navigation", { name: "Sessões desta máquina" });
    expect(list.hasAttribute("data-drawer")).toBe(false);
    fireEvent.click(toggle);
    expect(list.hasAttribute("data-drawer")).toBe(true);
    fireEvent.click(sessionButtons()[1]!);
    expect(list.hasAttribute("data-drawer")).toBe(false);
  });
});

describe("the new session's folder picker", () => {
  const many = Array.from({ length: 10 }, (_, i) => summary(`s${i}`, { cwd: i % 2 ? `/p/${i}` : "/home/u/app" }));

  it("offers at most 8 folders, opens another one typed in, and closes on Escape or a press outside", () => {
    const { a } = show(
      state({
        sessions: [
          ...many,
          summary("x", { cwd: "" }),
          ...Array.from({ length: 6 }, (_, i) => summary(`y${i}`, { cwd: `/q/${i}` })),
        ],
      }),
    );
    const trigger = screen.getByRole("button", { name: "Nova sessão" });
    fireEvent.click(trigger);
    const picker = screen.getByRole("dialog", { name: "Pasta da nova sessão" });
    const folders = within(picker)
      .getAllByRole("button")
      .filter((b) => b.textContent !== "Abrir");
    expect(folders.map((b) => b.textContent)).toEqual([
      "app/home/u/app",
      "1/p/1",
      "3/p/3",
      "5/p/5",
      "7/p/7",
      "9/p/9",
      "0/q/0",
      "1/q/1",
    ]);
    const open = within(picker).getByRole("button", { name: "Abrir" });
    const other = within(picker).getByPlaceholderText("/caminho/na/máquina");
    fireEvent.change(other, { target: { value: "   " } });
    expect(open).toHaveProperty("disabled", true);
    fireEvent.change(other, { target: { value: "  /srv/novo  " } });
    fireEvent.click(open);
    expect(a.newSession).toHaveBeenCalledWith("/srv/novo");
    expect(screen.queryByRole("dialog")).toBeNull();

    fireEvent.click(trigger);
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(trigger);
    fireEvent.pointerDown(document.body);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(a.cancel).not.toHaveBeenCalled();
  });

  it("creates the session in a known folder and closes the session drawer too", () => {
    const { a } = show(state());
    fireEvent.click(screen.getByRole("button", { name: /Sessões/ }));
    fireEvent.click(screen.getByRole("button", { name: "Nova sessão" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: /^s2/ }));
    expect(a.newSession).toHaveBeenCalledWith("/home/u/s2");
    expect(screen.getByRole("navigation", { name: "Sessões desta máquina" }).hasAttribute("data-drawer")).toBe(false);
  });
});

describe("the transcript", () => {
  it("130 groups show 60, then 120, then all, counting the hidden ones on the button", async () => {
    show(state({ active: view({ items: said(130) }) }));
    await waitFor(() => expect(shownGroups()).toBe(60));
    fireEvent.click(screen.getByRole("button", { name: "Mostrar mensagens anteriores (70)" }));
    await waitFor(() => expect(shownGroups()).toBe(120));
    fireEvent.click(screen.getByRole("button", { name: "Mostrar mensagens anteriores (10)" }));
    await waitFor(() => expect(shownGroups()).toBe(130));
    expect(screen.queryByRole("button", { name: /Mostrar mensagens anteriores/ })).toBeNull();
    // the last groups are the ones shown first
    expect(document.querySelector(".user-bubble")?.textContent).toBe("Tu: pedido 0");
  });

  it("shows the last 60 groups again when another session opens", async () => {
    const { update } = show(state({ active: view({ items: said(130) }) }));
    fireEvent.click(screen.getByRole("button", { name: /Mostrar mensagens anteriores/ }));
    await waitFor(() => expect(shownGroups()).toBe(120));
    update(state({ active: view({ id: "s2", items: said(130) }) }));
    await waitFor(() => expect(shownGroups()).toBe(60));
    await new Promise((done) => setTimeout(done, 100));
    expect(shownGroups()).toBe(60);
  });

  it("draws a stream's new groups at once", () => {
    const { update } = show(state({ active: view({ items: said(5) }) }));
    update(state({ active: view({ items: said(6) }) }));
    expect(shownGroups()).toBe(6);
  });

  it.each([
    ["opening with nothing yet", { opening: true, active: view() }, ["A abrir a sessão…"], []],
    ["a new empty session", { active: view() }, ["Sessão nova em site. Diz ao agente o que precisas."], ["A sincronizar"]],
    [
      "a cached transcript being replaced",
      { opening: true, fromCache: true, active: view({ items: said(1) }) },
      ["A sincronizar com a máquina…"],
      ["Sessão nova"],
    ],
    [
      "a running turn",
      { active: view({ items: said(1), running: true }) },
      ["O agente está a trabalhar…"],
      ["À espera da tua aprovação"],
    ],
    [
      "a running turn waiting for the user",
      { active: view({ items: said(1), running: true }), requests: [request(1, "s1")] },
      ["À espera da tua aprovação"],
      ["O agente está a trabalhar…"],
    ],
  ])("%s", (_, patch, present, absent) => {
    show(state(patch));
    const log = screen.getByRole("log", { name: "Sessão s1" });
    for (const text of present) expect(log.textContent).toContain(text);
    for (const text of absent) expect(log.textContent).not.toContain(text);
  });
});

describe("requests", () => {
  it("tells of other sessions' requests and opens the first one's session", () => {
    const { a, update } = show(state({ active: view(), requests: [request(1, "s2")] }));
    expect(screen.getByRole("button", { name: /Outra sessão/ }).textContent).toBe(
      "Outra sessão está à espera da tua aprovação.Abrir",
    );
    update(state({ active: view(), requests: [request(1, "s1"), request(2, "s2"), request(3, null)] }));
    fireEvent.click(screen.getByRole("button", { name: "2 pedidos à espera de aprovação noutras sessões. Abrir" }));
    expect(a.openSession).toHaveBeenCalledWith("s2");
  });

  it("shows only the first request of the open session and answers it", () => {
    const { a } = show(
      state({ active: view({ running: true }), requests: [request(1, "s1"), request(2, "s1"), request(3, "s1")] }),
    );
    const cards = screen.getAllByRole("region", { name: /O agente pede aprovação/ });
    expect(cards).toHaveLength(1);
    expect(cards[0]!.textContent).toContain("+2 em fila");
    fireEvent.click(within(cards[0]!).getByRole("button", { name: "Permitir" }));
    expect(a.answer).toHaveBeenCalledWith(1, "sim");
  });
});

describe("the instruction box", () => {
  const commands = ["rever", "rebase", "testes", "Reler"].map((name) => ({ name, description: `faz ${name}` }));

  it("offers the commands that begin with the typed word and none once a space is typed", () => {
    show(state({ active: view({ commands }) }));
    fireEvent.change(box(), { target: { value: "/re" } });
    const list = screen.getByRole("list", { name: "Comandos" });
    expect(
      within(list)
        .getAllByRole("button")
        .map((b) => b.textContent),
    ).toEqual(["/reverfaz rever", "/rebasefaz rebase", "/Relerfaz Reler"]);
    fireEvent.click(within(list).getByRole("button", { name: /rebase/ }));
    expect(box().value).toBe("/rebase ");
    expect(document.activeElement).toBe(box());
    expect(screen.queryByRole("list", { name: "Comandos" })).toBeNull();
    fireEvent.change(box(), { target: { value: "/review code" } });
    expect(screen.queryByRole("list", { name: "Comandos" })).toBeNull();
  });

  it("sends the trimmed text on Enter, keeps Shift+Enter as a new line, and says what it continues", () => {
    const { a, update } = show(state());
    expect(box().placeholder).toBe("Começa uma sessão nova");
    fireEvent.change(box(), { target: { value: "  corrige o login \n" } });
    fireEvent.keyDown(box(), { key: "Enter", shiftKey: true });
    expect(a.send).not.toHaveBeenCalled();
    fireEvent.keyDown(box(), { key: "Enter" });
    expect(a.send).toHaveBeenCalledWith("corrige o login");
    expect(box().value).toBe("");
    fireEvent.change(box(), { target: { value: "   " } });
    expect(screen.getByRole("button", { name: "Enviar instrução" })).toHaveProperty("disabled", true);
    fireEvent.keyDown(box(), { key: "Enter" });
    expect(a.send).toHaveBeenCalledTimes(1);
    update(state({ active: view() }));
    expect(box().placeholder).toBe("Continua esta sessão");
  });

  it("while the agent works, Enter sends nothing and Escape anywhere stops the turn", () => {
    const { a, update } = show(state({ active: view({ running: true }) }));
    fireEvent.change(box(), { target: { value: "mais uma coisa" } });
    fireEvent.keyDown(box(), { key: "Enter" });
    expect(a.send).not.toHaveBeenCalled();
    expect(box().value).toBe("mais uma coisa");
    const stop = screen.getByRole("button", { name: "Parar o agente" });
    expect(stop.title).toBe("Parar (Esc)");
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(a.cancel).toHaveBeenCalledTimes(1);
    fireEvent.click(stop);
    expect(a.cancel).toHaveBeenCalledTimes(2);
    update(state({ active: view({ running: false }) }));
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(a.cancel).toHaveBeenCalledTimes(2);
  });

  it("is disabled while the session opens", () => {
    show(state({ opening: true, active: view() }));
    expect(box().disabled).toBe(true);
  });

  it("chooses the model and the mode the session offers", async () => {
    const { a } = show(
      state({
        active: view({
          models: [
            { id: "rapido", name: "Rápido" },
            { id: "pro", name: "Pro" },
          ],
          modelId: "rapido",
          modes: [{ id: "normal", name: "Normal" }],
          modeId: "outro",
        }),
      }),
    );
    const model = screen.getByTitle("Modelo");
    expect(model.textContent).toBe("Rápido");
    expect(screen.getByTitle("Modo").textContent).toBe("Modo");
    fireEvent.click(model);
    const list = screen.getByRole("listbox", { name: "Modelo" });
    expect(list.className).toContain("w-64");
    await act(async () => fireEvent.click(within(list).getByText("Pro")));
    expect(a.setModel).toHaveBeenCalledWith("pro");
  });
});

describe("the error notice", () => {
  it("shows the error over the box until it is closed", () => {
    const { a } = show(state({ error: "Não foi possível criar a sessão: sem espaço" }));
    expect(screen.getByRole("alert").textContent).toContain("Não foi possível criar a sessão: sem espaço");
    fireEvent.click(screen.getByRole("button", { name: "Fechar aviso" }));
    expect(a.clearError).toHaveBeenCalled();
  });
});
