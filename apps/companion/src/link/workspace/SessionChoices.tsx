import { DropdownSelect } from "../../ui/DropdownSelect";
import type { Choice, LinkSessionView } from "../protocol/transcript";
import type { WorkspaceActions } from "./workspaceActions";

// The open session's fields the instruction box uses: a streaming transcript
// changes none of them, so the box does not re-render with it.
export type ComposerSession = Pick<LinkSessionView, "cwd" | "running" | "commands" | "models" | "modes" | "modelId" | "modeId">;

const asOptions = (choices: Choice[]) => choices.map((c) => ({ id: c.id, label: c.name }));

// The open session's model and mode, each when the agent offers a choice.
export function SessionChoices({ active, actions }: { active: ComposerSession; actions: WorkspaceActions }) {
  const model = active.models.find((m) => m.id === active.modelId);
  const mode = active.modes.find((m) => m.id === active.modeId);
  return (
    <>
      {active.models.length > 0 && (
        <DropdownSelect
          title="Modelo"
          width="w-64"
          value={active.modelId ?? ""}
          options={asOptions(active.models)}
          onChange={(id) => void actions.setModel(id)}
          trigger={<span className="max-w-[10rem] truncate">{model?.name || active.modelId || "Modelo"}</span>}
        />
      )}
      {active.modes.length > 0 && (
        <DropdownSelect
          title="Modo"
          width="w-52"
          value={active.modeId ?? ""}
          options={asOptions(active.modes)}
          onChange={(id) => void actions.setMode(id)}
          trigger={<span className="max-w-[8rem] truncate">{mode?.name || "Modo"}</span>}
        />
      )}
    </>
  );
}
