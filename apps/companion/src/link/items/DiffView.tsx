import { markControls } from "../../lib/text";
import { cutOutput, type FileChange } from "../protocol/toolContent";
import { diffLines } from "./diffStats";

// A side of megabytes is cut as tool output is: laying it out would hold the page.
const prefixed = (text: string, mark: string) =>
  diffLines(cutOutput(text))
    .map((line) => mark + line)
    .join("\n");

// One file change: the old text, then the new one. Each side is one text
// node, so a change of megabytes stays two nodes.
export function DiffView({ change }: { change: FileChange }) {
  const removed = prefixed(change.oldText, "− ");
  const added = prefixed(change.newText, "+ ");
  return (
    <figure className="link-diff">
      <figcaption className="link-diff-path">
        <bdi>{markControls(change.path)}</bdi>
      </figcaption>
      <pre className="link-diff-lines">
        {removed && <span className="link-diff-old">{removed}</span>}
        {added && <span className="link-diff-new">{added}</span>}
      </pre>
    </figure>
  );
}
