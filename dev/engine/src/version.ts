/** The version the stand-in reports to `--version` and to `initialize`. */
export const ENGINE_VERSION = "0.4.2-standin";
