import { PlaceholderCard } from "./PlaceholderCard";

export function TrayPanel() {
  return <PlaceholderCard label="Centro de comando" />;
}
