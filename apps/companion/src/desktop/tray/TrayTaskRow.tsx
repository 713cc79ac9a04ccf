import type { Task } from "../../lib/types";
import { trayAction } from "../bridge/commands";
import { formatDue } from "./trayFormat";
import { taskStatusLabel } from "../../lib/osLabels";
import { taskTone } from "./trayModel";
import { TrayPill } from "./TrayPill";

// One open task: opens the operations centre.
export function TrayTaskRow({ task, now }: { task: Task; now: number }) {
  const due = task.due_at != null && task.status !== "completed" ? ` · ${formatDue(task.due_at, now)}` : "";
  return (
    <button
      type="button"
      onClick={() => trayAction("team")}
      className="flex w-full items-center gap-2 rounded-xl px-2 py-1.5 text-left transition-colors hover:bg-white/[0.04]"
    >
      <span className="min-w-0 flex-1">
        <span className="block truncate text-[12.5px] text-fg">{task.title}</span>
        <span className="block truncate text-[11.5px] text-muted">
          {task.ref} · {task.assigned_to_name || "sem dono"}
          {due}
        </span>
      </span>
      <TrayPill tone={taskTone(task, now)}>{taskStatusLabel(task.status)}</TrayPill>
    </button>
  );
}
