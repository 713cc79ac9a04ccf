import type { LinkRequest } from "../protocol/acpRecords";
import { RequestCard } from "../items/RequestCard";
import type { LinkSessionView, ToolItem } from "../protocol/transcript";
import type { WorkspaceActions } from "./workspaceActions";

interface Props {
  active: LinkSessionView;
  // the open session's waiting requests, in arrival order
  requests: LinkRequest[];
  actions: WorkspaceActions;
}

// Only the first waiting request of the open session is shown; the others queue behind it.
export function OpenRequest({ active, requests, actions }: Props) {
  const request = requests[0];
  if (!request) return null;
  const toolItem = active.items.find((i): i is ToolItem => i.kind === "tool" && i.id === request.toolCallId);
  return (
    <RequestCard
      key={String(request.id)}
      request={request}
      queued={requests.length - 1}
      toolItem={toolItem}
      onAnswer={(optionId) => actions.answer(request.id, optionId)}
    />
  );
}
