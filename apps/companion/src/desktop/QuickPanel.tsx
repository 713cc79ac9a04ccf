import { PlaceholderCard } from "./PlaceholderCard";

export function QuickPanel() {
  return <PlaceholderCard label="Fala com a tua equipa" className="quick-card" />;
}
