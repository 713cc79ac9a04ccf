// Which page a desktop window shows, from its address at start.
export type DesktopPage = "quick" | "tray" | "toast";
const SMALL_PAGES: readonly DesktopPage[] = ["quick", "tray", "toast"];

// Presence of the parameter counts, whatever its value.
export function pageClasses(search: string): DesktopPage[] {
  const params = new URLSearchParams(search);
  return (["tray", "toast", "quick"] as const).filter((name) => params.has(name));
}

export function selectPage(search: string): DesktopPage | "app" {
  const present = pageClasses(search);
  return SMALL_PAGES.find((page) => present.includes(page)) ?? "app";
}
