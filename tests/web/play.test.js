// Plays the browser build in headless Chromium: the page loads, the menu comes up, a click on
// the play button starts a match that shows the arena and the player's ball, nothing is logged
// as an error, and a stored value survives a reload (IndexedDB).
//
//   SUMOROLL_WEB_SITE=build/web/site CHROMIUM=/usr/bin/chromium-headless-shell node --test
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { decodePng } = require('./png');
const { serveFolder } = require('./serve');

const SITE = path.resolve(process.env.SUMOROLL_WEB_SITE || path.join(__dirname, '../../build/web/site'));
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium-headless-shell';
const W = 960, H = 540;
// Software GL is slow and the machine may be busy: generous limits, checked often.
const BOOT_MS = 180000, STEP_MS = 60000;

let server, browser, page, profile;
const errors = [];
const logs = [];

// The play button's green (#2FB24C), as in the desktop picture tests.
const buttonGreen = ([r, g, b]) => Math.abs(r - 0x2f) <= 14 && Math.abs(g - 0xb2) <= 14 && Math.abs(b - 0x4c) <= 14;

// What the arena looks like: the sky's blue around the stage, the floor's sand, and the
// player's white ball, which the camera keeps near the middle of the view.
const skyBlue = ([r, g, b]) => b > 200 && b - r > 60 && b > g;
const floorSand = ([r, g, b]) => r > 150 && g > 140 && r - b > 40 && Math.abs(r - g) < 40;
const ballWhite = ([r, g, b]) => Math.min(r, g, b) > 225 && Math.max(r, g, b) - Math.min(r, g, b) < 25;

function arenaStats(img) {
  let sky = 0, floor = 0, all = 0, ball = 0;
  for (let y = 0; y < img.height; y += 3) {
    for (let x = 0; x < img.width; x += 3) {
      const c = img.at(x, y);
      all++;
      if (skyBlue(c)) sky++;
      if (floorSand(c)) floor++;
    }
  }
  const x0 = Math.round(img.width * 0.4), x1 = Math.round(img.width * 0.6);
  const y0 = Math.round(img.height * 0.3), y1 = Math.round(img.height * 0.7);
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) if (ballWhite(img.at(x, y))) ball++;
  }
  return { sky: sky / all, floor: floor / all, ballPixels: ball, ballNearCentre: ball > 60 };
}
const looksLikeArena = (s) => s.sky > 0.05 && s.floor > 0.1 && s.ballNearCentre;

// The first match's steering tip dims the whole view (no bright sky left) until a tap on its
// panel, which sits in the middle.
function tipShown(img) {
  return arenaStats(img).sky < 0.01;
}

let lastPng = null;
async function shot() {
  lastPng = Buffer.from(await page.screenshot({ type: 'png', encoding: 'binary' }));
  return decodePng(lastPng);
}

// The green pixels' bounding box and count in the lower part of the view, where the play
// button sits (the title above may be green too), sampled on a grid.
function greenArea(img) {
  let n = 0, x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
  for (let y = Math.round(img.height * 0.6); y < img.height; y += 2) {
    for (let x = 0; x < img.width; x += 2) {
      if (!buttonGreen(img.at(x, y))) continue;
      n++;
      x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
  }
  return { n, x0, y0, x1, y1 };
}

async function waitFor(what, ms, check) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await new Promise((r) => setTimeout(r, 500));
  }
  // The last picture seen goes beside the build for a look (SUMOROLL_WEB_SHOTS names the folder).
  let saved = '';
  if (lastPng && process.env.SUMOROLL_WEB_SHOTS) {
    fs.mkdirSync(process.env.SUMOROLL_WEB_SHOTS, { recursive: true });
    saved = path.join(process.env.SUMOROLL_WEB_SHOTS, `${what.replace(/[^a-z]+/gi, '-')}.png`);
    fs.writeFileSync(saved, lastPng);
  }
  throw new Error(`timed out waiting for ${what}${saved ? ' (last picture: ' + saved + ')' : ''}; last console lines:\n${logs.slice(-15).join('\n')}`);
}

// The menu is up when a large green button shows (the play button).
async function waitForMenu() {
  return waitFor('the menu', BOOT_MS, async () => {
    const running = await page.evaluate(() => typeof Module !== 'undefined' && !!Module.calledRun);
    if (!running) return null;
    const g = greenArea(await shot());
    return g.n > 150 ? g : null;
  });
}

function storedInt(key) {
  return page.evaluate((k) => Module.ccall('sumoroll_stored_int', 'number', ['string', 'number'], [k, -1]), key);
}

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'index.html')), `no build in ${SITE} (run scripts/build-web)`);
  server = await serveFolder(SITE);
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sumoroll-web-'));
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: 'shell',
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--no-first-run', `--window-size=${W},${H}`],
  });
  page = await browser.newPage();
  await page.setViewport({ width: W, height: H });
  page.on('console', (m) => {
    logs.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('requestfailed', (r) => errors.push('request failed: ' + r.url()));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test('the page loads with its progress bar and the menu comes up', async () => {
  await page.goto(`${server.url}/index.html?lang=ENG&seed=7`, { waitUntil: 'domcontentloaded' });
  assert.ok(await page.$('#fill'), 'the page has a progress bar');
  const menu = await waitForMenu();
  assert.ok(menu.x1 > menu.x0 && menu.y1 > menu.y0);
  const hidden = await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display);
  assert.equal(hidden, 'none', 'the loading bar is gone once the game runs');
  // The canvas fills the page.
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.clientWidth, c.clientHeight, c.width, c.height];
  });
  assert.deepEqual(size.slice(0, 2), [W, H]);
  assert.ok(size[2] >= W && size[3] >= H, `canvas pixels ${size[2]}x${size[3]} cover the page`);
});

// The first match shows the steering tip once and stores that it did.
let tipBefore;
test('clicking play starts a match showing the arena and the player ball', async () => {
  tipBefore = await storedInt('WAS_SHOW_TIPS');
  assert.notEqual(tipBefore, 1, 'a fresh profile has not seen the tip');
  const menuShot = await shot();
  const g = greenArea(menuShot);
  await page.mouse.click(Math.round((g.x0 + g.x1) / 2), Math.round((g.y0 + g.y1) / 2));
  // The button goes away as the match starts; a first match shows its steering tip first.
  await waitFor('the play button to go', STEP_MS, async () => (greenArea(await shot()).n < 20 ? true : null));
  let stats;
  await waitFor('the arena with the player ball', STEP_MS, async () => {
    const img = await shot();
    // The tip closes from its green OK button in the lower part of the view.
    const ok = greenArea(img);
    if (ok.n > 20) {
      await page.mouse.click(Math.round((ok.x0 + ok.x1) / 2), Math.round((ok.y0 + ok.y1) / 2));
      return null;
    }
    if (tipShown(img)) {
      await page.mouse.click(W / 2, Math.round(H * 0.55));
      return null;
    }
    stats = arenaStats(img);
    if (process.env.SUMOROLL_WEB_DEBUG) console.log(JSON.stringify(stats));
    if (!looksLikeArena(stats)) return null;
    // The flag is stored a few frames after the match shows; wait for it rather than race it.
    return (await storedInt('WAS_SHOW_TIPS')) === 1 ? stats : null;
  });
  assert.ok(stats.sky > 0.05, `sky shows around the arena (${JSON.stringify(stats)})`);
  assert.ok(stats.floor > 0.1, `the arena floor fills part of the view (${JSON.stringify(stats)})`);
  assert.ok(stats.ballNearCentre, `the player's ball shows near the middle (${JSON.stringify(stats)})`);
  assert.equal(await storedInt('WAS_SHOW_TIPS'), 1, 'the tip is marked as seen');
});

test('nothing was logged as an error', () => {
  assert.deepEqual(errors, []);
});

test('a stored value survives a reload', async () => {
  assert.equal(await storedInt('WAS_SHOW_TIPS'), 1);
  // A hidden page pauses the game, which saves; the page then copies the folder to IndexedDB.
  // Headless pages never hide, so the test says the page is hidden the way a tab switch does.
  const copied = logs.length;
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor('the settings to reach IndexedDB', STEP_MS,
    async () => logs.slice(copied).some((l) => l.includes('Stored settings copied to the browser')));
  await page.reload({ waitUntil: 'domcontentloaded' });
  await waitForMenu();
  assert.equal(await storedInt('WAS_SHOW_TIPS'), 1, 'the stored mark survived the reload');
  assert.deepEqual(errors, []);
});

test('on a high-density screen the canvas has the device pixels', async () => {
  const dense = await browser.newPage();
  try {
    await dense.setViewport({ width: W / 2, height: H / 2, deviceScaleFactor: 2 });
    dense.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    dense.on('pageerror', (e) => errors.push('page error: ' + e.message));
    await dense.goto(`${server.url}/index.html?lang=ENG&seed=7`, { waitUntil: 'domcontentloaded' });
    const size = await waitFor('the dense page to start', BOOT_MS, async () => {
      const s = await dense.evaluate(() => {
        if (typeof Module === 'undefined' || !Module.calledRun) return null;
        const c = document.getElementById('canvas');
        return [c.clientWidth, c.clientHeight, c.width, c.height];
      });
      // The canvas keeps its default 300x150 until the game's window takes it over.
      return s && !(s[2] === 300 && s[3] === 150) ? s : null;
    });
    assert.deepEqual(size, [W / 2, H / 2, W, H], 'CSS size of the page, pixels at twice that');
    assert.deepEqual(errors, []);
  } finally {
    await dense.close();
  }
});
