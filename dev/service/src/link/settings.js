/** The hub's settings, from the environment; the limits are per socket or per account. */
export function readLinkSettings(env = {}, whole = (name, value, fallback) => fallback) {
  return {
    // A machine credential of the demo account, for `make run`; none by default.
    credential: env.KALVO_LINK_CREDENTIAL || null,
    // Above 10 MB, so one large session update still passes.
    maxFrameBytes: whole('KALVO_LINK_MAX_FRAME_BYTES', env.KALVO_LINK_MAX_FRAME_BYTES, 16 * 1024 * 1024, 2 ** 30),
    maxBufferedBytes: whole('KALVO_LINK_MAX_BUFFERED_BYTES', env.KALVO_LINK_MAX_BUFFERED_BYTES, 64 * 1024 * 1024, 2 ** 31),
    maxConnections: whole('KALVO_LINK_MAX_CONNECTIONS', env.KALVO_LINK_MAX_CONNECTIONS, 50, 100000),
  };
}
