import { fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { DropdownSelect } from "../src/ui/DropdownSelect";
import { escapeReleaseTaken, useEscapeLayer } from "../src/ui/escapeLayers";

function Dialog({ name, onClose, children }: { name: string; onClose: () => void; children?: React.ReactNode }) {
  const root = useRef<HTMLDivElement>(null);
  useEscapeLayer(root, onClose);
  return (
    <div ref={root} role="dialog" aria-label={name}>
      {children}
    </div>
  );
}

function Picker() {
  const [value, setValue] = useState("a");
  const options = [
    { id: "a", label: "Automático" },
    { id: "b", label: "Rápido" },
  ];
  return <DropdownSelect value={value} options={options} onChange={setValue} title="Modelo" trigger={value} />;
}

const escape = (target: Element = document.body) => fireEvent.keyDown(target, { key: "Escape" });
const listOpen = () => screen.queryByRole("listbox") !== null;

describe("Escape closes the top-most layer only", () => {
  it("a list over a dialog closes first, whether the focus is in it or not", () => {
    const close = vi.fn();
    render(
      <Dialog name="Definições" onClose={close}>
        <Picker />
      </Dialog>,
    );
    const trigger = screen.getByRole("combobox", { name: "Modelo" });
    fireEvent.click(trigger);
    escape(trigger);
    expect([listOpen(), close.mock.calls.length]).toEqual([false, 0]);
    fireEvent.click(trigger);
    escape();
    expect([listOpen(), close.mock.calls.length]).toEqual([false, 0]);
    escape();
    expect(close).toHaveBeenCalledTimes(1);
  });

  it("a dialog over an open list closes first, and a window handler does not see the press", () => {
    const close = vi.fn();
    const windowKey = vi.fn();
    window.addEventListener("keydown", windowKey);
    const screenWith = (dialog: boolean) => (
      <>
        <Picker />
        {dialog && <Dialog name="Definições" onClose={close} />}
      </>
    );
    const view = render(screenWith(false));
    const trigger = screen.getByRole("combobox", { name: "Modelo" });
    fireEvent.click(trigger);
    view.rerender(screenWith(true));
    escape(trigger);
    expect([listOpen(), close.mock.calls.length]).toEqual([true, 1]);
    expect(windowKey).not.toHaveBeenCalled();
    window.removeEventListener("keydown", windowKey);
  });

  it("the release of a press that closed a layer is the layer's, once; a focus loss forgets it", () => {
    render(<Picker />);
    const trigger = screen.getByRole("combobox", { name: "Modelo" });
    fireEvent.click(trigger);
    escape(trigger);
    expect([escapeReleaseTaken(), escapeReleaseTaken()]).toEqual([true, false]);
    escape(trigger);
    expect(escapeReleaseTaken()).toBe(false);
    fireEvent.click(trigger);
    escape(trigger);
    fireEvent.blur(window);
    expect(escapeReleaseTaken()).toBe(false);
  });
});
