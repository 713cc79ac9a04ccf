import { writeText } from "../../lib/storage";

// The main window's word that the agents' lists moved on (a reply, a new conversation), so the
// quick page reloads them while hidden: its next show then starts from the current order. The
// windows share one origin and its storage, whose change reaches every page but the writer.
const KEY = "kalvo_lists_changed";

let told = 0;

export function tellListsChanged(): void {
  told += 1;
  writeText(KEY, `${Date.now()}:${told}`); // a new value each time, or no event
}

// Returns a stop.
export function onListsChanged(run: () => void): () => void {
  const listener = (e: StorageEvent) => {
    if (e.key === KEY) run();
  };
  window.addEventListener("storage", listener);
  return () => window.removeEventListener("storage", listener);
}
