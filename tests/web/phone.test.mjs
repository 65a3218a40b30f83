// The browser build as a phone player gets it, in Debian's headless Chromium with a phone's
// screen (390x844 CSS pixels at pixel ratio 3, touch): the loading screen, plain reasons when
// the browser lacks what the game needs, no quitting that freezes the page, fullscreen from the
// tap itself, the turn-upright card when held sideways, the safe area and the page's defences
// against scrolling and zooming, the 3D view's capped pixel ratio and its frame cost, the web
// app's installability, offline starts from the service worker's cache and a new build
// replacing the cached one.
// Run by tools/test-web after tools/build-web; screenshots go to build/web-test/phone-*.png.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, serve } from './Browser.mjs';
import { pngRows } from './png.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const SHOTS = join(ROOT, 'build/web-test');
const W = 390, H = 844, RATIO = 3;
const pageLog = [];
let server, browser, site;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const state = () => browser.eval('brState()');
const phone = (width = W, height = H) =>
  browser.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: RATIO, mobile: true });

// Width and height of a PNG, and the share of its 8x8 grid samples that are not near black.
function pngLook(png) {
  const { width, height, channels, rows } = pngRows(png);
  let lit = 0, samples = 0;
  const colours = new Set();
  for (let y = 0; y < height; y += 8)
    for (let x = 0; x < width; x += 8) {
      const line = rows[y], o = x * channels;
      ++samples;
      if (line[o] + line[o + 1] + line[o + 2] > 60) ++lit;
      colours.add((line[o] << 16) | (line[o + 1] << 8) | line[o + 2]);
    }
  return { width, height, lit: lit / samples, colours: colours.size };
}

async function shot(name) {
  const png = await browser.screenshot();
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, 'phone-' + name + '.png'), png);
  return pngLook(png);
}

async function open(query = '') {
  await browser.goto(server.url + query);
  const s = await browser.waitFor('window.brState && brState() && brState().frames > 2 && brState()', 60000, 'the first frames');
  // The day's first menu brings the daily gift's card over it: taken, so that taps reach the menu.
  if (s.scene === 'menu' && (await browser.eval("brUiRect('GiftTakeButton').shown"))) {
    await tapUi('GiftTakeButton');
    await browser.waitFor("!brUiRect('GiftTakeButton').shown", 3000, 'the gift card to close');
    return browser.eval('brState()');
  }
  return s;
}

// A tap in the middle of a named UI object, which must be shown.
async function tapUi(name) {
  const r = await browser.eval(`brUiRect(${JSON.stringify(name)})`);
  assert.ok(r.found && r.shown, `${name} is shown (${JSON.stringify(r)})`);
  await browser.tap(r.x + r.width / 2, r.y + r.height / 2);
}
const shown = async (name) => (await browser.eval(`brUiRect(${JSON.stringify(name)})`)).shown;

// A page script run before the page's own on every load until it is removed again.
async function withPageScript(source, body) {
  const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', { source });
  try {
    return await body();
  } finally {
    await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
}

// The site is a copy of build/web, so that a test can serve a new build of it.
const siteDir = mkdtempSync(join(tmpdir(), 'br-web-site-'));

before(async () => {
  cpSync(join(ROOT, 'build/web'), siteDir, { recursive: true });
  server = await serve(siteDir);
  site = server.site;
  browser = await Browser.launch({ width: W, height: H, log: (l) => pageLog.push(l) });
  await phone();
  await browser.page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await browser.page('Network.enable');
}, { timeout: 120000 });

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  rmSync(siteDir, { recursive: true, force: true });
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, 'phone-page-log.txt'), pageLog.join('\n') + '\n');
});

test('the loading screen shows the emblem and the title, and its bar follows the download', { timeout: 120000 }, async () => {
  // A slow line (about 1.5 MB/s), so that the download can be watched; the first visit, with
  // no service worker yet.
  await browser.page('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1.5e6, uploadThroughput: 1e6 });
  try {
    await browser.goto(server.url + '?scene=menu');
    const midway = await browser.waitFor('window.brLoadProgress > 0.15 && window.brLoadProgress < 0.9 && ({ part: brLoadProgress, ' +
      "text: document.getElementById('status').textContent, fill: parseFloat(document.getElementById('fill').style.width), " +
      "loading: !document.getElementById('loading').hidden, emblem: (() => { const c = document.getElementById('emblem'); " +
      "const d = c.getContext('2d').getImageData(c.width / 2, c.height * 0.4, 1, 1).data; return [c.width, d[3], d[0]]; })() })",
    30000, 'the download to be under way');
    const look = await shot('loading');
    assert.equal(midway.loading, true);
    const mb = (statSync(join(siteDir, 'bazaar-runner.wasm')).size / 1048576).toFixed(1);
    assert.match(midway.text, new RegExp(`^Loading… \\d+\\.\\d of ${mb.replace('.', '\\.')} MB$`), 'the whole is the program\'s size');
    assert.ok(Math.abs(midway.fill - midway.part * 100) < 1.5, `the bar is as long as the part loaded (${midway.fill}% for ${midway.part})`);
    assert.deepEqual(midway.emblem.slice(0, 2), [148 * RATIO, 255], 'the emblem is drawn at the screen\'s sharpness');
    assert.ok(midway.emblem[2] > 150, 'the emblem\'s dome is golden');
    assert.deepEqual([look.width, look.height], [W * RATIO, H * RATIO]);
    assert.ok(look.lit > 0.9, `the loading screen is not bare black (${look.lit})`);
  } finally {
    await browser.page('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }
  await browser.waitFor('window.brState && brState() && brState().frames > 2', 60000, 'the game to start');
  await browser.waitFor("document.getElementById('loading').hidden", 5000, 'the loading screen to go once the game draws');
  assert.equal(await browser.eval('window.brLoadProgress'), 1);
});

test('a browser without WebAssembly or WebGL 2 is told so, and the game is not loaded', { timeout: 120000 }, async () => {
  const cases = [
    { name: 'no-wasm', source: 'delete window.WebAssembly;', says: /does not run WebAssembly/ },
    { name: 'no-webgl2', source: "const get = HTMLCanvasElement.prototype.getContext; HTMLCanvasElement.prototype.getContext = " +
        "function (kind, ...rest) { return kind === 'webgl2' ? null : get.call(this, kind, ...rest); };", says: /offers no WebGL 2/ },
  ];
  for (const c of cases) {
    await withPageScript(c.source, async () => {
      await browser.goto(server.url);
      const error = await browser.waitFor('window.brLoadError', 10000, `the message for ${c.name}`);
      assert.match(error, c.says, c.name);
      assert.equal(await browser.eval("document.getElementById('status').textContent"), error, 'the message is on the screen');
      await sleep(500);
      assert.equal(await browser.eval("!!document.querySelector('script[src=\"bazaar-runner.js\"]') || !!window.Module.brReady"), false,
        `${c.name}: the game is not fetched`);
      if (c.name === 'no-webgl2') await shot('no-webgl2');
    });
  }
});

test('QUIT cannot freeze the page: no quit in the browser, Escape closes screens, the frames go on', { timeout: 120000 }, async () => {
  const s = await open('?scene=menu');
  assert.equal(s.canQuit, false);
  assert.equal(await shown('QuitButton'), false, 'no quit button on a page');
  assert.equal(await shown('MainPanel'), true);
  await sleep(300);
  await shot('menu');
  // Where the close button and QUIT were on this screen.
  await browser.tap(351, 38);
  await sleep(300);
  await browser.tap(123, 491);
  await tapUi('UpgradesButton');
  await browser.waitFor("brUiRect('UpgradesPanel').shown", 3000, 'the upgrades to open');
  const key = (type) => browser.page('Input.dispatchKeyEvent', { type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
  await key('keyDown');
  await sleep(100);
  await key('keyUp');
  await browser.waitFor("!brUiRect('UpgradesPanel').shown", 3000, 'Escape to close the upgrades');
  assert.equal(await shown('QuitPanel'), false, 'no quit question');
  assert.equal(await shown('MainPanel'), true);
  const frames = (await state()).frames;
  await sleep(500);
  assert.ok((await state()).frames > frames + 3, 'the frames go on');
  await tapUi('PlayButton');
  await browser.waitFor("brState().scene === 'main'", 10000, 'PLAY to start a run');
});

test('the fullscreen switch takes the screen within the tap itself and follows the browser\'s own exit', { timeout: 120000 }, async () => {
  // Which event the page was handling when fullscreen was asked for.
  const spy = "window.brAskedIn = []; const ask = Element.prototype.requestFullscreen; Element.prototype.requestFullscreen = " +
    "function (...a) { window.brAskedIn.push(window.event ? window.event.type : 'none'); return ask.apply(this, a); };";
  await withPageScript(spy, async () => {
    const s = await open('?scene=menu');
    assert.equal(s.fullscreen.available, true);
    assert.equal(s.fullscreen.on, false);
    await tapUi('SettingsButton');
    await browser.waitFor("brUiRect('FullscreenButton').shown", 3000, 'the settings to open');
    await sleep(300);
    await shot('settings');
    await tapUi('FullscreenButton');
    await browser.waitFor('document.fullscreenElement !== null', 5000, 'the page to go fullscreen');
    assert.deepEqual(await browser.eval('brAskedIn'), ['touchend'], 'asked for inside the tap\'s own touchend');
    const on = await browser.waitFor('brState().fullscreen.on && brState()', 3000, 'the game to see fullscreen');
    assert.equal(on.fullscreen.wanted, true);
    // In fullscreen the phone is held upright where the browser can lock it.
    const lock = await browser.waitFor("Module.brOrientationLock !== 'asked' && Module.brOrientationLock", 3000, 'the portrait lock to be asked for');
    console.log(`# portrait lock in fullscreen: ${lock}`);
    await sleep(500);
    assert.equal(await browser.eval('document.fullscreenElement !== null && brAskedIn.length'), 1, 'the game\'s own request was not carried out twice');
    // The browser's own way out (Escape, the back gesture): the setting follows.
    await browser.eval('document.exitFullscreen()');
    const off = await browser.waitFor('!brState().fullscreen.on && brState()', 3000, 'the game to see the exit');
    assert.equal(off.fullscreen.wanted, false, 'the switch shows OFF again');
    // Tapped again: fullscreen again; and once more: out of it.
    await tapUi('FullscreenButton');
    await browser.waitFor('document.fullscreenElement !== null && brState().fullscreen.on', 5000, 'fullscreen again');
    await sleep(300);
    await tapUi('FullscreenButton');
    await browser.waitFor('document.fullscreenElement === null && !brState().fullscreen.on', 5000, 'out of fullscreen from the switch');
    assert.deepEqual(await browser.eval('brAskedIn'), ['touchend', 'touchend']);
  });
  // A browser without the Fullscreen API (an iPhone's Safari): no switch.
  await withPageScript("for (const p of ['fullscreenEnabled', 'webkitFullscreenEnabled']) Object.defineProperty(Document.prototype, p, { get: () => false });", async () => {
    const s = await open('?scene=menu');
    assert.equal(s.fullscreen.available, false);
    await tapUi('SettingsButton');
    await browser.waitFor("brUiRect('ReducedMotionButton').shown", 3000, 'the settings to open');
    assert.equal((await browser.eval("brUiRect('FullscreenButton')")).found, false, 'no fullscreen row');
  });
});

test('a phone held sideways shows the turn-upright card, and the run waits under it', { timeout: 120000 }, async () => {
  await open('?scene=main&seed=3');
  await browser.waitFor('brState().gameSeconds > 0.5', 5000, 'the run to begin');
  await shot('run');
  try {
    await phone(H, W);
    const covered = await browser.waitFor('brState().covered && brState()', 3000, 'the card to cover the game');
    assert.equal(covered.run.GameControll.pause, true, 'the run is paused');
    assert.equal(covered.hidden, true);
    assert.equal(await browser.eval("getComputedStyle(document.getElementById('turn')).display"), 'flex');
    await sleep(300);
    const frames = (await state()).frames;
    await sleep(500);
    assert.equal((await state()).frames, frames, 'nothing is drawn under the card');
    const look = await shot('landscape');
    assert.deepEqual([look.width, look.height], [H * RATIO, W * RATIO]);
    assert.ok(look.lit > 0.9, 'the card fills the screen');
  } finally {
    await phone();
  }
  const upright = await browser.waitFor('!brState().covered && brState()', 3000, 'the card to go');
  assert.equal(await browser.eval("getComputedStyle(document.getElementById('turn')).display"), 'none');
  assert.equal(upright.run.GameControll.pause, true, 'the run stays paused until the player resumes');
  const frames = upright.frames;
  await browser.waitFor(`brState().frames > ${frames} + 5`, 3000, 'the frames to come again');
  // A desktop browser's wide window (no touch) keeps the 9:16 column, with no card.
  await browser.page('Emulation.setTouchEmulationEnabled', { enabled: false });
  await browser.page('Emulation.setDeviceMetricsOverride', { width: H, height: W, deviceScaleFactor: 1, mobile: false });
  try {
    const s = await open('?scene=main&seed=3');
    assert.equal(s.covered, false);
    assert.deepEqual([s.canvas.cssWidth, s.canvas.cssHeight], [Math.round(W * 0.5625), W]);
  } finally {
    await phone();
    await browser.page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
});

test('a notched phone\'s safe area keeps the HUD clear, and the page never scrolls, zooms, selects or opens a menu', { timeout: 120000 }, async () => {
  const top = 47, bottom = 34;
  await browser.page('Emulation.setSafeAreaInsetsOverride', { insets: { top, bottom, left: 0, right: 0 } });
  try {
    const s = await open('?scene=main&seed=3');
    assert.deepEqual([s.canvas.cssWidth, s.canvas.cssHeight], [W, H - top - bottom], 'the game fills the safe area');
    const canvas = await browser.eval("(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.top, r.bottom]; })()");
    assert.deepEqual(canvas, [top, H - bottom]);
    const pause = await browser.eval("brUiRect('PauseButton')");
    assert.ok(pause.shown && pause.y >= top && pause.y + pause.height <= H - bottom, `the pause button is clear of the notch (${JSON.stringify(pause)})`);
    // The page's own defences.
    const page = await browser.eval(`(() => {
      const b = getComputedStyle(document.body), h = getComputedStyle(document.documentElement);
      const menu = !document.getElementById('canvas').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
      const select = !document.body.dispatchEvent(new Event('selectstart', { bubbles: true, cancelable: true }));
      return { touch: b.touchAction, select: b.userSelect || b.webkitUserSelect, overscroll: h.overscrollBehaviorY, menu, selectStopped: select,
               viewport: document.querySelector('meta[name=viewport]').content };
    })()`);
    assert.deepEqual({ touch: page.touch, select: page.select, overscroll: page.overscroll, menu: page.menu, selectStopped: page.selectStopped },
      { touch: 'none', select: 'none', overscroll: 'none', menu: true, selectStopped: true });
    assert.match(page.viewport, /user-scalable=no/);
    assert.match(page.viewport, /viewport-fit=cover/);
    // A long press and a pinch leave the page where it was.
    await browser.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 200, y: 500, id: 1 }] });
    await sleep(900);
    await browser.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await browser.page('Input.synthesizePinchGesture', { x: 195, y: 400, scaleFactor: 2, gestureSourceType: 'touch' });
    const view = await browser.eval('[window.scrollY, window.visualViewport.scale, String(getSelection())]');
    assert.deepEqual(view, [0, 1, ''], 'no scroll, zoom or selection');
  } finally {
    await browser.page('Emulation.setSafeAreaInsetsOverride', { insets: {} });
  }
});

test('at a device ratio of 3 the page draws at 2, and its 3D view lower when frames run long', { timeout: 240000 }, async () => {
  // The perfect autopilot keeps the run going however long the measuring takes (the plain one
  // lets the hero die after 40 s of running), so that the street is what is measured.
  let s = await open('?scene=main&seed=3&autopilot=perfect');
  assert.equal(s.canvas.pixelRatio, RATIO);
  assert.equal(s.canvas.canvasRatio, 2);
  assert.deepEqual([s.canvas.width, s.canvas.height], [W * 2, H * 2], 'the canvas and its UI at a ratio of 2');
  assert.ok(s.canvas.viewRatio <= 2 && s.canvas.viewRatio >= 1, `the 3D view's ratio is capped (${s.canvas.viewRatio})`);
  assert.equal(s.canvas.viewCap, 2);
  assert.deepEqual([s.canvas.viewWidth, s.canvas.viewHeight], [Math.round(W * s.canvas.viewRatio), Math.round(H * s.canvas.viewRatio)]);
  // Every frame over a budget of a tenth of a millisecond: the ratio comes down step by step.
  await browser.eval('brSetViewRatio(0, 0.1)');
  s = await browser.waitFor('brState().canvas.viewRatio === 1 && brState()', 60000, 'the ratio to come down to 1');
  assert.ok(s.canvas.viewLowered >= 4, `lowered in steps (${s.canvas.viewLowered})`);
  assert.deepEqual([s.canvas.viewWidth, s.canvas.viewHeight], [W, H]);
  assert.deepEqual([s.canvas.width, s.canvas.height], [W * 2, H * 2], 'the UI stays sharp');
  await sleep(300);
  const scaled = await shot('run-view-ratio-1');
  assert.ok(scaled.colours > 40, `the stretched 3D view shows the street (${scaled.colours} colours)`);
  assert.ok(scaled.lit > 0.9, `the street fills the canvas, not only the HUD (${Math.round(scaled.lit * 100)} % lit)`);
  // The frame cost at ratios 1, 2 and 3, for the record (this machine's software GPU): the 3D
  // view at each ratio under the UI at 3, then the whole canvas at each device ratio.
  const measure = async (ratio) => {
    await browser.eval(`brSetViewRatio(${ratio})`);
    await browser.waitFor(`brState().canvas.viewRatio === ${ratio}`, 3000, `ratio ${ratio}`);
    await sleep(1000);
    const a = await state();
    await sleep(3000);
    const b = await state();
    assert.equal(b.canvas.viewWidth, Math.round(W * ratio));
    assert.equal(b.run.deaths, 0, 'the autopilot keeps the run going');
    const fps = (b.frames - a.frames) / ((b.gameSeconds - a.gameSeconds) || 1);
    return `ratio ${ratio} (${b.canvas.viewWidth}x${b.canvas.viewHeight}): ${(1000 / fps).toFixed(1)} ms a frame (${fps.toFixed(1)} fps, ` +
      `draw calls issued ${b.drawMs.toFixed(1)} ms)`;
  };
  const view = [];
  for (const ratio of [1, 1.5]) view.push(await measure(ratio));
  console.log(`# web figures, the 3D view at ${W}x${H} CSS pixels under the UI at ratio 2: ${view.join('; ')}`);
  const whole = [];
  try {
    for (const ratio of [1, 2, 3]) {
      await browser.page('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: ratio, mobile: true });
      await open('?scene=main&seed=3&autopilot=perfect');
      whole.push(await measure(ratio));
    }
  } finally {
    await phone();
  }
  console.log(`# web figures, the whole canvas at ${W}x${H} CSS pixels at the device ratio: ${whole.join('; ')}`);
});

test('frames under the advertisement card tell the frame watch nothing; the run\'s frames after it do', { timeout: 180000 }, async () => {
  await open('?scene=menu');
  await browser.eval("brSave('mLamp', '0')");
  await browser.eval("brSave('GuideDone', '1')");
  await browser.waitFor('!brState().saves.pending', 5000, 'the flush');
  await open('?scene=main&seed=3');
  // The view held at 2 while the run goes on, so that the watch starts under the card.
  await browser.eval('brSetViewRatio(2)');
  await browser.waitFor('brState().run.deaths > 0', 30000, 'the run to end');
  await browser.waitFor("brUiRect('DemoAd').shown", 10000, 'the advertisement card');
  // Every frame over a budget of a tenth of a millisecond: frames that draw the world would
  // bring the ratio down within two windows of the watch.
  await browser.eval('brSetViewRatio(0, 0.1)');
  const a = await state();
  const b = await browser.waitFor(`brState().frames > ${a.frames} + 200 && brState()`, 60000, 'frames under the card');
  assert.ok(await shown('DemoAd'), 'the card is still up');
  assert.equal(b.frameKinds.covered - a.frameKinds.covered, b.frames - a.frames, 'every frame was the card alone');
  assert.deepEqual([b.canvas.viewRatio, b.canvas.viewLowered], [2, 0], 'the card\'s cheap frames leave the 3D view as it was');
  // A new run after the card: its frames draw the world, and the watch brings the view down.
  await browser.waitFor("brUiRect('DemoAdClose').shown", 10000, 'the close button');
  await sleep(3000);
  await tapUi('DemoAdClose');
  await browser.waitFor("brUiRect('RestartButton').shown", 5000, 'the run\'s end panel');
  await tapUi('RestartButton');
  const c = await browser.waitFor('brState().canvas.viewRatio < 2 && brState()', 60000, 'the ratio to come down in the new run');
  assert.ok(c.canvas.viewLowered > 0, `lowered by the watch (${JSON.stringify(c.canvas)})`);
});

test('vibration: a pulse when the hero dies, none under the system\'s reduced motion', { timeout: 120000 }, async () => {
  const spy = "window.brMotor = []; Object.defineProperty(Navigator.prototype, 'vibrate', { configurable: true, " +
    "value: function (ms) { window.brMotor.push(ms); return true; } });";
  await withPageScript(spy, async () => {
    // The guided start played: a fresh install's first run would wait for the player's moves.
    await open('?scene=menu');
    await browser.eval("brSave('GuideDone', '1')");
    await browser.waitFor('!brState().saves.pending', 5000, 'the flush');
    await open('?scene=main&seed=3');
    // Nobody steers: the hero runs into the first obstacle within seconds.
    await browser.waitFor('brState().run.deaths > 0', 30000, 'the run to end');
    const motor = await browser.waitFor('brMotor.length > 0 && brMotor', 2000, 'the pulse');
    assert.ok(motor.includes(70), `a firm pulse for the death (${motor})`);
    assert.ok(motor.every((ms) => ms === 70 || ms === 25), `only the death's and the power-ups' pulses (${motor})`);
    await browser.page('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
    try {
      await open('?scene=main&seed=3');
      await browser.waitFor('brState().run.deaths > 0', 30000, 'the run to end');
      await sleep(500);
      assert.deepEqual(await browser.eval('brMotor'), [], 'no pulse under reduced motion');
      assert.ok((await state()).pulses >= 1, 'the game asked for it, the page held it');
    } finally {
      await browser.page('Emulation.setEmulatedMedia', { features: [] });
    }
  });
});

test('the web app is installable, with its manifest and icons', { timeout: 120000 }, async () => {
  await open('?scene=menu');
  const { installabilityErrors } = await browser.page('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'Chromium finds nothing against installing it');
  const manifest = JSON.parse(readFileSync(join(siteDir, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'Bazaar Runner');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  const { errors } = await browser.page('Page.getAppManifest');
  assert.deepEqual(errors, [], 'the manifest parses cleanly');
  for (const icon of manifest.icons) {
    const look = pngLook(readFileSync(join(siteDir, icon.src)));
    const [w, h] = icon.sizes.split('x').map(Number);
    assert.deepEqual([look.width, look.height], [w, h], icon.src);
    assert.ok(look.colours > 30, `${icon.src} is a picture (${look.colours} colours)`);
  }
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon');
});

// The worker's cache names, once the page is controlled by the worker of the build served.
async function cachedBuild() {
  const build = readFileSync(join(siteDir, 'sw.js'), 'utf8').match(/br-build:([0-9a-f]+)/)[1];
  await browser.waitFor(`navigator.serviceWorker.controller !== null && caches.keys().then((k) => k.join() === 'bazaar-runner-${build}')`,
    30000, `the worker of build ${build} to hold the only cache`);
  return build;
}

async function offline(body) {
  await browser.page('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  site.down = true;
  try {
    return await body();
  } finally {
    site.down = false;
    await browser.page('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }
}

test('with the network cut, the page starts again and a run starts from the service worker\'s cache', { timeout: 120000 }, async () => {
  await open('?scene=menu');
  await cachedBuild();
  const cached = await browser.eval("caches.keys().then((k) => caches.open(k[0])).then((c) => c.keys()).then((r) => r.map((q) => new URL(q.url).pathname).sort())");
  for (const f of ['/', '/index.html', '/bazaar-runner.js', '/bazaar-runner.wasm', '/manifest.webmanifest', '/icon-192.png', '/icon-512.png', '/icon-maskable-512.png'])
    assert.ok(cached.includes(f), `${f} is kept (${cached.join(' ')})`);
  await offline(async () => {
    const served = site.served;
    const s = await open('?scene=menu');
    assert.equal(s.scene, 'menu');
    await tapUi('PlayButton');
    await browser.waitFor("brState().scene === 'main' && brState().gameSeconds > 1", 15000, 'a run to start offline');
    await browser.reload();
    await browser.waitFor('window.brState && brState() && brState().frames > 2', 60000, 'a reload offline');
    assert.equal(site.served, served, 'nothing came from the server');
  });
});

test('a new build served replaces the cached one, which is removed', { timeout: 180000 }, async () => {
  await open('?scene=menu');
  const first = await cachedBuild();
  // The next build: a changed page, named anew by the build's own stamp.
  const page = join(siteDir, 'index.html');
  writeFileSync(page, readFileSync(page, 'utf8').replace('</body>', '<!-- the next build --></body>'));
  const second = execFileSync('node', [join(ROOT, 'web/stamp.mjs'), siteDir], { encoding: 'utf8' }).trim();
  assert.notEqual(second, first);
  await open('?scene=menu');
  assert.equal(await cachedBuild(), second, 'the new build\'s cache alone is left');
  await offline(async () => {
    await open('?scene=menu');
    assert.equal(await browser.eval("document.documentElement.innerHTML.includes('<!-- the next build -->')"), true, 'the new page starts offline');
  });
});
