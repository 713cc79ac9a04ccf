// Service worker of the browser deployment: an offline shell and web push.
// Never registered inside the desktop app.
const SHELL_CACHE = "kalvo-shell-v2";
const PRECACHE = ["/", "/manifest.webmanifest", "/favicon.svg", "/icons/icon-192.png", "/icons/icon-512.png"];
const API_BASE = "__KALVO_API_BASE__";

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(SHELL_CACHE)
      .then((cache) => cache.addAll(PRECACHE))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) =>
        Promise.all(keys.filter((k) => k.startsWith("kalvo-shell-") && k !== SHELL_CACHE).map((k) => caches.delete(k))),
      )
      .then(() => self.clients.claim()),
  );
});

function sameOrigin(url) {
  return url.origin === self.location.origin;
}

// Pages: the network first, the cached shell when offline. Built files carry
// a content hash, so a cached copy is always the right one.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (!sameOrigin(url)) return;

  if (request.mode === "navigate") {
    event.respondWith(
      fetch(request)
        .then((response) => {
          if (response.ok) {
            const copy = response.clone();
            caches.open(SHELL_CACHE).then((cache) => cache.put("/", copy));
          }
          return response;
        })
        .catch(() => caches.match("/").then((cached) => cached || Response.error())),
    );
    return;
  }

  if (url.pathname.startsWith("/assets/") || url.pathname.startsWith("/brand/") || url.pathname.startsWith("/icons/")) {
    event.respondWith(
      caches.match(request).then(
        (cached) =>
          cached ||
          fetch(request).then((response) => {
            const type = response.headers.get("content-type") || "";
            if (response.ok && !type.includes("text/html")) {
              const copy = response.clone();
              caches.open(SHELL_CACHE).then((cache) => cache.put(request, copy));
            }
            return response;
          }),
      ),
    );
  }
});

function pushData(event) {
  try {
    return event.data ? event.data.json() : {};
  } catch {
    return { body: event.data ? event.data.text() : "" };
  }
}

self.addEventListener("push", (event) => {
  const data = pushData(event);
  const decide = typeof data.ticket === "string" && data.ticket !== "";
  const options = {
    body: data.body || "",
    icon: "/icons/icon-192.png",
    badge: "/icons/icon-192.png",
    tag: data.tag || data.approvalId || undefined,
    data: { botId: data.botId || null, ticket: decide ? data.ticket : null, url: "/" },
    actions: decide
      ? [
          { action: "approve", title: "Aprovar" },
          { action: "reject", title: "Recusar" },
        ]
      : [],
  };
  event.waitUntil(self.registration.showNotification(data.title || "Kalvo", options));
});

function apiBase() {
  return API_BASE.startsWith("__") ? self.location.origin : API_BASE;
}

// The approve and reject buttons post their one-decision ticket; the ticket
// alone authorises that single decision, so no sign-in token is needed here.
function decide(ticket, decision) {
  return fetch(`${apiBase()}/push/decision`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ ticket, decision }),
  }).catch(() => undefined);
}

async function openApp(botId) {
  const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  const client = windows.find((c) => sameOrigin(new URL(c.url)));
  if (client) {
    await client.focus();
    if (botId) client.postMessage({ type: "open-bot", botId });
    return;
  }
  await self.clients.openWindow(botId ? `/?bot=${encodeURIComponent(botId)}` : "/");
}

self.addEventListener("notificationclick", (event) => {
  const { botId, ticket } = event.notification.data || {};
  event.notification.close();
  if ((event.action === "approve" || event.action === "reject") && ticket) {
    event.waitUntil(decide(ticket, event.action));
    return;
  }
  event.waitUntil(openApp(botId));
});
