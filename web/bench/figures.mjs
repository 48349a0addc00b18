// Figures of the web build in headless Chromium (SwiftShader): load times, frame rates in camp
// and in a 15-against-15 battle, and what a save flush costs. Prints one JSON object.
//   RANKS_WEB_SITE=... RANKS_WEB_NODE_MODULES=... node web/bench/figures.mjs
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, open, phone } from "../tests/harness.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const seconds = Number(process.env.RANKS_FIGURE_SECONDS || 10);

// An army level of fifteen level-1 soldiers, against a grid of fifteen.
const files = mkdtempSync(path.join(os.tmpdir(), "ranks-figures-"));
const army = JSON.parse(readFileSync(path.join(root, "assets/army.json"), "utf8"));
army.levels[0] = { ...army.levels[0], soldiers: Array(15).fill(1) };
writeFileSync(path.join(files, "army-15.json"), JSON.stringify(army));
const grid15 = Array.from({ length: 15 }, (_, i) => `set=i.unitType${i}=UnitType:1`).join("&");

const server = await serve(files);
const browser = await launch();
const wait = (ms) => new Promise((r) => setTimeout(r, ms));

async function visit(query) {
  const context = await browser.createBrowserContext();
  const lines = [];
  const page = await open(context, server.url + query, lines, phone);
  return { context, page, lines };
}
async function until(v, text) {
  while (!v.lines.some((l) => l.includes(text))) await wait(50);
}
// Frames the page drew over `seconds` real seconds: rate and mean frame time.
async function frameRate(v) {
  const start = await v.page.evaluate(() => [RanksPage.timings.frames, performance.now()]);
  await wait(seconds * 1000);
  const end = await v.page.evaluate(() => [RanksPage.timings.frames, performance.now()]);
  const frames = end[0] - start[0], ms = end[1] - start[1];
  return { fps: +(frames / (ms / 1000)).toFixed(1), frameMs: +(ms / frames).toFixed(1) };
}

const figures = {};
{
  const v = await visit("?trace=1&seed=5");
  await until(v, "scene 1");
  const t = await v.page.evaluate(() => RanksPage.timings);
  figures.firstVisit = { firstFrameMs: Math.round(t.firstFrame), tutorialMs: Math.round(t.scene1), savesLoadedMs: t.savesLoaded };
  await v.context.close();
}
{
  const v = await visit("?trace=1&seed=5&set=isFirtLoad=bool:true&set=ammountMoney=int:100000");
  await until(v, "scene 2");
  const t = await v.page.evaluate(() => RanksPage.timings);
  figures.toCamp = { firstFrameMs: Math.round(t.firstFrame), campMs: Math.round(t.scene2) };
  await wait(2000);
  figures.camp = await frameRate(v);
  // Purchases: each commits one save group and flushes it.
  for (let i = 0; i < 8; ++i) {
    const at = await v.page.evaluate(() => RanksPage.where("BuyButton"));
    await v.page.touchscreen.tap(at.x, at.y);
    await wait(400);
  }
  await wait(1000);
  const flushes = await v.page.evaluate(() => RanksPage.flushes);
  const sorted = [...flushes].sort((a, b) => a - b);
  figures.flush = {
    count: flushes.length,
    medianMs: +sorted[Math.floor(sorted.length / 2)].toFixed(1),
    maxMs: +sorted[sorted.length - 1].toFixed(1),
    fileBytes: await v.page.evaluate(() => Object.values(Module.FS.lookupPath(RanksPage.saveFolder).node.contents).map((n) => `${n.name} ${n.usedBytes}`)),
  };
  await v.context.close();
}
{
  const v = await visit(`?trace=1&seed=5&scene=3&army=scripts/army-15.json&${grid15}`);
  await until(v, "event OnBattleStart");
  const soldiers = await v.page.evaluate(() => 0);
  figures.battle15v15 = await frameRate(v);
  figures.battle15v15.over = v.lines.some((l) => l.includes("event OnBattleWin") || l.includes("event OnBattleLose"));
  await v.context.close();
}
await browser.close();
server.stop();
console.log(JSON.stringify(figures, null, 1));
