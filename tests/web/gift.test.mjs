// The daily gift in the browser: the online date comes through the page's fetch() while the
// frames go on, from the page's own origin (?online-time) or from the address ?online-time=
// names, and the gift is paid when the answer arrives.
// Run by tools/test-web after tools/build-web, like browser.test.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, serve } from './Browser.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = join(ROOT, 'build/web');
let site, browser, timeServer, timeUrl;
// What the stand-in time service of another origin answers, and when.
const service = { requests: 0, answer: '', release: null };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const saved = (key) => browser.eval(`brLoad(${JSON.stringify(key)})`);
const frames = async () => (await browser.eval('brState()')).frames;

before(async () => {
  site = await serve(SITE);
  // A time service on another origin that holds its answer until the test lets it go.
  timeServer = createServer((req, res) => {
    if (req.url !== '/utc/now') {
      res.writeHead(404);
      res.end();
      return;
    }
    ++service.requests;
    service.release = () => {
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
      res.end(service.answer);
    };
  });
  await new Promise((r) => timeServer.listen(0, '127.0.0.1', r));
  timeUrl = `http://127.0.0.1:${timeServer.address().port}`;
  browser = await Browser.launch({ width: 540, height: 960 });
}, { timeout: 120000 });

after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
  if (timeServer) await new Promise((r) => timeServer.close(r));
});

test('the gift asks the page\'s own origin for the date and pays day 1 on a first start', { timeout: 120000 }, async () => {
  await browser.goto(site.url + '?scene=menu&online-time');
  await browser.waitFor('window.brState && brState() && brState().frames > 2', 60000, 'the first frames');
  await browser.waitFor("brLoad('DaysCount') === '1'", 20000, 'the day-1 gift');
  assert.equal(await saved('Coins'), '300');
  const today = new Date().getUTCFullYear();
  assert.match(await saved('LastGiftDateTime'), new RegExp(`^[A-Z][a-z]+day, \\d\\d [A-Z][a-z]+ (${today}|${today + 1}|${today - 1})$`));
  // Kept in IndexedDB for the next page load.
  await browser.waitFor('!brState().saves.pending && brState().saves.entries > 0', 5000, 'the flush');
  await browser.waitFor('Module.brSyncCount > 0 && !Module.brSyncing && !Module.brSyncAgain', 5000, 'the IndexedDB write');
});

test('an answer from ?online-time= is awaited without holding the frames and pays the day it names', { timeout: 120000 }, async () => {
  // The next day, by the service's clock (the device's clock still says today).
  service.answer = new Date(Date.now() + 86400000).toISOString();
  service.requests = 0;
  await browser.goto(site.url + '?scene=menu&online-time=' + encodeURIComponent(timeUrl));
  await browser.waitFor('window.brState && brState() && brState().frames > 2', 60000, 'the first frames');
  for (let i = 0; i < 100 && service.requests === 0; ++i) await sleep(50);
  assert.equal(service.requests, 1, 'the gift asked the service once');
  // While the answer is held the menu goes on, and nothing is paid.
  const waiting = await frames();
  await sleep(1000);
  assert.ok((await frames()) > waiting + 10, 'frames go on while the answer is awaited');
  assert.equal(await saved('Coins'), '300');
  assert.equal(await saved('DaysCount'), '1');
  service.release();
  await browser.waitFor("brLoad('DaysCount') === '2'", 10000, 'the day-2 gift');
  assert.equal(await saved('Coins'), '1200');
});
