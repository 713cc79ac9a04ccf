import { setTrafficLights } from "./commands";
import { isMacDesktop } from "./host";

// Where the window buttons sit, in page pixels from the top-left corner.
export const trafficLightZone = { width: 88, height: 44 } as const;
export const TRAFFIC_LIGHTS_HIDE_MS = 400;

const inZone = (e: PointerEvent | MouseEvent) => e.clientX <= trafficLightZone.width && e.clientY <= trafficLightZone.height;

// With the sidebar collapsed the window buttons stay out of sight until the
// pointer comes near them. Only changes are sent, never every pointer move.
export function syncTrafficLights(collapsed: boolean): () => void {
  if (!isMacDesktop()) return () => undefined;
  if (!collapsed) {
    setTrafficLights(true);
    return () => undefined;
  }
  let shown = false;
  let hide: ReturnType<typeof setTimeout> | null = null;
  setTrafficLights(false);

  const onMove = (e: PointerEvent) => {
    if (inZone(e)) {
      if (hide !== null) clearTimeout(hide);
      hide = null;
      if (!shown) {
        shown = true;
        setTrafficLights(true);
      }
    } else if (shown && hide === null) {
      hide = setTimeout(() => {
        hide = null;
        shown = false;
        setTrafficLights(false);
      }, TRAFFIC_LIGHTS_HIDE_MS);
    }
  };
  window.addEventListener("pointermove", onMove, { passive: true });
  return () => {
    window.removeEventListener("pointermove", onMove);
    if (hide !== null) clearTimeout(hide);
    setTrafficLights(true);
  };
}
