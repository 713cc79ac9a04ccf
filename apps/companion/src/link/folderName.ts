import { shownName } from "../lib/text";

// The last non-empty segment of a slash-separated path ("" when it has none),
// as a label.
export const folderName = (path: string | null | undefined): string =>
  shownName(
    (path ?? "")
      .split("/")
      .filter((part) => part.length > 0)
      .at(-1) ?? "",
  );
