import type { Attachment } from "../lib/types";
import { Icon } from "../ui/Icon";
import { formatBytes } from "../lib/formatBytes";

export function FileChips({ files }: { files: Attachment[] }) {
  if (files.length === 0) return null;
  return (
    <ul className="mt-2 flex flex-wrap gap-1.5" aria-label="Anexos">
      {files.map((f) => (
        <li key={f.id} className="file-chip">
          <Icon name="file" className="size-3.5 text-muted" />
          <span className="max-w-[14rem] truncate">{f.name}</span>
          <span className="text-faint">{formatBytes(f.size)}</span>
        </li>
      ))}
    </ul>
  );
}
