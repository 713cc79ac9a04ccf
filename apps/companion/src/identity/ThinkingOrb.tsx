export type OrbState = "searching" | "weaving" | "breathing" | "working" | "idle";

// What a screen reader says for each motion, in the interface's language.
const labels: Record<OrbState, string> = {
  searching: "A procurar",
  weaving: "A pensar",
  breathing: "À espera",
  working: "A trabalhar",
  idle: "Disponível",
};

interface Props {
  state?: OrbState;
  size?: number;
  theme?: "dark" | "light";
}

// The animated activity indicator: a soft sphere with arcs whose motion
// tells what the agent is doing. Pure CSS motion, so the idle mark pauses it.
export function ThinkingOrb({ state = "working", size = 20, theme = "dark" }: Props) {
  const core = theme === "dark" ? "#0b0b12" : "#ffffff";
  const arc = theme === "dark" ? "#b3a9ff" : "#6f60f5";
  return (
    <span
      role="img"
      aria-label={labels[state]}
      data-state={state}
      className="inline-block shrink-0"
      style={{ width: size, height: size }}
    >
      <svg viewBox="0 0 64 64" width={size} height={size} style={{ display: "block", overflow: "visible" }}>
        <defs>
          <radialGradient id="orb-core" cx="40%" cy="35%" r="70%">
            <stop offset="0" stopColor="#c9c2ff" />
            <stop offset="0.45" stopColor="#7a6cff" />
            <stop offset="1" stopColor="#2b4fbf" />
          </radialGradient>
        </defs>
        <g className={state === "breathing" ? "orb-breathe" : state === "searching" ? "orb-sweep" : undefined}>
          <circle cx="32" cy="32" r="20" fill="url(#orb-core)" opacity={state === "idle" ? 0.6 : 0.95} />
          <circle cx="26" cy="25" r="6" fill="#fff" opacity="0.35" />
        </g>
        {(state === "working" || state === "weaving") && (
          <g className="orb-spin">
            <circle
              cx="32"
              cy="32"
              r="28"
              fill="none"
              stroke={arc}
              strokeWidth="3.5"
              strokeLinecap="round"
              strokeDasharray="40 136"
            />
          </g>
        )}
        {state === "weaving" && (
          <g className="orb-spin-slow">
            <circle
              cx="32"
              cy="32"
              r="28"
              fill="none"
              stroke="#4f8dff"
              strokeWidth="3.5"
              strokeLinecap="round"
              strokeDasharray="22 154"
              strokeDashoffset="80"
            />
          </g>
        )}
        <circle cx="32" cy="32" r="20" fill="none" stroke={core} strokeOpacity="0.25" strokeWidth="1" />
      </svg>
    </span>
  );
}
