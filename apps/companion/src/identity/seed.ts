// A stable number from an id, so the same agent always gets the same drawing.
export function seedNumber(seed: string | number): number {
  const text = String(seed);
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193);
  }
  return hash >>> 0;
}

// A value in [0, 1) taken from a given slot of the seed.
export function seedFraction(seed: number, slot: number): number {
  return seedNumber(`${seed}:${slot}`) / 0x100000000;
}
