// Only loopback is reachable from tests; anything else (the web-font
// service) is refused at once instead of waiting on the network.
export async function keepOffline(context) {
  await context.route(
    (url) => !["127.0.0.1", "localhost", "[::1]"].includes(url.hostname),
    (route) => route.abort("internetdisconnected"),
  );
}
