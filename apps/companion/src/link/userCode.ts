// The short code that `kalvo login` shows in the terminal, as the device page handles it.

export const USER_CODE_CHARS = 8;
export const INVALID_CODE = "Código inválido (exemplo: 8Y5R-XE74)";

// What the field holds after each change: capitals and digits only, at most
// eight, with a dash after the fourth once there are more than four.
export function formatUserCode(text: string): string {
  const kept = text
    .toUpperCase()
    .replace(/[^A-Z0-9]/g, "")
    .slice(0, USER_CODE_CHARS);
  return kept.length > 4 ? `${kept.slice(0, 4)}-${kept.slice(4)}` : kept;
}

// The code to send for what the field holds, or null when it is too short
// to be one (the dash counts, so seven characters and a dash pass).
export function codeToApprove(field: string): string | null {
  const code = field.trim().toUpperCase();
  return code.length < USER_CODE_CHARS ? null : code;
}
