import { readSettings } from './settings.js';
import { startService } from './service.js';

let service;
try {
  service = await startService(readSettings());
} catch (err) {
  console.error(`kalvo-service: ${err.message}`);
  process.exit(1);
}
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
