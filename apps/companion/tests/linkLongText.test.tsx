// Texts of megabytes from another machine are cut before they are laid out.
import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { folderName } from "../src/link/folderName";
import { DiffView } from "../src/link/items/DiffView";
import { OUTPUT_LIMIT } from "../src/link/protocol/toolContent";
import { sessionTitle } from "../src/link/workspace/sessionRow";
import { LABEL_LIMIT } from "../src/lib/text";
import { MachineSection } from "../src/sidebar/MachineSection";

const huge = "<b onclick=1>x \u202e".repeat(200_000);

describe("long texts from a machine", () => {
  it.each([
    ["a folder name", () => folderName(`/home/u/${huge}`)],
    ["a session title", () => sessionTitle({ id: "s", title: huge, cwd: "/", updatedAt: 0, activity: null })],
  ])("%s is cut to a label", (_, shown) => {
    const text = shown();
    expect(text.length).toBeLessThanOrEqual(LABEL_LIMIT);
    expect(text.endsWith("…")).toBe(true);
  });

  it("keeps short labels whole", () => {
    expect(folderName("/home/u/site/")).toBe("site");
  });

  it("draws a machine name of megabytes as a cut text", () => {
    const { container } = render(
      <MachineSection
        devices={[{ id: "m", name: huge, online: true }]}
        machineActivity={{}}
        activeDeviceId={null}
        onSelectDevice={() => {}}
      />,
    );
    expect(container.textContent!.length).toBeLessThan(LABEL_LIMIT + 200);
    expect(container.querySelector("b")).toBeNull();
  });

  it("draws each side of a diff of megabytes cut like tool output", () => {
    const side = `${huge}\n`.repeat(2);
    const { container } = render(<DiffView change={{ path: "a.ts", oldText: side, newText: side }} />);
    expect(container.textContent!.length).toBeLessThan(2 * (OUTPUT_LIMIT + 100));
    expect(container.textContent).toContain("… (saída cortada)");
  });
});
