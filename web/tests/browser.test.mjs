// The web build in headless Chromium, played by touch as on a phone: node --test web/tests/
// (run by ./test after web/build). Needs RANKS_WEB_SITE, RANKS_WEB_NODE_MODULES and, for the
// trace comparison, RANKS_NATIVE (the desktop build's `ranks`).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, open, phone } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const scripts = path.join(here, "scripts");
// SwiftShader draws a few frames a second on a busy machine: generous limits, in real seconds.
const slow = 120000;

let server, browser;
before(async () => {
  server = await serve(scripts);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

// One visitor: a browser profile of its own, so IndexedDB starts empty.
async function visit(query, viewport = phone) {
  const context = await browser.createBrowserContext();
  const lines = [];
  const page = await open(context, server.url + query, lines, viewport);
  const touch = await page.createCDPSession();
  return { context, page, lines, touch };
}

function traceHas(lines, text) {
  return lines.some((line) => line.includes(text));
}

async function until(v, text, timeout = slow) {
  const started = Date.now();
  while (!traceHas(v.lines, text)) {
    if (Date.now() - started > timeout) assert.fail(`no "${text}" in ${timeout} ms; the page said:\n${v.lines.slice(-30).join("\n")}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function where(v, name) {
  const started = Date.now();
  for (;;) {
    const point = await v.page.evaluate((n) => RanksPage.where(n), name);
    if (point) return point;
    if (Date.now() - started > slow) assert.fail(`${name} never came on screen`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Fingers on the glass: for touchStart and touchMove, `points` is every finger down ({id, x, y});
// for touchEnd, the fingers that lift (none: all of them).
async function fingers(v, type, points) {
  await v.touch.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function tap(v, name) {
  const at = await where(v, name);
  await fingers(v, "touchStart", [{ id: 1, ...at }]);
  await new Promise((r) => setTimeout(r, 150));
  await fingers(v, "touchEnd", []);
}

async function drag(v, from, to, steps = 12) {
  await fingers(v, "touchStart", [{ id: 1, ...from }]);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await fingers(v, "touchMove", [{ id: 1, x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
    await new Promise((r) => setTimeout(r, 60));
  }
  await fingers(v, "touchEnd", []);
}

const save = (v) => v.page.evaluate(() => RanksPage.save());
const soldiersOf = (entries) =>
  Object.fromEntries(Object.entries(entries).filter(([k, value]) => k.startsWith("i.unitType") && value !== "UnitType 0"));

test("the page loads, fills a landscape screen at the device's pixel ratio and draws", async () => {
  const v = await visit("", { ...phone, deviceScaleFactor: 2 });
  await v.page.waitForFunction(() => RanksPage.timings.frames > 3, { timeout: slow });
  const shown = await v.page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { width: c.width, height: c.height, css: [innerWidth, innerHeight], turn: getComputedStyle(document.getElementById("turn")).display };
  });
  assert.deepEqual([shown.width, shown.height], [shown.css[0] * 2, shown.css[1] * 2]);
  assert.equal(shown.turn, "none");
  assert.ok(!v.lines.some((l) => l.startsWith("pageerror")), v.lines.join("\n"));
  await v.context.close();

  // Upright, a phone is asked to turn.
  const upright = await visit("", { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  assert.equal(await upright.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "flex");
  await upright.context.close();
});

test("on a desktop browser the mouse buys a soldier", async () => {
  const v = await visit("?trace=1&seed=5&set=isFirtLoad=bool:true", { width: 1280, height: 720 });
  await until(v, "scene 2");
  const buy = await where(v, "BuyButton");
  await v.page.mouse.click(buy.x, buy.y, { delay: 150 });
  await until(v, "save indexPrice int 1");
  await v.context.close();
});

test("a first visit boots into the tutorial, and three fingers at once pass its first lessons", async () => {
  const v = await visit("?trace=1&seed=7");
  await until(v, "panel partsTutorial[0] on");
  // Finger 1 on the move stick, pushed up, and held.
  const move = await where(v, "MoveJoystick");
  await fingers(v, "touchStart", [{ id: 1, ...move }]);
  const pushed = { id: 1, x: move.x, y: move.y - 60 };
  await fingers(v, "touchMove", [pushed]);
  await until(v, "panel partsTutorial[0] off");
  // Finger 2 on the camera stick while finger 1 still holds the move stick.
  await until(v, "panel partsTutorial[1] on");
  const cam = await where(v, "CamJoystick");
  await fingers(v, "touchStart", [pushed, { id: 2, ...cam }]);
  const turned = { id: 2, x: cam.x + 60, y: cam.y };
  await fingers(v, "touchMove", [pushed, turned]);
  await until(v, "panel partsTutorial[1] off");
  // Finger 3 on the sword while both sticks are held.
  await until(v, "panel partsTutorial[2] on");
  const sword = { id: 3, ...(await where(v, "AttackButton")) };
  await fingers(v, "touchStart", [pushed, turned, sword]);
  await new Promise((r) => setTimeout(r, 300));
  await fingers(v, "touchEnd", [sword]);
  await until(v, "panel partsTutorial[2] off");
  await fingers(v, "touchEnd", []);
  assert.ok(traceHas(v.lines, "save isFirtLoad bool true"));
  await v.context.close();
});

test("camp takes a purchase and a merge by touch, a battle is fought and claimed, and a reload keeps it all", async () => {
  const v = await visit("?trace=1&seed=5&set=isFirtLoad=bool:true&set=ammountMoney=int:1000");
  await until(v, "scene 2");
  await tap(v, "BuyButton");
  await until(v, "save indexPrice int 1");
  await tap(v, "BuyButton");
  await until(v, "save indexPrice int 2");
  const bought = Object.keys(soldiersOf(await save(v))).map((k) => k.slice("i.unitType".length));
  assert.equal(bought.length, 2, JSON.stringify(await save(v)));

  await drag(v, await where(v, `cell:${bought[0]}`), await where(v, `cell:${bought[1]}`));
  await until(v, `save i.unitType${bought[1]} UnitType 2`);
  assert.deepEqual(soldiersOf(await save(v)), { [`i.unitType${bought[1]}`]: "UnitType 2" });

  await tap(v, "BattleButton");
  await until(v, "scene 3");
  await until(v, "event OnBattle", slow * 2); // won or lost, the battle ends on its panel
  await tap(v, "ClaimButton");
  await until(v, "save ammountCrystall");
  await until(v, "scene 2");
  const before = await save(v);
  const flushes = await v.page.evaluate(() => RanksPage.flushes.length);
  assert.ok(flushes >= 4, `${flushes} flushes`);

  // The player comes back to the game's address: no values set this time.
  v.lines.length = 0;
  await v.page.goto(server.url + "?trace=1", { waitUntil: "load" });
  await v.page.waitForFunction(() => window.Module && Module.calledRun, { timeout: slow });
  await until(v, "scene 2"); // not the tutorial again
  const after = await save(v);
  for (const key of ["ammountMoney", "ammountCrystall", "numberArmyLevel"])
    assert.equal(after[key], before[key], key);
  assert.deepEqual(soldiersOf(after), soldiersOf(before));
  await v.context.close();
});

test("a boot-to-camp script gives the native headless trace for the same seed", async () => {
  const native = process.env.RANKS_NATIVE;
  assert.ok(native, "RANKS_NATIVE names the desktop build's ranks");
  const dir = mkdtempSync(path.join(os.tmpdir(), "ranks-web-"));
  const args = ["--seed", "5", "--set", "isFirtLoad=bool:true", "--set", "ammountMoney=int:1000", "--trace"];
  const expected = execFileSync(native, ["--headless", ...args, "--script", path.join(scripts, "boot-to-camp.txt"),
    "--save", path.join(dir, "save.db")], { encoding: "utf8" });
  rmSync(dir, { recursive: true });

  const v = await visit("?script=scripts/boot-to-camp.txt&trace=1&seed=5&set=isFirtLoad=bool:true&set=ammountMoney=int:1000");
  await until(v, "T ", slow);
  await until(v, " quit", slow * 2);
  const traced = v.lines.filter((l) => /^T \d/.test(l));
  assert.deepEqual(traced, expected.trim().split("\n"));
  await v.context.close();
});
