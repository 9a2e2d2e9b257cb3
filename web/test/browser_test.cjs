// The browser test: drives Debian's Chromium headless through puppeteer-core with a phone's
// viewport and touch, against the game served on 127.0.0.1 (scripts/test-web.sh).
//
//   node browser_test.cjs URL NPM_DIR OUT_DIR
//
// Each step prints "ok - ..." or stops the run with "not ok - ..." (status 1). It leaves
// race.png (a race in progress) in OUT_DIR and prints the figures measured on the way.
'use strict';

const path = require('path');
const fs = require('fs');
const os = require('os');

const [url, npmDir, outDir] = process.argv.slice(2);
const puppeteer = require(path.resolve(npmDir, 'node_modules', 'puppeteer-core'));

const kViewport = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kCanvas = { width: 1080, height: 1920 };  // the game's reference canvas (portrait)
const kPrefix = 'axle:data/';

function fail(message) {
  console.log('not ok - ' + message);
  process.exit(1);
}
function ok(message) {
  console.log('ok - ' + message);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(what, seconds, probe) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) fail(what + ' (waited ' + seconds + ' s)');
    await sleep(100);
  }
}

// Before any of the page's scripts: every vibration request is counted (then passed on), and
// animation frames are counted for the frame rate.
function instrument() {
  window.axleTest = { vibrations: [], frames: 0 };
  const vibrate = navigator.vibrate ? navigator.vibrate.bind(navigator) : null;
  navigator.vibrate = function (pattern) {
    window.axleTest.vibrations.push(pattern);
    return vibrate ? vibrate(pattern) : false;
  };
  const count = () => {
    window.axleTest.frames++;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
}

// Edits a stored entry by hand, from a page of the game's origin that does not run the game
// (a running game would write its own settings over the edit at the end of its next frame).
async function editStorage(page, key, text) {
  await page.goto(url + 'events.html', { waitUntil: 'load' });
  await page.evaluate((k, t) => localStorage.setItem(k, t), key, text);
}

async function open(page, query) {
  const responses = [];
  const onResponse = (r) => responses.push(r);
  page.on('response', onResponse);
  await page.goto(url + (query || ''), { waitUntil: 'load' });
  await waitFor('the first frame is drawn', 30, () => page.evaluate(() => window.axleFirstFrameMs));
  page.off('response', onResponse);
  return responses;
}

const dump = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._axle_dump())));
const storage = (page) => page.evaluate(() => Object.assign({}, localStorage));
const settings = async (page) => JSON.parse((await storage(page))[kPrefix + 'settings.json'] || '{}');
const events = async (page) =>
  ((await storage(page))[kPrefix + 'events.jsonl'] || '').split('\n').filter(Boolean).map((l) => JSON.parse(l));
const felt = (page) => page.evaluate(() => window.axleTest.vibrations.filter((p) => p !== 0 && !(Array.isArray(p) && p.every((s) => s === 0))).length);

function object(state, pathName) {
  return state.objects.find((o) => o.path === pathName);
}
function textOf(state, pathName) {
  const o = object(state, pathName);
  const c = o && o.components.find((k) => k.type === 'UiText');
  return c ? c.text : undefined;
}
function findText(state, pattern) {
  for (const o of state.objects) {
    if (!o.active) continue;
    for (const c of o.components) if (c.type === 'UiText' && pattern.test(c.text)) return c.text;
  }
  return undefined;
}
function gemText(state) {
  const o = state.objects.find((x) => /(^|\/)gem$/.test(x.path) && x.components.some((c) => c.type === 'UiText'));
  return o ? o.components.find((c) => c.type === 'UiText').text : undefined;
}
// The active car's spread: how far apart its wheels are.
function spread(state) {
  const car = state.objects.find((o) => /^MainCar\/car\d+$/.test(o.path) && o.active);
  if (!car) return undefined;
  const rw = object(state, car.path + '/rw');
  const lw = object(state, car.path + '/lw');
  return rw && lw ? Math.abs(rw.position[0] - lw.position[0]) : undefined;
}

// Where a full-screen UI element's anchor point is on the page (the viewport has the
// reference canvas's shape, so the canvas is laid out without bars).
async function pagePoint(page, anchor, offset) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const x = (anchor[0] * kCanvas.width + offset[0]) / kCanvas.width;
  const y = (anchor[1] * kCanvas.height + offset[1]) / kCanvas.height;
  return { x: rect.left + x * rect.width, y: rect.top + y * rect.height };
}
async function buttonPoint(page, state, operation) {
  for (const o of state.objects) {
    if (!o.active) continue;
    const b = o.components.find((c) => c.type === 'UiButton' && c.operation === operation);
    if (b) return pagePoint(page, b.fields.anchor, b.fields.offset);
  }
  fail('no active button for "' + operation + '"');
}

// Distinct colours on a grid of the page's screenshot, decoded by the browser itself.
async function distinctColours(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let y = 0; y < c.height; y += 16)
      for (let x = 0; x < c.width; x += 16) {
        const i = (y * c.width + x) * 4;
        seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      }
    return seen.size;
  }, png);
}

async function fps(page, seconds) {
  const before = await page.evaluate(() => window.axleTest.frames);
  await sleep(seconds * 1000);
  const after = await page.evaluate(() => window.axleTest.frames);
  return (after - before) / seconds;
}

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'axle-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.AXLE_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  const figures = {};
  const consoleLines = [];
  try {
    const page = await browser.newPage();
    page.on('console', (m) => consoleLines.push(m.text()));
    page.on('pageerror', (e) => fail('page error: ' + e.message));
    await page.setViewport(kViewport);
    await page.evaluateOnNewDocument(instrument);

    // 1. The first frame, on a first launch.
    const responses = await open(page, '');
    figures.firstFrameMs = await page.evaluate(() => Math.round(window.axleFirstFrameMs));
    let bytes = 0;
    for (const r of responses) bytes += Number(r.headers()['content-length'] || 0);
    figures.downloadBytes = bytes;
    figures.gzip = responses.filter((r) => /\.(wasm|data|js)$/.test(r.url())).every((r) => r.headers()['content-encoding'] === 'gzip');
    const colours = await distinctColours(page);
    if (colours < 20) fail('the first frame is blank (' + colours + ' colours)');
    ok('first frame drawn (' + colours + ' colours) in ' + figures.firstFrameMs + ' ms');

    // 2. A tap on START starts the race.
    let state = await dump(page);
    if (textOf(state, 'HUD/start/play/label') === undefined && !findText(state, /START/)) fail('no START on the first screen');
    const start = await buttonPoint(page, state, 'startgame');
    await page.touchscreen.tap(start.x, start.y);
    await waitFor('"level_start" after the tap on START', 10, async () => (await events(page)).some((e) => e.event === 'level_start'));
    ok('a tap on START starts the race ("level_start")');

    // 3. A drag changes the car's spread.
    await sleep(500);
    const before = spread(await dump(page));
    if (before === undefined) fail('no car to measure');
    const from = await pagePoint(page, [0.5, 0.6], [0, 0]);
    await page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= 10; i++) {
      await page.touchscreen.touchMove(from.x + i * 2, from.y);
      await sleep(30);
    }
    await sleep(300);
    const during = spread(await dump(page));
    await page.screenshot({ path: path.join(outDir, 'race.png') });
    await page.touchscreen.touchEnd();
    if (!(Math.abs(during - before) > 0.05)) fail('a drag left the spread at ' + before + ' (now ' + during + ')');
    ok('a drag changes the car\'s spread (' + before.toFixed(2) + ' -> ' + during.toFixed(2) + '); race.png written');

    // 3b. While one finger holds, a second finger's drag is ignored.
    const cdp = await page.createCDPSession();
    const held = await pagePoint(page, [0.3, 0.6], [0, 0]);
    const other = await pagePoint(page, [0.6, 0.6], [0, 0]);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const first = { x: held.x, y: held.y, id: 1 };
    await touch('touchStart', [first]);
    await sleep(200);
    const holding = spread(await dump(page));
    await touch('touchStart', [first, { x: other.x, y: other.y, id: 2 }]);
    for (let i = 1; i <= 10; i++) {
      await touch('touchMove', [first, { x: other.x + i * 4, y: other.y, id: 2 }]);
      await sleep(30);
    }
    await sleep(300);
    const afterSecond = spread(await dump(page));
    // The first finger still steers.
    for (let i = 1; i <= 10; i++) {
      await touch('touchMove', [{ x: held.x - i * 4, y: held.y, id: 1 }, { x: other.x + 40, y: other.y, id: 2 }]);
      await sleep(30);
    }
    await sleep(300);
    const afterFirst = spread(await dump(page));
    await touch('touchEnd', []);
    if (Math.abs(afterSecond - holding) > 0.01) fail('a second finger moved the spread (' + holding + ' -> ' + afterSecond + ')');
    if (!(Math.abs(afterFirst - afterSecond) > 0.05)) fail('the first finger stopped steering once a second one was down');
    ok('a second finger is ignored while the first holds and steers (' + afterSecond.toFixed(2) + ' -> ' + afterFirst.toFixed(2) + ')');

    // 4. The computer player wins level 1 and collects.
    await open(page, '?autopilot');
    figures.fps = await fps(page, 5);
    const won = await waitFor('the computer player wins level 1', 120, async () => {
      const s = await settings(page);
      return s.currentlevel >= 1 ? s : null;
    });
    if (!(won.gem > 20)) fail('level 1 won without collecting (gems ' + won.gem + ')');
    const finish = (await events(page)).find((e) => e.event === 'level_finish');
    if (!finish) fail('no "level_finish" event');
    const feltOn = await felt(page);
    if (feltOn === 0) fail('no vibration requested during a race with vibration on');
    ok('the computer player wins level 1 and collects (' + won.gem + ' gems; ' + feltOn + ' vibrations)');

    // 5. A reload shows level 2 with the gems kept.
    await open(page, '');
    await sleep(300);
    state = await dump(page);
    const level = findText(state, /^LEVEL \d+$/);
    if (level !== 'LEVEL 2') fail('after a reload the page shows ' + level);
    const gems = gemText(state);
    if (String(gems) !== String(won.gem)) fail('after a reload the gems show ' + gems + ', stored ' + won.gem);
    ok('a reload shows level 2 with the ' + gems + ' gems kept');

    // 6. With vibration off in the stored settings, a race asks for none.
    const off = await settings(page);
    off.vibrate = 1;
    await editStorage(page, kPrefix + 'settings.json', JSON.stringify(off, null, 2));
    await open(page, '?autopilot');
    await waitFor('the computer player wins level 2', 120, async () => (await settings(page)).currentlevel >= 2);
    if ((await settings(page)).vibrate !== 1) fail('the stored "vibrate": 1 did not hold through the race');
    const feltOff = await felt(page);
    if (feltOff !== 0) fail(feltOff + ' vibrations requested with vibration off');
    ok('with vibration off a whole race requests no vibration');

    // 7. A stored value corrupted by hand is set aside and the game still starts.
    const corrupt = '{"currentlevel": 4, "gem": ';
    await editStorage(page, kPrefix + 'settings.json', corrupt);
    consoleLines.length = 0;
    await open(page, '');
    await sleep(300);
    const kept = await storage(page);
    const aside = Object.keys(kept).filter((k) => k.startsWith(kPrefix + 'settings.json.corrupt-'));
    if (!aside.some((k) => kept[k] === corrupt)) fail('the corrupt settings were not kept aside (' + Object.keys(kept).join(', ') + ')');
    if (!consoleLines.some((l) => /corrupt/.test(l))) fail('the corrupt settings were not reported');
    state = await dump(page);
    if (findText(state, /^LEVEL \d+$/) !== 'LEVEL 1') fail('after corrupt settings the game shows ' + findText(state, /^LEVEL \d+$/));
    ok('corrupt stored settings are set aside (' + aside[0].slice(kPrefix.length) + '), reported, and the game starts at level 1');

    console.log('figures: ' + JSON.stringify(figures));
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => fail(String(e && e.stack || e)));
