// The origin of the command-line tool's installer script, checked at build
// time: the setup page tells people to pipe that script into bash, so it must
// come over https. Plain http is kept for a loopback address only (the
// stand-in service on this computer).
const LOOPBACK = /^(?:localhost|127(?:\.\d{1,3}){3}|\[::1\])$/i;

export function installerOrigin(setting: string | undefined, apiBase: string): string {
  const value = setting || apiBase;
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    throw new Error(`the installer's address is not an address: ${JSON.stringify(value)}`);
  }
  if (url.protocol === "https:" || (url.protocol === "http:" && LOOPBACK.test(url.hostname))) return url.origin;
  throw new Error(
    `the installer's address must be https (http only on a loopback address): ${JSON.stringify(value)}; set VITE_INSTALLER_ORIGIN`,
  );
}
