// What the browser tests share: the built page served on the loopback, and headless Chromium
// (SwiftShader's WebGL2) driven through puppeteer-core, with touch.
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, symlinkSync } from "node:fs";
import os from "node:os";
import { createRequire } from "node:module";
import path from "node:path";
import net from "node:net";

const require = createRequire(process.env.RANKS_WEB_NODE_MODULES + "/");
const puppeteer = require("puppeteer-core");

export const site = process.env.RANKS_WEB_SITE;

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

// The site on 127.0.0.1 for as long as the tests run, with the folder `scripts` beside it.
export async function serve(scripts) {
  const port = await freePort();
  const root = mkdtempSync(path.join(os.tmpdir(), "ranks-site-"));
  for (const file of readdirSync(site)) symlinkSync(path.join(site, file), path.join(root, file));
  if (scripts) symlinkSync(scripts, path.join(root, "scripts"));
  const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", root], {
    stdio: "ignore",
  });
  for (let i = 0; i < 100; ++i) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, "127.0.0.1", () => (socket.end(), resolve(true)));
      socket.on("error", () => resolve(false));
    });
    if (up) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  return {
    url: `http://127.0.0.1:${port}/`,
    stop: () => {
      server.kill();
      rmSync(root, { recursive: true, force: true });
    },
  };
}

export async function launch() {
  return puppeteer.launch({
    executablePath: process.env.RANKS_WEB_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--use-gl=swiftshader",
      "--enable-unsafe-swiftshader",
      "--ignore-gpu-blocklist",
      "--autoplay-policy=no-user-gesture-required",
      // Nothing but the page on the loopback: no update checks, no sign-in, no reports.
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-default-apps",
      "--metrics-recording-only",
    ],
  });
}

// A phone in landscape: touch, a pixel ratio of 2, 1280 x 720 CSS pixels like the game's layout.
export const phone = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };

// Opens `address` in a fresh page of `context`; the console goes to `lines`.
export async function open(context, address, lines, viewport = phone) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => lines.push(`pageerror ${error.message}`));
  await page.goto(address, { waitUntil: "load" });
  return page;
}

export async function waitFor(page, predicate, timeout, ...args) {
  await page.waitForFunction(predicate, { timeout, polling: 100 }, ...args);
}

export function pathOf(...parts) {
  return path.join(...parts);
}
