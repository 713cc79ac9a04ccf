// Renders the PNG app icons from the brand mark with headless Chromium, then
// quantises them with pngquant (Debian package) so they stay small.
// Run by hand after a change of the mark: node tools/render-icons.mjs
import { execFileSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { chromium } from "playwright-core";
import { launchOptions } from "../e2e/browser.mjs";

const mark = await readFile(new URL("../public/brand/isotipo.svg", import.meta.url), "utf8");
const markUrl = `data:image/svg+xml;base64,${Buffer.from(mark).toString("base64")}`;

// Full-bleed square (maskable: the mark stays inside the central safe zone).
const page = (size) => `<!doctype html><html><body style="margin:0">
<div style="width:${size}px;height:${size}px;display:flex;align-items:center;justify-content:center;
background:radial-gradient(circle at 50% 30%, #1d1a38 0%, #0a0a12 58%, #050507 100%)">
<img src="${markUrl}" style="width:${Math.round(size * 0.5)}px;height:${Math.round(size * 0.5)}px;filter:drop-shadow(0 ${size / 40}px ${size / 16}px rgba(122,108,255,.45))">
</div></body></html>`;

const browser = await chromium.launch(launchOptions());
try {
  for (const [name, size] of [
    ["icon-192.png", 192],
    ["icon-512.png", 512],
    ["apple-touch-icon.png", 180],
  ]) {
    const tab = await browser.newPage({ viewport: { width: size, height: size } });
    await tab.setContent(page(size));
    const path = new URL(`../public/icons/${name}`, import.meta.url).pathname;
    await tab.screenshot({ path });
    await tab.close();
    execFileSync("pngquant", ["--quality", "80-95", "--speed", "1", "--force", "--output", path, path]);
    console.log(`public/icons/${name} ${size}x${size}`);
  }
} finally {
  await browser.close();
}
