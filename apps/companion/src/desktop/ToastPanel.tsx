import { PlaceholderCard } from "./PlaceholderCard";

export function ToastPanel() {
  return <PlaceholderCard label="Avisos" />;
}
