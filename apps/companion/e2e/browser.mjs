// Debian's Chromium, headless and quiet: nothing leaves the machine.
export const CHROMIUM = process.env.KALVO_CHROMIUM || "/usr/bin/chromium";

export function launchOptions() {
  return {
    executablePath: CHROMIUM,
    headless: true,
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  };
}
