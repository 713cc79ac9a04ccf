// Which avatar a machine gets: the same id always draws the same shape.
import { agentShapeNames, type AgentShapeName } from "../identity/AgentShape";

// 31-multiplier hash over the id's UTF-16 code units, modulo 2^32.
export function machineHash(id: string): number {
  let hash = 0;
  for (let i = 0; i < id.length; i++) hash = (Math.imul(hash, 31) + id.charCodeAt(i)) >>> 0;
  return hash;
}

export function machineShape(id: string): { shape: AgentShapeName; seed: number } {
  const hash = machineHash(id);
  return { shape: agentShapeNames[hash % agentShapeNames.length]!, seed: hash % 97 };
}
