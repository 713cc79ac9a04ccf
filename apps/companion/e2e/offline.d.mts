import type { BrowserContext } from "playwright-core";
export function keepOffline(context: BrowserContext): Promise<void>;
