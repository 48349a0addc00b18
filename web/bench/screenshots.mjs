// Screenshots of the web build as a phone shows it: the tutorial's first lesson with its hand on
// the stick, camp, and a battle with both sticks held.
//   RANKS_WEB_SITE=... RANKS_WEB_NODE_MODULES=... node web/bench/screenshots.mjs OUT_DIR
import path from "node:path";
import { serve, launch, open, phone } from "../tests/harness.mjs";

const out = process.argv[2] || ".";
const server = await serve();
const browser = await launch();
const wait = (ms) => new Promise((r) => setTimeout(r, ms));

async function visit(query) {
  const context = await browser.createBrowserContext();
  const lines = [];
  const page = await open(context, server.url + query, lines, phone);
  const touch = await page.createCDPSession();
  const until = async (text) => {
    while (!lines.some((l) => l.includes(text))) await wait(50);
  };
  const where = async (name) => {
    for (;;) {
      const p = await page.evaluate((n) => RanksPage.where(n), name);
      if (p) return p;
      await wait(100);
    }
  };
  const fingers = (type, points) =>
    touch.send("Input.dispatchTouchEvent", { type, touchPoints: points.map((p) => ({ id: p.id, x: p.x, y: p.y })) });
  return { context, page, until, where, fingers };
}

{
  const v = await visit("?trace=1&seed=5");
  await v.until("panel partsTutorial[0] on");
  await wait(4000); // the panel grows, its text types, the hand comes
  await v.page.screenshot({ path: path.join(out, "tutorial-hand-on-stick.png") });
  await v.context.close();
}
{
  const cells = [1, 1, 2, 3, 1, 2].map((level, i) => `set=i.unitType${i * 2}=UnitType:${level}`).join("&");
  const v = await visit(`?trace=1&seed=5&set=isFirtLoad=bool:true&set=ammountMoney=int:2500&${cells}`);
  await v.until("scene 2");
  await wait(8000); // past the opening wipe, at the few frames a second SwiftShader gives
  await v.page.screenshot({ path: path.join(out, "camp.png") });
  await v.context.close();
}
{
  const cells = [2, 2, 1, 1, 3, 1].map((level, i) => `set=i.unitType${i}=UnitType:${level}`).join("&");
  const v = await visit(`?trace=1&seed=5&scene=3&${cells}`);
  await v.until("event OnBattleStart");
  const move = await v.where("MoveJoystick");
  const cam = await v.where("CamJoystick");
  const left = { id: 1, x: move.x + 30, y: move.y - 55 };
  const right = { id: 2, x: cam.x - 50, y: cam.y + 10 };
  await v.fingers("touchStart", [{ id: 1, ...move }]);
  await v.fingers("touchMove", [left]);
  await v.fingers("touchStart", [left, { id: 2, ...cam }]);
  await v.fingers("touchMove", [left, right]);
  await wait(5000);
  await v.page.screenshot({ path: path.join(out, "battle-sticks-held.png") });
  await v.fingers("touchEnd", []);
  await v.context.close();
}
await browser.close();
server.stop();
