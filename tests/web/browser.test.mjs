// The browser build in Debian's headless Chromium (WebGL 2 on SwiftShader): the page starts and
// draws, real touch swipes move the hero, sound waits for the first touch, the canvas follows
// the device's pixel ratio, a hidden page tells the game, and saves survive a reload in
// IndexedDB in the protected format tools/prefs-tool reads.
// Run by tools/test-web after tools/build-web; screenshots go to build/web-test/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { Browser, serve } from './Browser.mjs';
import { pngRows } from './png.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = join(ROOT, 'build/web');
const SHOTS = join(ROOT, 'build/web-test');
const W = 540, H = 960;
const pageLog = [];
let server, browser;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const state = () => browser.eval('brState()');

// Distinct colours in a PNG screenshot, counted on a grid.
function distinctColours(png) {
  const { width, height, channels, rows } = pngRows(png);
  const seen = new Set();
  for (let y = 0; y < height; y += 8)
    for (let x = 0; x < width; x += 8) {
      const o = x * channels;
      seen.add((rows[y][o] << 16) | (rows[y][o + 1] << 8) | rows[y][o + 2]);
    }
  return { width, height, colours: seen.size };
}

async function shot(name) {
  const png = await browser.screenshot();
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, name + '.png'), png);
  return distinctColours(png);
}

// Opens the page (with a query such as "?scene=menu") and waits for its first frame.
async function open(query = '') {
  await browser.goto(server.url + query);
  return browser.waitFor('window.brState && brState() && brState().frames > 2 && brState()', 60000, 'the first frames');
}

before(async () => {
  server = await serve(SITE);
  browser = await Browser.launch({ width: W, height: H, log: (l) => pageLog.push(l) });
}, { timeout: 120000 });

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, 'page-log.txt'), pageLog.join('\n') + '\n');
});

test('the run starts, fills the portrait canvas and draws the street', { timeout: 120000 }, async () => {
  const started = Date.now();
  const s = await open('?scene=main&seed=3');
  const firstFrameMs = Date.now() - started;
  assert.equal(s.scene, 'main');
  assert.deepEqual([s.canvas.cssWidth, s.canvas.cssHeight], [W, H], 'the canvas covers the portrait viewport');
  assert.deepEqual([s.canvas.width, s.canvas.height], [W, H], 'one pixel per CSS pixel at ratio 1');
  assert.ok(s.firstFrameMs > 0, 'the first frame was timed');
  assert.ok(s.drawCalls > 10, `the street is drawn (${s.drawCalls} draw calls)`);
  const before = s.gameSeconds;
  await sleep(1000);
  const later = await state();
  assert.ok(later.gameSeconds > before + 0.3, 'the browser keeps calling frames');
  const wasm = gzipSync(readFileSync(join(SITE, 'bazaar-runner.wasm')), { level: 9 }).length;
  assert.ok(wasm < 10 * 1024 * 1024, `the program stays under 10 MB compressed (${wasm} bytes)`);
  const { width, height, colours } = await shot('run');
  assert.deepEqual([width, height], [W, H]);
  assert.ok(colours > 40, `the screenshot shows a scene, not a blank canvas (${colours} colours)`);
  // Figures of this machine and its software GPU, printed for the record (not judged).
  const a = await state();
  await sleep(3000);
  const b = await state();
  const fps = (b.frames - a.frames) / (b.gameSeconds - a.gameSeconds || 1);
  console.log(`# web figures at ${W}x${H}: first frame ${Math.round(firstFrameMs)} ms after navigation ` +
    `(${Math.round(s.firstFrameMs)} ms after main), ${fps.toFixed(1)} frames per second, wasm ${(wasm / 1048576).toFixed(2)} MiB gzip, ` +
    `frame ${(1000 / fps).toFixed(1)} ms (game logic ${b.logicMs.toFixed(1)} ms, draw calls issued ${b.drawMs.toFixed(1)} ms)`);
});

test('sound waits for the first touch, then plays', { timeout: 120000 }, async () => {
  const s = await open('?scene=main&seed=3');
  assert.equal(s.audio, 'suspended', 'no sound before the player touches the page');
  await browser.tap(W / 2, H / 2);
  const running = await browser.waitFor("brState().audio === 'running'", 5000, 'the sound to start after a touch');
  assert.ok(running);
});

// A fresh run on the ground: the first obstacle is seconds away, and a run that ended (the hero
// ran into something) fails the test instead of confusing it.
async function freshRun() {
  await open('?scene=main&seed=3');
  await browser.waitFor('brState().gameSeconds > 0.4', 5000, 'the run to begin');
  const s = await state();
  assert.equal(s.run.deaths, 0);
  return s;
}
const lane = 'brState().run.hero.curPosition';
const laneAfter = async (cmp, what) => {
  const s = await browser.waitFor(`(${lane} ${cmp} || brState().run.deaths > 0) && brState()`, 2500, what);
  assert.equal(s.run.deaths, 0, `the run ended before ${what}`);
  return s.run.hero.curPosition;
};

test('real touch swipes change the lane both ways', { timeout: 120000 }, async () => {
  const lane0 = (await freshRun()).run.hero.curPosition;
  const y = H * 0.6;
  await browser.swipe([W * 0.4, y], [W * 0.75, y]);
  const right = await laneAfter(`> ${lane0} + 0.5`, 'a lane change to the right');
  await browser.swipe([W * 0.6, y], [W * 0.25, y]);
  const left = await laneAfter(`< ${right} - 0.5`, 'a lane change to the left');
  assert.ok(Math.abs(left - lane0) < 0.01, `back in the starting lane (${lane0} -> ${right} -> ${left})`);
});

test('a flick whose touch events all arrive between two frames still changes the lane', { timeout: 120000 }, async () => {
  const lane0 = (await freshRun()).run.hero.curPosition;
  await browser.swipe([W * 0.6, H * 0.6], [W * 0.25, H * 0.6], { steps: 2, stepMs: 0 });
  await laneAfter(`< ${lane0} - 0.5`, 'a lane change from a quick flick');
});

test('every finger on the screen is a touch of its own', { timeout: 120000 }, async () => {
  await freshRun();
  const touch = (type, points) => browser.page('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: 100, y: 700, id: 1 }]);
  await touch('touchStart', [{ x: 100, y: 700, id: 1 }, { x: 440, y: 700, id: 2 }]);
  const two = await browser.waitFor('brState().touches === 2 && brState()', 2000, 'two touches');
  assert.equal(two.touches, 2);
  await touch('touchEnd', [{ x: 440, y: 700, id: 2 }]);
  await browser.waitFor('brState().touches === 1', 2000, 'one touch left');
  await touch('touchEnd', []);
  await browser.waitFor('brState().touches === 0', 2000, 'no touch left');
});

test('a swipe up makes the hero jump', { timeout: 120000 }, async () => {
  const ground = (await freshRun()).run.hero.position[1];
  // A jump is over in well under a second: the page itself samples every frame, so that a slow
  // machine's late polls cannot miss it.
  await browser.eval(`(() => {
    const w = window.brWatch = { maxY: -1e9, jumping: false, deaths: 0 };
    (function sample() {
      const r = brState().run;
      w.maxY = Math.max(w.maxY, r.hero.position[1]);
      w.jumping = w.jumping || r.Controller.iJump;
      w.deaths = r.deaths;
      requestAnimationFrame(sample);
    })();
  })()`);
  await browser.swipe([W / 2, H * 0.7], [W / 2, H * 0.35]);
  const top = await browser.waitFor(`(brWatch.maxY > ${ground} + 1.0 || brWatch.deaths > 0) && brWatch`, 3000, 'the hero to leave the ground');
  assert.equal(top.deaths, 0, 'the run ended before the jump');
  assert.equal(top.jumping, true, 'the jump is the controller\'s');
  await shot('run-jump');
});

test('a desktop browser plays with mouse drags and the arrow keys', { timeout: 120000 }, async () => {
  const lane0 = (await freshRun()).run.hero.curPosition;
  const mouse = (type, x, y) => browser.page('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
  await mouse('mousePressed', W * 0.6, H * 0.6);
  for (let i = 1; i <= 5; ++i) { await sleep(16); await mouse('mouseMoved', W * (0.6 - 0.07 * i), H * 0.6); }
  await mouse('mouseReleased', W * 0.25, H * 0.6);
  const left = await laneAfter(`< ${lane0} - 0.5`, 'a lane change from a mouse drag');
  const key = (type) => browser.page('Input.dispatchKeyEvent', { type, key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 });
  await key('keyDown');
  await sleep(50);
  await key('keyUp');
  await laneAfter(`> ${left} + 0.5`, 'a lane change from the right arrow');
});

test('the canvas is drawn at the device pixel ratio', { timeout: 120000 }, async () => {
  await browser.page('Emulation.setDeviceMetricsOverride', { width: W / 2, height: H / 2, deviceScaleFactor: 2, mobile: true });
  try {
    const s = await open('?scene=main&seed=3');
    assert.equal(s.canvas.pixelRatio, 2);
    assert.deepEqual([s.canvas.cssWidth, s.canvas.cssHeight], [W / 2, H / 2]);
    assert.deepEqual([s.canvas.width, s.canvas.height], [W, H], 'twice as many pixels as CSS pixels');
  } finally {
    await browser.page('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 1, mobile: true });
  }
});

test('a hidden page pauses the run and writes its saves out at once', { timeout: 120000 }, async () => {
  await open('?scene=main&seed=3');
  const setHidden = (hidden) => browser.eval(`(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
    document.dispatchEvent(new Event('visibilitychange'));
    return brState();
  })()`);
  const syncs = await browser.eval('Module.brSyncCount || 0');
  await browser.eval("brSave('Coins', '77')");
  assert.equal((await state()).saves.pending, true, 'a fresh change waits for the flush timer');
  const hidden = await setHidden(true);
  assert.equal(hidden.hidden, true);
  assert.equal(hidden.saves.pending, false, 'hiding the page flushes at once');
  assert.equal(hidden.run.GameControll.pause, true, 'the run pauses');
  await browser.waitFor(`Module.brSyncCount > ${syncs}`, 3000, 'the IndexedDB write after hiding');
  await sleep(500);
  assert.equal((await state()).run.Controller.Distance, hidden.run.Controller.Distance, 'the paused hero stays where it was');
  const shown = await setHidden(false);
  assert.equal(shown.hidden, false);
  const t = shown.gameSeconds;
  await browser.waitFor(`brState().gameSeconds > ${t} + 0.2`, 3000, 'the game to go on once shown');
});

test('an HTTP GET goes through the browser without holding the frames', { timeout: 120000 }, async () => {
  await open('?scene=main&seed=3');
  const ok = await browser.eval("brHttpGet('/utc/now')");
  assert.equal(ok.error, '');
  assert.ok(Math.abs(Date.parse(ok.text) - Date.now()) < 60000, `a current UTC time came back (${ok.text})`);
  const missing = await browser.eval("brHttpGet('/no-such-page')");
  assert.equal(missing.error, 'HTTP 404');
  assert.equal(missing.text, '');
  const refused = await browser.eval("brHttpGet('http://127.0.0.1:9/utc/now')");
  assert.notEqual(refused.error, '', 'a refused connection is an error');
  const frames = (await state()).frames;
  await sleep(300);
  assert.ok((await state()).frames > frames, 'frames go on while requests run');
});

test('the page opens on the menu, PLAY starts a run and the run ends in its panels', { timeout: 120000 }, async () => {
  const s = await open('');
  assert.equal(s.scene, 'menu');
  await sleep(500);
  const menu = await shot('menu');
  assert.ok(menu.colours > 20, `the menu is drawn (${menu.colours} colours)`);
  // A lamp in hand, so that the run's end first offers a revive; the guided start played.
  await browser.eval("brSave('mLamp', '2')");
  await browser.eval("brSave('GuideDone', '1')");
  // The daily gift's card first: its TAKE button.
  await browser.tap(W / 2, H * 0.68);
  await sleep(300);
  // PLAY, the big button under the stand hero (its place in the 540x960 portrait layout).
  await browser.tap(W / 2, H * 0.767);
  await browser.waitFor("brState().scene === 'main'", 10000, 'the run to open from the menu');
  // Nobody steers: the hero runs into the first obstacle within seconds.
  await browser.waitFor('brState().run.deaths > 0', 30000, 'the run to end');
  await sleep(400);
  const revive = await shot('revive');
  assert.ok(revive.colours > 20, `the revive offer is drawn (${revive.colours} colours)`);
  await sleep(2500);
  const ad = await shot('run-over-ad');
  assert.ok(ad.colours > 5, `the end of the run is drawn (${ad.colours} colours)`);
  // The demo advertisement's Close button; the panel of the run's end lies under it.
  await sleep(2500);
  await browser.tap(W / 2, H * 0.84);
  await sleep(800);
  const over = await shot('run-over');
  assert.ok(over.colours > 5, `the run's end panel is drawn (${over.colours} colours)`);
});

// A tap in the middle of a named UI object, which must be shown.
async function tapUi(name) {
  const r = await browser.eval(`brUiRect(${JSON.stringify(name)})`);
  assert.ok(r.found && r.shown, `${name} is shown (${JSON.stringify(r)})`);
  await browser.tap(r.x + r.width / 2, r.y + r.height / 2);
}
const shownUi = async (name) => (await browser.eval(`brUiRect(${JSON.stringify(name)})`)).shown;
// The frames of each kind between two states: the world drawn anew, its picture of an earlier
// frame shown again, nothing drawn (the canvas still shows the frame before), the interface alone.
const kindsBetween = (a, b) => Object.fromEntries(Object.keys(b.frameKinds).map((k) => [k, b.frameKinds[k] - a.frameKinds[k]]));

test('the menu keeps its still interface in a picture of its own, which looks the same as drawing it', { timeout: 120000 }, async () => {
  // The menu's plates and buttons (and the gift card, if the day's is due) over the street.
  await open('?scene=menu');
  await sleep(500);
  const a = await state();
  await browser.waitFor(`brState().frames > ${a.frames} + 20`, 10000, 'frames over the menu');
  const b = await state();
  assert.ok(b.interfaceLayer.frames - a.interfaceLayer.frames >= 15, `the interface came from its picture (${JSON.stringify(b.interfaceLayer)})`);
  assert.ok(b.interfaceLayer.heldItems > 10, `the picture holds the menu's plates and buttons (${b.interfaceLayer.heldItems} items)`);
  const layered = await browser.screenshot();
  await browser.eval('brSetInterfaceLayer(false)');
  const off = await state();
  await browser.waitFor(`brState().frames > ${off.frames} + 20`, 10000, 'frames drawn whole');
  const c = await state();
  assert.equal(c.interfaceLayer.heldItems, 0, 'no picture once it is turned off');
  assert.ok(c.interfaceLayer.frames - off.interfaceLayer.frames <= 1, 'frames drawn whole once it is turned off');
  const plain = await browser.screenshot();
  await browser.eval('brSetInterfaceLayer(true)');
  writeFileSync(join(SHOTS, 'menu-layered.png'), layered);
  writeFileSync(join(SHOTS, 'menu-plain.png'), plain);
  // The stand's hero turns between the two shots: the bands above and below it (the plates,
  // the title, PLAY and the menu's buttons over the still street) must match.
  const p = pngRows(layered), q = pngRows(plain);
  assert.equal(p.width, q.width);
  let differing = 0, samples = 0;
  for (let y = 0; y < p.height; y += 2) {
    if (y >= 0.3 * p.height && y < 0.72 * p.height) continue;
    for (let x = 0; x < p.width; x += 2, ++samples) {
      const i = x * p.channels, j = x * q.channels;
      if (Math.abs(p.rows[y][i] - q.rows[y][j]) + Math.abs(p.rows[y][i + 1] - q.rows[y][j + 1]) + Math.abs(p.rows[y][i + 2] - q.rows[y][j + 2]) > 9) ++differing;
    }
  }
  assert.ok(differing / samples < 0.02, `the two pictures agree (${(100 * differing / samples).toFixed(2)} % of pixels differ)`);
});

// The guided start played and no lamp in hand: the first obstacle ends the run with the card.
async function runWithoutLamps() {
  await open('?scene=menu');
  await browser.eval("brSave('mLamp', '0')");
  await browser.eval("brSave('GuideDone', '1')");
  await browser.waitFor('!brState().saves.pending', 5000, 'the flush');
  return open('?scene=main&seed=3');
}

test('under the advertisement card only the card is drawn, and the street comes back when it closes', { timeout: 120000 }, async () => {
  await runWithoutLamps();
  await browser.waitFor('brState().run.deaths > 0', 30000, 'the run to end');
  await browser.waitFor("brUiRect('DemoAd').shown", 10000, 'the advertisement card');
  const a = await state();
  await browser.waitFor(`brState().frames > ${a.frames} + 20`, 10000, 'frames under the card');
  const b = await state();
  const under = kindsBetween(a, b);
  assert.deepEqual(under, { drawn: 0, reused: 0, unchanged: 0, covered: b.frames - a.frames },
    'every frame under the card draws the card alone');
  assert.deepEqual({ drawCalls: b.world.drawCalls, triangles: b.world.triangles }, { drawCalls: 0, triangles: 0 }, 'no world under the card');
  assert.ok(b.world.uiDrawCalls > 0, `the card is drawn (${b.world.uiDrawCalls} draw calls)`);
  assert.equal(b.drawCalls, b.world.uiDrawCalls, 'the frame\'s draw calls are the card\'s');
  const card = await shot('ad-card');
  assert.ok(card.colours > 5, `the card is on the canvas (${card.colours} colours)`);
  // Its Close button, once the card has run its time; the run's end panel lies under it.
  await browser.waitFor("brUiRect('DemoAdClose').shown", 10000, 'the close button');
  await sleep(3000);
  await tapUi('DemoAdClose');
  await browser.waitFor("!brUiRect('DemoAd').shown", 5000, 'the card to close');
  const c = await state();
  await browser.waitFor(`brState().frames > ${c.frames} + 20`, 10000, 'frames after the card');
  const d = await state();
  const after = kindsBetween(c, d);
  assert.equal(after.covered, 0, 'nothing covers the canvas any more');
  assert.ok(after.drawn + after.reused > 0, `the street is shown again (${JSON.stringify(after)})`);
  assert.ok(await shownUi('RestartButton'), 'the run\'s end panel is up');
  const over = await shot('ad-closed');
  assert.ok(over.colours > 40, `the street around the run's end panel (${over.colours} colours)`);
  // A new run draws its street anew every frame.
  await tapUi('RestartButton');
  await browser.waitFor(`brState().run.runs > ${d.run.runs} && !brUiRect('RestartButton').shown`, 10000, 'the new run');
  const e = await state();
  await browser.waitFor(`brState().frames > ${e.frames} + 20`, 10000, 'frames of the new run');
  const f = await state();
  const run = kindsBetween(e, f);
  assert.equal(run.covered, 0);
  assert.ok(run.drawn >= (f.frames - e.frames) / 2, `the running street is drawn anew (${JSON.stringify(run)})`);
  assert.ok(f.world.drawCalls > 10, `the world's draw calls are back (${f.world.drawCalls})`);
  assert.equal(f.drawCalls, f.world.drawCalls + f.world.uiDrawCalls);
});

test('a paused run under the pause panel draws nothing once it is still, and the canvas keeps showing it', { timeout: 120000 }, async () => {
  await runWithoutLamps();
  await browser.waitFor('brState().gameSeconds > 0.5', 5000, 'the run to begin');
  await tapUi('PauseButton');
  await browser.waitFor("brUiRect('ContinueButton').shown", 5000, 'the pause panel');
  // Once what moves under the panel has come to rest (the panel comes in, the street settles),
  // frames equal to the last are not drawn.
  const until = Date.now() + 15000;
  for (let prev = await state(); ; ) {
    await sleep(300);
    const now = await state();
    const k = kindsBetween(prev, now);
    if (k.drawn === 0 && k.reused === 0 && k.unchanged > 5) break;
    assert.ok(Date.now() < until, `the paused frames to come to rest (${JSON.stringify(k)})`);
    prev = now;
  }
  assert.equal((await state()).run.deaths, 0);
  const a = await state();
  await browser.waitFor(`brState().frames > ${a.frames} + 20`, 10000, 'frames under the pause panel');
  const b = await state();
  assert.deepEqual(kindsBetween(a, b), { drawn: 0, reused: 0, unchanged: b.frames - a.frames, covered: 0 }, 'nothing is drawn while nothing changes');
  assert.equal(b.drawCalls, 0);
  const paused = await shot('pause-still');
  assert.ok(paused.colours > 40, `the canvas still shows the street under the panel (${paused.colours} colours)`);
  // Continue: the count-down over the still street (its picture shown again), then the run.
  await tapUi('ContinueButton');
  await browser.waitFor(`brState().frameKinds.reused > ${b.frameKinds.reused}`, 5000, 'the count-down over the still street');
  await browser.waitFor(`brState().frameKinds.drawn > ${b.frameKinds.drawn} + 10`, 10000, 'the run to go on');
  const c = await state();
  assert.equal(c.run.GameControll.pause, false, 'the run goes on');
  assert.ok(c.world.drawCalls > 10, `the street is drawn again (${c.world.drawCalls} draw calls)`);
});

test('saves survive a reload, with the same device id, and decode with prefs-tool', { timeout: 120000 }, async () => {
  let s = await open('?scene=main&seed=3');
  const deviceId = s.saves.deviceId;
  assert.match(deviceId, /^[0-9a-f]{32}$/);
  const value = 'kept-' + Date.now();
  await browser.eval(`brSave('Player', '${value}')`);
  assert.equal(await browser.eval("brLoad('Player')"), value);
  // Flushed within about a second, then copied to IndexedDB.
  await browser.waitFor('!brState().saves.pending && brState().saves.entries > 0', 5000, 'the flush');
  await browser.waitFor('Module.brSyncCount > 0 && !Module.brSyncing && !Module.brSyncAgain', 5000, 'the IndexedDB write');
  const files = await browser.eval('brExportSaves()');
  assert.ok(files['prefs.json'], 'prefs.json exists');
  assert.equal(files['device-id'].trim(), deviceId);

  await browser.reload();
  s = await browser.waitFor('window.brState && brState() && brState().frames > 2 && brState()', 60000, 'the reloaded page');
  assert.equal(s.saves.deviceId, deviceId, 'the device id is made once and kept');
  assert.equal(await browser.eval("brLoad('Player')"), value, 'the saved value is still there');

  // The protected file as the desktop writes it: tools/prefs-tool decodes it with the device id.
  const dir = mkdtempSync(join(tmpdir(), 'br-web-saves-'));
  try {
    writeFileSync(join(dir, 'prefs.json'), files['prefs.json']);
    const out = execFileSync(join(ROOT, 'tools/prefs-tool'), ['--data-dir', dir, '--device-id', deviceId, 'get', 'Player'], { encoding: 'utf8' });
    assert.equal(out.trim(), `Player=${value}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
