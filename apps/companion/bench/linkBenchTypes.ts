export type { Device as LinkDevice } from "../src/link/protocol/linkDevice";
