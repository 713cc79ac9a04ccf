import { agentColorHex } from "../lib/agentColor";
import type { Bot } from "../lib/types";
import { CrystalFace, type FaceState } from "./CrystalFace";

export type AvatarState = "idle" | "working" | "thinking" | "listening";

interface Props {
  bot: Pick<Bot, "id" | "name" | "color" | "status">;
  size?: number;
  state?: AvatarState;
}

export const avatarFace = (status: string | undefined, state: AvatarState): FaceState => (status === "paused" ? "asleep" : state);

// The agent's avatar: its crystal on a disc of its colour, with a turning
// ring while it works or thinks. A paused agent sleeps whatever is asked.
export function BotAvatar({ bot, size = 32, state = "idle" }: Props) {
  const color = agentColorHex(bot.color);
  const face = avatarFace(bot.status, state);
  const busy = face === "working" || face === "thinking";
  return (
    <span
      role="img"
      aria-label={bot.name}
      data-state={face}
      className="relative inline-flex shrink-0 items-center justify-center rounded-full"
      style={{
        width: size,
        height: size,
        background: `radial-gradient(circle at 32% 24%, ${color}55, ${color}1f 55%, #0c0d12 100%)`,
        boxShadow: `inset 0 0 0 1px ${color}40`,
        filter: face === "asleep" ? "saturate(0.4)" : undefined,
      }}
    >
      {busy && (
        <span
          className="orb-spin absolute rounded-full"
          style={{
            inset: -2,
            background: `conic-gradient(from 0deg, transparent 0 60%, ${color} 85%, transparent 100%)`,
            mask: "radial-gradient(farthest-side, transparent calc(100% - 2px), #000 calc(100% - 1.5px))",
            WebkitMask: "radial-gradient(farthest-side, transparent calc(100% - 2px), #000 calc(100% - 1.5px))",
          }}
        />
      )}
      <CrystalFace seed={bot.id} color={color} state={face} size={Math.round(size * 0.74)} />
    </span>
  );
}
