import AxeBuilder from "@axe-core/playwright";
import type { Page } from "playwright-core";

// Rules held to even though axe-core rates them below serious.
const ALSO = new Set(["heading-order"]);

// The serious and critical findings of axe-core on the page as it stands, one
// line per rule and element, so a failure names what to mend.
export async function seriousViolations(page: Page): Promise<string[]> {
  const { violations } = await new AxeBuilder({ page }).analyze();
  return violations
    .filter((v) => v.impact === "serious" || v.impact === "critical" || ALSO.has(v.id))
    .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(" ")} ${n.failureSummary?.split("\n").at(-1)?.trim() ?? ""}`));
}
