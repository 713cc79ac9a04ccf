import { seedFraction } from "./seed";

export const agentShapeNames = ["cristal", "gota", "hexa", "pedra", "escudo", "nuvem"] as const;
export type AgentShapeName = (typeof agentShapeNames)[number];
export type ShapeState = "idle" | "working" | "sleeping";

const paths: Record<AgentShapeName, string> = {
  cristal: "M32 6 54 21 47 55a3 3 0 0 1-3 2.4H20a3 3 0 0 1-3-2.4L10 21Z",
  gota: "M32 5C40 17 52 28 52 40a20 20 0 0 1-40 0C12 28 24 17 32 5Z",
  hexa: "M32 5 55 18.5v27L32 59 9 45.5v-27Z",
  pedra: "M14 24C17 12 30 7 41 10s16 14 14 26-12 20-25 19S10 46 11 36c.3-4 1.7-8 3-12Z",
  escudo: "M32 6 53 13v17c0 14-9 23-21 28C20 53 11 44 11 30V13Z",
  nuvem: "M20 50a12 12 0 0 1-1.5-23.9A15 15 0 0 1 47 22a11 11 0 0 1 .5 28Z",
};

interface Props {
  shape: AgentShapeName;
  color: string;
  state?: ShapeState;
  size?: number;
  seed?: number;
}

// The animated avatar of a machine or of the cloud computer.
export function AgentShape({ shape, color, state = "idle", size = 40, seed = 0 }: Props) {
  const spread = 7 + seedFraction(seed, 1) * 3;
  const eyeY = 35 + seedFraction(seed, 2) * 4;
  const id = `as-${shape}-${seed}`;
  return (
    <span
      role="img"
      aria-label={shape}
      data-state={state}
      className={state === "working" ? "shape-float inline-block" : "inline-block"}
      style={{ width: size, height: size, opacity: state === "sleeping" ? 0.6 : 1 }}
    >
      <svg viewBox="0 0 64 64" width={size} height={size} style={{ display: "block" }}>
        <defs>
          <linearGradient id={id} x1="12" y1="6" x2="52" y2="60" gradientUnits="userSpaceOnUse">
            <stop offset="0" stopColor="#ffffff" stopOpacity="0.9" />
            <stop offset="0.45" stopColor={color} />
            <stop offset="1" stopColor={color} stopOpacity="0.6" />
          </linearGradient>
        </defs>
        <path d={paths[shape]} fill={`url(#${id})`} />
        {state === "sleeping" ? (
          <g stroke="#15161d" strokeWidth="2.2" strokeLinecap="round" fill="none">
            <path d={`M${32 - spread - 3} ${eyeY} q3 2.5 6 0`} />
            <path d={`M${32 + spread - 3} ${eyeY} q3 2.5 6 0`} />
          </g>
        ) : (
          <g fill="#15161d" className={state === "idle" ? "face-blink" : undefined}>
            <rect x={32 - spread - 2} y={eyeY - 3} width="4" height={state === "working" ? 3.5 : 6} rx="2" />
            <rect x={32 + spread - 2} y={eyeY - 3} width="4" height={state === "working" ? 3.5 : 6} rx="2" />
          </g>
        )}
      </svg>
    </span>
  );
}
