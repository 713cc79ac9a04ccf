import type { ChildProcess } from "node:child_process";
export declare const API: string;
export declare const WEB: string;
export declare function startStandIn(dist: string): Promise<ChildProcess>;
