export type { Device as LinkDevice } from "../src/link/linkDevice";
