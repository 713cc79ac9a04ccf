import type { LinkRequest } from "../protocol/acpRecords";
import { otherRequestsText } from "./otherRequests";

interface Props {
  requests: LinkRequest[];
  disabled: boolean;
  onOpen: (sessionId: string) => void;
}

// Requests of the agent that wait in sessions other than the open one.
export function OtherRequestsNote({ requests, disabled, onOpen }: Props) {
  const first = requests[0]?.sessionId ?? null;
  return (
    <button
      type="button"
      className="link-other-requests"
      disabled={disabled}
      onClick={() => {
        if (first !== null) onOpen(first);
      }}
    >
      <span className="link-mark link-mark-waiting" aria-hidden="true" />
      <span className="min-w-0 flex-1 text-left">{otherRequestsText(requests.length)}</span>
      <span className="font-semibold text-accent-bright">Abrir</span>
    </button>
  );
}
