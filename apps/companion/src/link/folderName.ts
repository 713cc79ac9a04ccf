// The last non-empty segment of a slash-separated path ("" when it has none).
export const folderName = (path: string | null | undefined): string =>
  (path ?? "")
    .split("/")
    .filter((part) => part.length > 0)
    .at(-1) ?? "";
