import { readSettings } from './settings.js';
import { startService } from './service.js';

const service = await startService(readSettings());
console.log(`kalvo-service: listening on ${service.apiUrl} (web ${service.webUrl})`);

let stopping = false;
const stop = async () => {
  if (stopping) return;
  stopping = true;
  await service.close();
  process.exit(0);
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
