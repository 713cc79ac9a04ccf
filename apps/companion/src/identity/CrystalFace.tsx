import { seedFraction, seedNumber } from "./seed";

export type FaceState = "idle" | "listening" | "thinking" | "working" | "asleep";

interface Props {
  seed: string;
  color: string;
  state?: FaceState;
  size?: number;
}

// A faceted crystal with two eyes; the seed shapes its facets and gaze.
export function CrystalFace({ seed, color, state = "idle", size = 36 }: Props) {
  const n = seedNumber(seed);
  const tilt = (seedFraction(n, 1) - 0.5) * 10;
  const spread = 6.2 + seedFraction(n, 2) * 2;
  const eyeY = 27 + seedFraction(n, 3) * 3;
  const facet = 18 + seedFraction(n, 4) * 8;
  const gaze = state === "thinking" ? { x: 1.6, y: -2 } : state === "listening" ? { x: 0, y: 0.6 } : { x: 0, y: 0 };
  const eyeH = state === "working" ? 2.4 : state === "listening" ? 5.4 : 4.4;
  const id = `cf${n.toString(36)}`;
  return (
    <svg width={size} height={size} viewBox="0 0 48 48" aria-hidden="true" style={{ display: "block" }}>
      <defs>
        <linearGradient id={`${id}g`} x1="8" y1="4" x2="40" y2="46" gradientUnits="userSpaceOnUse">
          <stop offset="0" stopColor="#ffffff" stopOpacity="0.95" />
          <stop offset="0.5" stopColor={color} stopOpacity="0.9" />
          <stop offset="1" stopColor={color} stopOpacity="0.55" />
        </linearGradient>
      </defs>
      <g transform={`rotate(${tilt} 24 24)`}>
        <path
          d="M24 4 40 15 35 41.5a2.5 2.5 0 0 1-2.4 2H15.4a2.5 2.5 0 0 1-2.4-2L8 15Z"
          fill={`url(#${id}g)`}
          opacity={state === "asleep" ? 0.55 : 1}
        />
        <path d={`M24 4 ${facet - 2} 16h${28 - 2 * (facet - 18)}Z`} fill="#fff" opacity="0.3" />
        <path d="M8 15h32" stroke="#fff" strokeOpacity="0.35" strokeWidth="0.8" />
      </g>
      {state === "asleep" ? (
        <g stroke="#15161d" strokeWidth="1.8" strokeLinecap="round" fill="none">
          <path d={`M${24 - spread - 2.4} ${eyeY} q2.4 2 4.8 0`} />
          <path d={`M${24 + spread - 2.4} ${eyeY} q2.4 2 4.8 0`} />
        </g>
      ) : (
        <g fill="#15161d" className={state === "idle" || state === "listening" ? "face-blink" : undefined}>
          <rect x={24 - spread - 1.6 + gaze.x} y={eyeY - eyeH / 2 + gaze.y} width="3.2" height={eyeH} rx="1.6" />
          <rect x={24 + spread - 1.6 + gaze.x} y={eyeY - eyeH / 2 + gaze.y} width="3.2" height={eyeH} rx="1.6" />
        </g>
      )}
    </svg>
  );
}
