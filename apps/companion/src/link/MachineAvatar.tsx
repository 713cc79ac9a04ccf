import { AgentShape, type ShapeState } from "../identity/AgentShape";
import { machineShape } from "./machineShape";

export const MACHINE_COLOR = "#7a6cff";

export function MachineAvatar({ id, size, state }: { id: string; size: number; state: ShapeState }) {
  const { shape, seed } = machineShape(id);
  return <AgentShape shape={shape} color={MACHINE_COLOR} seed={seed} size={size} state={state} />;
}
