// Finding a page's controls as a user names them (role and accessible name) through WebDriver,
// and acting on them with real clicks and key presses.
import { waitFor } from "./desktop.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

// Runs in the page: the visible elements of a role whose accessible name is `name` (a text, or
// {includes} for part of it), inside the first element matching `within` when given.
const FIND = `
const [role, name, within] = arguments;
const SELECTORS = {
  button: 'button, [role=button]',
  textbox: 'textarea, input:not([type]), input[type=text], input[type=search]',
  region: 'section[aria-label], section[aria-labelledby], [role=region], [role=log], [role=dialog], nav[aria-label], aside[aria-label]',
  log: '[role=log]',
  alert: '[role=alert]',
};
const text = (el) => (el?.textContent ?? '').replace(/\\s+/g, ' ').trim();
const nameOf = (el) => {
  const label = el.getAttribute('aria-label');
  if (label) return label.trim();
  const by = el.getAttribute('aria-labelledby');
  if (by) return by.split(/\\s+/).map((id) => text(document.getElementById(id))).join(' ').trim();
  if (el.labels?.length) return [...el.labels].map(text).join(' ').trim();
  return text(el) || (el.getAttribute('title') ?? '').trim();
};
const matches = (value) => (typeof name === 'string' ? value === name : value.includes(name.includes));
const scope = within ? document.querySelector(within) : document;
if (!scope) return [];
return [...scope.querySelectorAll(SELECTORS[role] ?? role)].filter((el) => el.getClientRects().length > 0 && matches(nameOf(el)));
`;

export function pageOf(session) {
  const page = {
    // The elements found now (WebDriver references).
    all: (role, name, within = null) => session.execute(FIND, [role, name, within]),
    // Waits until one such element is there and gives it.
    async find(role, name, { within = null, timeout = 20000 } = {}) {
      const [found] = await waitFor(
        `${role} ${JSON.stringify(name)}`,
        async () => {
          const list = await page.all(role, name, within);
          return list.length ? list : null;
        },
        { timeout },
      );
      return found;
    },
    async click(role, name, options) {
      const element = await page.find(role, name, options);
      await session.request("POST", `/element/${element[ELEMENT]}/click`, {});
    },
    // Types into a field with real key presses.
    async type(role, name, keys, options) {
      const element = await page.find(role, name, options);
      await session.request("POST", `/element/${element[ELEMENT]}/click`, {});
      await session.request("POST", `/element/${element[ELEMENT]}/value`, { text: keys });
      return element;
    },
    // A value read from the element in the page, e.g. (el) => el.disabled.
    read: (element, expression) => session.execute(`const el = arguments[0]; return ${expression};`, [element]),
    bodyText: () => session.execute("return document.body.innerText"),
    async waitForText(wanted, options = {}) {
      return waitFor(`the text ${JSON.stringify(wanted)}`, async () => (await page.bodyText()).includes(wanted), {
        timeout: 20000,
        ...options,
      });
    },
  };
  return page;
}
