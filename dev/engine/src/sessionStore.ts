import { randomUUID } from "node:crypto";
import { mkdirSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { DEFAULT_MODE, DEFAULT_MODEL } from "./catalog.js";
import type { Update } from "./updates.js";

export type SessionRecord = {
  sessionId: string;
  cwd: string;
  title: string | null;
  /** Milliseconds since the epoch of the last change. */
  updatedAt: number;
  modelId: string;
  modeId: string;
  /** Set by "allow always": later edits of this session go ahead without asking. */
  allowEdits: boolean;
  turns: number;
  history: Update[];
};

/** Session ids name files, so only this shape is ever joined to a path. */
const SESSION_ID = /^[A-Za-z0-9-]{1,80}$/;
const SUFFIX = ".json";

/**
 * Sessions kept as one JSON file each. One live record per id, so that a turn
 * and a model change made meanwhile never save over each other.
 */
export class SessionStore {
  private readonly live = new Map<string, SessionRecord>();

  constructor(private readonly dir: string) {
    mkdirSync(dir, { recursive: true });
  }

  create(cwd: string): SessionRecord {
    const record: SessionRecord = {
      sessionId: randomUUID(),
      cwd,
      title: null,
      updatedAt: Date.now(),
      modelId: DEFAULT_MODEL,
      modeId: DEFAULT_MODE,
      allowEdits: false,
      turns: 0,
      history: [],
    };
    this.live.set(record.sessionId, record);
    this.save(record);
    return record;
  }

  get(sessionId: string): SessionRecord | null {
    if (!SESSION_ID.test(sessionId)) return null;
    const known = this.live.get(sessionId);
    if (known) return known;
    const record = this.read(sessionId);
    if (record) this.live.set(sessionId, record);
    return record;
  }

  /** Every readable session, newest first. */
  list(): SessionRecord[] {
    return readdirSync(this.dir)
      .filter((name) => name.endsWith(SUFFIX))
      .map((name) => this.get(name.slice(0, -SUFFIX.length)))
      .filter((record): record is SessionRecord => record !== null)
      .sort((a, b) => b.updatedAt - a.updatedAt);
  }

  /**
   * Writes the record whole through a temporary file, so a killed engine leaves no half file.
   * A removed session is never written again.
   */
  save(record: SessionRecord): void {
    if (this.live.get(record.sessionId) !== record) return;
    record.updatedAt = Date.now();
    const file = this.file(record.sessionId);
    writeFileSync(`${file}.tmp`, JSON.stringify(record));
    renameSync(`${file}.tmp`, file);
  }

  remove(sessionId: string): void {
    if (!this.get(sessionId)) return;
    this.live.delete(sessionId);
    rmSync(this.file(sessionId), { force: true });
  }

  private read(sessionId: string): SessionRecord | null {
    try {
      return JSON.parse(readFileSync(this.file(sessionId), "utf8")) as SessionRecord;
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code !== "ENOENT") {
        process.stderr.write(`kalvo: sessão ${sessionId} ilegível: ${(err as Error).message}\n`);
      }
      return null;
    }
  }

  private file(sessionId: string): string {
    return join(this.dir, sessionId + SUFFIX);
  }
}
