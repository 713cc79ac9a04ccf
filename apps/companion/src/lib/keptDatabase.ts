// One IndexedDB connection kept for the page: opening a database costs more
// than reading from it, and the caches are read on a click. It never fails:
// every problem on the way reads as null. A connection that the browser or
// another page's upgrade closes is let go, and the next request opens a new one.

const pageIdb = () => (typeof indexedDB === "undefined" ? undefined : indexedDB);

export class KeptDatabase {
  private current: IDBDatabase | null = null;
  private opening: Promise<IDBDatabase | null> | null = null;

  constructor(
    private readonly name: string,
    // makes the stores of a new database (version 1)
    private readonly upgrade: (db: IDBDatabase) => void,
    private readonly idb: () => IDBFactory | undefined = pageIdb,
  ) {}

  // Runs one request in its own transaction and settles with its result, or
  // null on any failure. A connection found closed is replaced once, so the
  // request is not lost with it.
  async run<T>(store: string, mode: IDBTransactionMode, make: (store: IDBObjectStore) => IDBRequest): Promise<T | null> {
    for (let attempt = 0; attempt < 2; attempt++) {
      const db = await this.connection();
      if (!db) return null;
      let req: IDBRequest;
      try {
        req = make(db.transaction(store, mode).objectStore(store));
      } catch {
        this.forget(db);
        continue;
      }
      return new Promise<T | null>((resolve) => {
        req.onsuccess = () => resolve(req.result as T);
        req.onerror = (event) => {
          event.preventDefault();
          resolve(null);
        };
      });
    }
    return null;
  }

  // Closes the kept connection and deletes the database, once other pages
  // have let theirs go; a failure is dropped.
  async remove(): Promise<void> {
    const db = this.current ?? (await this.opening);
    this.current = null;
    db?.close();
    await new Promise<void>((resolve) => {
      try {
        const req = this.idb()?.deleteDatabase(this.name);
        if (!req) return resolve();
        req.onsuccess = req.onerror = () => resolve();
      } catch {
        resolve();
      }
    });
  }

  private connection(): Promise<IDBDatabase | null> {
    if (this.current) return Promise.resolve(this.current);
    // an open that failed is tried again by the next request
    this.opening ??= this.open().then((db) => {
      this.opening = null;
      this.current = db;
      return db;
    });
    return this.opening;
  }

  private forget(db: IDBDatabase): void {
    db.close();
    if (this.current === db) this.current = null;
  }

  private open(): Promise<IDBDatabase | null> {
    return new Promise((resolve) => {
      let req: IDBOpenDBRequest;
      try {
        const idb = this.idb();
        if (!idb) return resolve(null);
        req = idb.open(this.name, 1);
      } catch {
        return resolve(null);
      }
      req.onupgradeneeded = () => this.upgrade(req.result);
      let blocked = false;
      req.onsuccess = () => {
        const db = req.result;
        // an open that was blocked and went through later is not kept
        if (blocked) return db.close();
        db.onversionchange = () => this.forget(db);
        db.onclose = () => this.forget(db);
        resolve(db);
      };
      req.onerror = () => resolve(null);
      req.onblocked = () => {
        blocked = true;
        resolve(null);
      };
    });
  }
}
