import { EventEmitter } from 'node:events';
import { attachmentOf } from '../data/store.js';
import { idle } from '../data/seedTeam.js';
import { replyScript } from './replyScript.js';

/** Micro-units a finished run adds to the day's spending. */
const RUN_COST_MICROS = 4200;

/**
 * Plays scripted runs. Each run keeps every event it sent, so a client can resume after
 * any sequence number; a run plays on whether or not anyone is reading it.
 */
export function createRuns({ store, broadcast, delayMs }) {
  const runs = new Map();
  const timers = new Set();

  function later(fn) {
    const timer = setTimeout(() => {
      timers.delete(timer);
      fn();
    }, delayMs);
    timers.add(timer);
  }

  function botPatch(botId, extra = {}) {
    const bot = store.botList().find((b) => b.id === botId);
    broadcast({ type: 'bot', patch: { ...bot, ...extra } });
  }

  function start(botId, userMessage, options = {}) {
    const script = replyScript(botId, userMessage, options);
    const run = {
      id: store.nextId('run'),
      botId,
      events: [],
      done: false,
      queue: [],
      activity: 'thinking',
      live: { steps: [], startedAt: Date.now(), running: true, queue: [] },
      emitter: new EventEmitter(),
    };
    run.emitter.setMaxListeners(0);
    runs.set(run.id, run);
    store.usage.budget.inFlight += 1;
    botPatch(botId, { activity: 'thinking' });

    const append = (name, data) => {
      const event = { seq: run.events.length + 1, name, data };
      run.events.push(event);
      run.emitter.emit('event', event);
    };

    const fill = {
      run: () => ({ run_id: run.id }),
      user: () => ({ message: userMessage }),
      file: () => {
        const file = store.addFile(script.file.name, script.file.mime, Buffer.from(script.file.content));
        run.attachment = attachmentOf(file);
        return { attachment: run.attachment };
      },
      done: () => {
        const message = store.addMessage(botId, 'assistant', script.text, {
          steps: script.steps,
          attachments: [run.attachment],
          reasoning: script.reasoning,
        });
        store.usage.budget.spentDayMicros += RUN_COST_MICROS;
        return { message };
      },
    };

    const observe = ({ name, data }) => {
      if (name === 'delta') run.activity = 'working';
      if (name === 'step' && data.step.status === 'running') run.live.steps.push({ name: data.step.name, done: false, isError: false });
      if (name === 'step' && data.step.status === 'done') run.live.steps.at(-1).done = true;
    };

    const finish = () => {
      run.done = true;
      run.live.running = false;
      store.usage.budget.inFlight -= 1;
      run.emitter.emit('end');
      store.activity[botId] = { ...idle(), background: store.activity[botId].background };
      const last = run.events.at(-1);
      if (last.name === 'done') broadcast({ type: 'message', patch: { message: last.data.message } });
      botPatch(botId, { activity: null });
      // Messages sent while the agent was busy get one reply of their own.
      if (run.queue.length) start(botId, run.queue.at(-1));
    };

    let index = 0;
    const step = () => {
      const beat = script.beats[index++];
      const data = beat.data ?? fill[beat.name]();
      observe({ name: beat.name, data });
      append(beat.name, data);
      if (index < script.beats.length) later(step);
      else finish();
    };
    later(step);
    return run;
  }

  return {
    start,
    get: (id) => runs.get(id),
    activeFor: (botId) => [...runs.values()].find((r) => r.botId === botId && !r.done),
    /** Stops every pending beat; used when the service shuts down or resets. */
    stopAll() {
      for (const timer of timers) clearTimeout(timer);
      timers.clear();
      for (const run of runs.values()) if (!run.done) run.emitter.emit('end');
      runs.clear();
    },
  };
}
