import { shownLabel } from "../lib/text";

// The last non-empty segment of a slash-separated path ("" when it has none),
// cut to what a label shows.
export const folderName = (path: string | null | undefined): string =>
  shownLabel(
    (path ?? "")
      .split("/")
      .filter((part) => part.length > 0)
      .at(-1) ?? "",
  );
