import { Reasoning } from "../../ui/Reasoning";

// The agent's reasoning in a Link transcript: the conversation's folded line.
export function ThoughtDisclosure({ text }: { text: string }) {
  return <Reasoning text={text} />;
}
