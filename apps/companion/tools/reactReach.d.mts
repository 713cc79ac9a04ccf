import type { Rule } from "eslint";

export function reactChain(specifier: string, fromFile: string): string[] | null;
export const noReactReach: Rule.RuleModule;
