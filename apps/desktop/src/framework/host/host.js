// The page API of the app's own pages: invoke commands, listen to events, and the page
// scripts of the facilities (link opener, notifications, start at login, shortcut).
(() => {
  "use strict";
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kalvo;
  if (!channel || window.__KALVO__) return;

  const toBase64 = (bytes) => {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };

  // Every call is answered with {"ok": value} or {"err": "text"}; rejections are plain text.
  const invoke = async (cmd, args) => {
    const message = { cmd: String(cmd) };
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      const view =
        args instanceof ArrayBuffer ? new Uint8Array(args) : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
      message.bytes = toBase64(view);
    } else {
      message.args = args === undefined ? {} : args;
    }
    let text;
    try {
      text = await channel.postMessage(message);
    } catch (error) {
      throw String(error && error.message !== undefined ? error.message : error);
    }
    if (typeof text !== "string") throw "sem resposta do Kalvo";
    const answer = JSON.parse(text);
    if (Object.prototype.hasOwnProperty.call(answer, "err")) throw answer.err;
    return answer.ok;
  };

  // One shell subscription per event, shared by every callback of the page.
  const listeners = new Map();
  const listen = async (event, callback) => {
    event = String(event);
    let entry = listeners.get(event);
    if (!entry) {
      entry = { callbacks: new Set(), ready: invoke("event|listen", { event }) };
      listeners.set(event, entry);
      entry.ready.catch(() => {
        if (listeners.get(event) === entry) listeners.delete(event);
      });
    }
    entry.callbacks.add(callback);
    try {
      await entry.ready;
    } catch (error) {
      entry.callbacks.delete(callback);
      throw error;
    }
    let stopped = false;
    return () => {
      if (stopped) return;
      stopped = true;
      entry.callbacks.delete(callback);
      if (entry.callbacks.size === 0 && listeners.get(event) === entry) {
        listeners.delete(event);
        invoke("event|unlisten", { event }).catch(() => {});
      }
    };
  };

  const deliver = (batch) => {
    for (const [event, payload] of batch) {
      const entry = listeners.get(event);
      if (!entry) continue;
      for (const callback of [...entry.callbacks]) {
        try {
          callback({ event, payload });
        } catch (error) {
          console.error(error);
        }
      }
    }
  };

  const host = Object.freeze({
    invoke,
    listen,
    autostart: Object.freeze({
      enable: () => invoke("autostart|enable"),
      disable: () => invoke("autostart|disable"),
      isEnabled: () => invoke("autostart|is_enabled"),
    }),
    globalShortcut: Object.freeze({
      register: (shortcut) => invoke("global-shortcut|register", { shortcut }),
      unregister: (shortcut) => invoke("global-shortcut|unregister", { shortcut }),
    }),
  });
  Object.defineProperty(window, "__KALVO__", { value: host, enumerable: false });
  Object.defineProperty(window, "__KALVO_DELIVER__", { value: deliver, enumerable: false });

  // Link opener: new-context links with a web, mail or telephone address go to the system.
  window.addEventListener("click", (event) => {
    if (event.button !== 0 || event.metaKey || event.altKey || event.defaultPrevented) return;
    const anchor = event.composedPath().find((node) => node instanceof HTMLAnchorElement || node instanceof SVGAElement);
    if (!anchor) return;
    const href = anchor instanceof SVGAElement ? anchor.href.baseVal : anchor.href;
    if (!href) return;
    const target = anchor.getAttribute("target");
    if (target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(href, location.href);
    } catch {
      return;
    }
    if (!["http:", "https:", "mailto:", "tel:"].includes(url.protocol)) return;
    event.preventDefault();
    invoke("opener|open_url", { url: url.href }).catch(() => {});
  });

  // Drag regions move the window; a double click toggles maximisation.
  window.addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    const target = event.target instanceof Element ? event.target : null;
    const region = target && target.closest("[data-kalvo-drag-region]");
    if (!region) return;
    // Controls inside a drag region keep their own clicks.
    const control = target.closest("button, a, input, textarea, select, [contenteditable]");
    if (control && region.contains(control)) return;
    invoke(event.detail === 2 ? "window|toggle_maximize" : "window|start_dragging").catch(() => {});
  });

  // Notifications: the page's Notification posts through the notification facility.
  class KalvoNotification extends EventTarget {
    constructor(title, options = {}) {
      super();
      this.title = String(title);
      this.body = options.body === undefined ? "" : String(options.body);
      invoke("notification|notify", { title: this.title, body: this.body }).catch(() => {});
    }
    close() {}
    static get permission() {
      return "granted";
    }
    static requestPermission(callback) {
      if (typeof callback === "function") callback("granted");
      return Promise.resolve("granted");
    }
  }
  Object.defineProperty(window, "Notification", { value: KalvoNotification, configurable: true, writable: true });
})();
