export function Lockup({ size = "md" }: { size?: "sm" | "md" }) {
  const mark = size === "sm" ? 20 : 28;
  return (
    <span className="inline-flex items-center" style={{ gap: size === "sm" ? 8 : 11 }}>
      <img src="/brand/isotipo.svg" alt="" width={mark} height={mark} draggable={false} />
      <img
        src="/brand/logotipo.svg"
        alt="Kalvo"
        height={mark * 0.5}
        style={{ height: mark * 0.5, width: "auto" }}
        draggable={false}
      />
    </span>
  );
}
