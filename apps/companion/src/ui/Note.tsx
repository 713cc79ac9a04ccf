import type { ReactNode } from "react";

export function Note({ kind, children }: { kind: "error" | "ok" | (string & {}); children: ReactNode }) {
  const error = kind === "error";
  return (
    <p role={error ? "alert" : "status"} className={error ? "zel-note-error" : "zel-note-ok"}>
      {children}
    </p>
  );
}
