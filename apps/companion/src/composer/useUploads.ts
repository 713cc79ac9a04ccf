import { useCallback, useRef, useState } from "react";
import { api } from "../lib/api";
import { serviceErrorText } from "../lib/serviceError";
import type { Attachment } from "../lib/types";

export interface Upload {
  key: string;
  name: string;
  size: number;
  attachment: Attachment | null;
  error: string | null;
}

let counter = 0;

// Files are uploaded as soon as they are added; a refused one stays listed
// with its reason until removed.
export function useUploads(botId: string) {
  const [uploads, setUploads] = useState<Upload[]>([]);
  const live = useRef(new Set<string>());

  const add = useCallback(
    (files: Iterable<File>) => {
      for (const file of files) {
        const key = `u${++counter}`;
        live.current.add(key);
        setUploads((list) => [...list, { key, name: file.name, size: file.size, attachment: null, error: null }]);
        api.uploadFile(botId, file).then(
          (attachment) =>
            live.current.has(key) && setUploads((list) => list.map((u) => (u.key === key ? { ...u, attachment } : u))),
          (error: unknown) =>
            live.current.has(key) &&
            setUploads((list) => list.map((u) => (u.key === key ? { ...u, error: serviceErrorText(error) } : u))),
        );
      }
    },
    [botId],
  );

  const remove = useCallback((key: string) => {
    live.current.delete(key);
    setUploads((list) => list.filter((u) => u.key !== key));
  }, []);

  const reset = useCallback((attachments: Attachment[] = []) => {
    live.current.clear();
    setUploads(attachments.map((a) => ({ key: `u${++counter}`, name: a.name, size: a.size, attachment: a, error: null })));
  }, []);

  const uploading = uploads.some((u) => !u.attachment && !u.error);
  const ready = uploads.flatMap((u) => (u.attachment ? [u.attachment] : []));
  return { uploads, add, remove, reset, uploading, ready };
}
