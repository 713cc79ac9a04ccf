// A file's size for people: bytes, KB or MB in the page's language.
const number = new Intl.NumberFormat("pt-PT", { maximumFractionDigits: 1 });

export function formatBytes(size: number): string {
  if (!Number.isFinite(size) || size < 0) return "";
  if (size < 1024) return `${size} B`;
  if (size < 1024 * 1024) return `${number.format(size / 1024)} KB`;
  return `${number.format(size / (1024 * 1024))} MB`;
}
