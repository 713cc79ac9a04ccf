import { beforeAll, beforeEach, describe, expect, it } from "vitest";
import { hardenDesktop } from "../src/desktop/hardening";
import { FakeHost } from "./fakeHost";

// hardenDesktop attaches document listeners for the page's life, so this
// file installs one host and hardens once.
const host = new FakeHost();

beforeAll(() => {
  window.__KALVO__ = host;
  hardenDesktop();
});
beforeEach(() => {
  window.__KALVO__ = host;
});

const fire = (target: EventTarget, event: Event) => {
  target.dispatchEvent(event);
  return event.defaultPrevented;
};

describe("hardenDesktop", () => {
  it("marks the root element", () => {
    expect(document.documentElement.classList.contains("desktop")).toBe(true);
  });

  it("the context menu shows only in editable fields", () => {
    document.body.innerHTML = `<p id="bubble">olá</p><input id="field"><div contenteditable="true"><b id="rich">x</b></div>`;
    const menu = () => new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    expect(fire(document.getElementById("bubble")!, menu())).toBe(true);
    expect(fire(document.getElementById("field")!, menu())).toBe(false);
    expect(fire(document.getElementById("rich")!, menu())).toBe(false);
  });

  it("blocked shortcuts lose their default but still reach the page's handlers", () => {
    const heard: string[] = [];
    const listener = (e: KeyboardEvent) => heard.push(e.key);
    document.addEventListener("keydown", listener);
    const key = (k: string, init: KeyboardEventInit = {}) =>
      new KeyboardEvent("keydown", { key: k, bubbles: true, cancelable: true, ...init });
    expect(fire(document.body, key("r", { ctrlKey: true }))).toBe(true);
    expect(fire(document.body, key("F5"))).toBe(true);
    expect(fire(document.body, key("c", { ctrlKey: true }))).toBe(false);
    expect(fire(document.body, key("k", { metaKey: true }))).toBe(false);
    expect(heard).toEqual(["r", "F5", "c", "k"]);
    document.removeEventListener("keydown", listener);
  });

  it("pinch zoom and Control+wheel are prevented, a plain wheel is not", () => {
    expect(fire(document.body, new WheelEvent("wheel", { ctrlKey: true, bubbles: true, cancelable: true }))).toBe(true);
    expect(fire(document.body, new WheelEvent("wheel", { bubbles: true, cancelable: true }))).toBe(false);
    expect(fire(document.body, new Event("gesturestart", { bubbles: true, cancelable: true }))).toBe(true);
  });

  it("images and links cannot be dragged out; files dropped anywhere do nothing", () => {
    document.body.innerHTML = `<a id="link" href="/x"><span id="inner">x</span></a><img id="img"><p id="text">t</p>`;
    const drag = () => new Event("dragstart", { bubbles: true, cancelable: true });
    expect(fire(document.getElementById("inner")!, drag())).toBe(true);
    expect(fire(document.getElementById("img")!, drag())).toBe(true);
    expect(fire(document.getElementById("text")!, drag())).toBe(false);
    expect(fire(document.body, new Event("drop", { bubbles: true, cancelable: true }))).toBe(true);
    expect(fire(document.body, new Event("dragover", { bubbles: true, cancelable: true }))).toBe(true);
  });

  it("an external link goes to the opener; a same-origin link is followed", () => {
    document.body.innerHTML = `<a id="out" href="https://exemplo.pt/doc"><i id="icon">→</i></a><a id="in" href="/planos">planos</a>`;
    host.calls = [];
    const click = () => new MouseEvent("click", { bubbles: true, cancelable: true });
    expect(fire(document.getElementById("icon")!, click())).toBe(true);
    expect(host.calls).toEqual([{ cmd: "opener|open_url", args: { url: "https://exemplo.pt/doc" } }]);
    host.calls = [];
    const inside = click();
    document.getElementById("in")!.addEventListener("click", (e) => e.preventDefault(), { once: true });
    document.getElementById("in")!.dispatchEvent(inside);
    expect(host.calls).toEqual([]);
  });
});
