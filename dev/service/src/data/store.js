import { HttpError } from '../http/send.js';
import { randomToken } from '../secrets.js';
import { seedModels, seedUsage } from './seedCatalog.js';
import { seedApprovals, seedTasks, seedSignals, seedHandoffs, seedMemory } from './seedOperations.js';
import { seedAccount, seedBots, seedActivity, seedMessages, SEED_FILES } from './seedTeam.js';

export const nowSeconds = () => Math.floor(Date.now() / 1000);

/** The service's whole in-memory state, seeded afresh by `reset`. */
export function createStore({ demoPassword }) {
  const store = {
    reset() {
      const now = nowSeconds();
      const { user, tenant } = seedAccount();
      Object.assign(store, {
        user,
        tenant,
        password: demoPassword,
        sessions: new Map(),
        resetTokens: new Map(),
        outbox: [],
        bots: seedBots(),
        activity: seedActivity(now),
        messages: seedMessages(now),
        files: new Map(SEED_FILES.map((f) => [f.id, fileRecord(f.id, f.name, f.mime, Buffer.from(f.content))])),
        approvals: seedApprovals(now),
        pushTickets: new Map(),
        tasks: seedTasks(now),
        signals: seedSignals(now),
        handoffs: seedHandoffs(now),
        memory: seedMemory(now),
        models: seedModels(),
        usage: seedUsage(),
        // user code → a pending or approved sign-in of `kalvo login` (routes/device.js)
        deviceCodes: new Map(),
        counter: 0,
      });
    },

    nextId(prefix) {
      store.counter += 1;
      return `${prefix}_${store.counter}`;
    },

    bot(id) {
      const bot = store.bots.find((b) => b.id === id);
      if (!bot) throw new HttpError(404, 'Este Zel não existe.');
      return bot;
    },

    /** The agent list as the client reads it, with each one's last message. */
    botList() {
      return store.bots.map((bot) => {
        const last = store.messages.findLast((m) => m.bot_id === bot.id);
        return {
          ...bot,
          last_message: last ? last.content : '',
          last_message_at: last ? last.created_at : null,
          last_role: last ? last.role : null,
          background: store.activity[bot.id].background,
        };
      });
    },

    messagesOf(botId, limit) {
      return store.messages.filter((m) => m.bot_id === botId).slice(-limit);
    },

    addMessage(botId, role, content, { steps = [], attachments = [], reasoning = null } = {}) {
      const message = {
        id: store.nextId('m'),
        bot_id: botId,
        role,
        content,
        created_at: nowSeconds(),
        steps: JSON.stringify(steps),
        attachments: JSON.stringify(attachments),
        reasoning,
      };
      store.messages.push(message);
      return message;
    },

    addFile(name, mime, bytes) {
      const file = fileRecord(store.nextId('f'), name, mime, bytes);
      store.files.set(file.id, file);
      return file;
    },

    pendingApprovals() {
      return store.approvals.filter((a) => a.status === 'pending');
    },

    /** A new approval, or a question when `question` is given; returns it with its push ticket. */
    createApproval({ bot_id = 'b_chefe', title, question }) {
      const bot = store.bot(bot_id);
      const approval = {
        id: store.nextId('ap'),
        status: 'pending',
        entity_type: question ? 'question' : 'action',
        entity_id: null,
        action: question ? 'ask_user' : 'run_action',
        reason: title || (question ? `${bot.name} tem uma pergunta` : 'Pede autorização para avançar'),
        payload: JSON.stringify(question ? { question, options: [], multiple: false, allow_free: true } : {}),
        requested_by: bot.id,
        requested_by_name: bot.name,
        created_at: nowSeconds(),
        decided_at: null,
      };
      store.approvals.unshift(approval);
      const pushTicket = randomToken();
      store.pushTickets.set(pushTicket, approval.id);
      return { approval, pushTicket };
    },

    decideApproval(id, decision) {
      if (decision !== 'approve' && decision !== 'reject') throw new HttpError(400, 'A decisão tem de ser "approve" ou "reject".');
      const approval = store.approvals.find((a) => a.id === id);
      if (!approval) throw new HttpError(404, 'Este pedido já não existe.');
      if (approval.status !== 'pending') throw new HttpError(409, 'Este pedido já foi decidido.');
      approval.status = decision === 'approve' ? 'approved' : 'rejected';
      approval.decided_at = nowSeconds();
      return approval;
    },
  };
  store.reset();
  return store;
}

function fileRecord(id, name, mime, bytes) {
  return { id, name, mime, size: bytes.length, bytes };
}

/** The public part of a stored file. */
export const attachmentOf = ({ id, name, mime, size }) => ({ id, name, mime, size });
