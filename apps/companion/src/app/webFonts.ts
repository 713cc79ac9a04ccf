// Inter and Michroma come from the web-font service when it can be reached;
// the style sheet's font stacks stand in until then (or for good, offline).
export const WEB_FONTS_CSS = "https://fonts.googleapis.com/css2?family=Inter:wght@400;500;600;700&family=Michroma&display=swap";

export function loadWebFonts(): void {
  if (document.querySelector(`link[href="${WEB_FONTS_CSS}"]`)) return;
  const link = document.createElement("link");
  link.rel = "stylesheet";
  link.href = WEB_FONTS_CSS;
  document.head.appendChild(link);
}
