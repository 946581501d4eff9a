// The page's address holds the configuration: a link opened or pasted gives the frames that
// typing its values does, the address follows what is typed, and a link or a pasted text that
// cannot be read in full, or that is built to harm, is read as typed text: it neither stops the
// page nor loses its state, and runs nothing.
//
//   node tests/web/link.test.mjs ENGINE SITE RENDER_FRAME RENDER_ANIMATION

import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';
import { START, START_POSITION, waitFor } from './support/page.mjs';
import { runTable } from './support/table.mjs';


const KEYS = { Edit1: 'groesse', Edit2: 'eckenzahl', Edit3: 'geschwindigkeit' };
const LONG = '7'.repeat(100_000);
const MILLION = ' '.repeat(1_000_000);

/** Percent-encodes all but letters, digits, "-._~" and the characters in `safe`. */
function quote(text, safe = '') {
  return [...text].map((character) => (safe.includes(character) ? character
    : encodeURIComponent(character).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`)))
    .join('');
}

function link(texts, curve = undefined, safe = '') {
  const pairs = Object.entries(texts).map(([name, text]) => `${KEYS[name]}=${quote(text, safe)}`);
  if (curve !== undefined) pairs.push(`kurve=${Number(curve)}`);
  return `#${pairs.join('&')}`;
}

/** A fresh load of the page at that address: from another page, since a new hash alone does not load it again. */
async function openLink({ engine, open }, address) {
  await engine.goto('about:blank');
  return open(address);
}

const address = (page) => page.evaluate(() => location.hash);
const paste = (page, hash) => page.evaluate((pasted) => { location.hash = pasted; }, hash);

async function waitForAddress(page, expected, what) {
  await waitFor(async () => (await address(page)) === expected,
    `${what}: the address is ${JSON.stringify((await address(page)).slice(0, 200))}`);
}

/** A link's values in the controls, and otherwise the page as it starts. */
async function checkStateAtStart(page, texts, curve, what) {
  assert.deepEqual(await page.texts(), texts, `texts ${what}`);
  assert.equal(await page.curve(), curve, `check box ${what}`);
  assert.equal(await page.text('Button1'), 'Simulation', `caption ${what}`);
  assert.equal(await page.ticks(), 0, `ticks ${what}`);
  assert.deepEqual(await page.evaluate(() => {
    const focused = document.activeElement;
    return [focused.id, focused.selectionStart, focused.selectionEnd];
  }), ['Edit1', 0, texts.Edit1.length], `focus and selection ${what}`);
}

/**
 * A link's texts and check box are in place for the first frame, and its speed for the first
 * tick; each text is read as typed, "+5" too.
 */
async function checkALinkIsTyping(ctx) {
  const texts = { Edit1: '30', Edit2: '6', Edit3: '50' };
  let page = await openLink(ctx, link(texts, true));
  await checkStateAtStart(page, texts, true, 'from a link');
  await page.expectFrame(START_POSITION, 'start frame of a link');
  await page.runTicks(20);
  const { drawn } = await ctx.tools.positions(texts, START_POSITION, 20, true);
  await page.expectFrame(drawn.at(-1), "after 20 ticks at the link's speed");

  for (const text of ['', '99', '6O', '$3C', '+5']) {
    const odd = Object.fromEntries(Object.keys(START).map((name) => [name, text]));
    // "+" and "$" as they stand: a reader of form data would take "+" for a space.
    page = await openLink(ctx, link(odd, undefined, '+$'));
    await checkStateAtStart(page, odd, false, `from a link with ${JSON.stringify(text)}`);
    await page.expectFrame(START_POSITION, `${JSON.stringify(text)} from a link`);
  }
}

// Links that cannot be read in full, and the texts and check box they leave.
const MALFORMED = [
  ['#groesse=30&unbekannt=1&eckenzahl=6', { ...START, Edit1: '30', Edit2: '6' }, false],
  ['#eckenzahl=5&kurve=1&eckenzahl=7', { ...START, Edit2: '7' }, true],
  ['#groesse=%E0%A4%A&eckenzahl=%&geschwindigkeit=30', { ...START, Edit3: '30' }, false],
  ['#kurve=2&groesse&=5&&==', START, false],
  ['#kurve=constructor', START, false],
  ['#geschwindigkeit=%F0%9F%9A%83', { ...START, Edit3: '\u{1F683}' }, false],
];

/** What a link holds that can be read counts, the rest is left out, opened or pasted. */
async function checkMalformedLinks(ctx) {
  let page;
  for (const [hash, texts, curve] of MALFORMED) {
    page = await openLink(ctx, hash);
    await checkStateAtStart(page, texts, curve, `from ${hash}`);
    await page.expectFrame(START_POSITION, `from ${hash}`);
    await page.expectNoConsoleOutput(hash);
  }
  page = await ctx.open();
  for (const [hash, texts, curve] of MALFORMED) {
    // Each from the start texts, which a pasted link of its own brings back.
    for (const pasted of [link(START, false), hash]) await paste(page, pasted);
    await waitFor(async () => isDeepStrictEqual(await page.texts(), texts) && (await page.curve()) === curve,
      `pasted ${hash}: ${JSON.stringify(await page.texts())}`);
    await page.expectFrame(START_POSITION, `pasted ${hash}`);
    await page.expectNoConsoleOutput(`pasted ${hash}`);
  }
}

// Texts built to harm a page that would put them into its markup, its code or its objects'
// prototypes. Each is read as a typed text: the fields hold it as it is, and nothing runs.
const HOSTILE = [
  '<img src=x onerror="window.ranHostileText=1">',
  '"><script>window.ranHostileText=1</script>',
  'javascript:window.ranHostileText=1',
  '${window.ranHostileText=1}',
  '__proto__',
  // Control and direction characters; no NUL, which no command line can hand render-frame.
  '\u0007\u202e\ufeff',
];
// Hashes whose keys name an object's own properties, or that are long in keys rather than text.
const HOSTILE_HASHES = [
  ['#__proto__=1&constructor=2&toString=3&hasOwnProperty=4&kurve=__proto__', START, false],
  [`#${'kurve=1&'.repeat(20_000)}groesse=9`, { ...START, Edit1: '9' }, true],
  [`#${'&'.repeat(100_000)}eckenzahl=8`, { ...START, Edit2: '8' }, false],
  [`#${'%'.repeat(100_000)}=1&geschwindigkeit=${'%25'.repeat(10_000)}`, { ...START, Edit3: '%'.repeat(10_000) }, false],
];

/** Nothing of a hostile text ran, became markup or changed a prototype; the page still draws. */
async function expectInert(page, what) {
  assert.deepEqual(await page.evaluate(() => [
    window.ranHostileText ?? null,
    document.querySelectorAll('img, [onerror]').length,
    [...document.scripts].filter((script) => script.textContent.includes('ranHostileText')).length,
    Object.keys(Object.prototype).length,
  ]), [null, 0, 0, 0], `${what}: a hostile text ran or became markup`);
  await page.expectNoConsoleOutput(what);
}

/**
 * A hostile text in a link, pasted as a link or put into a field is that text, as typed: it runs
 * no script, throws nothing and the frame is the one the text gives; hashes long in keys or
 * full of bad escapes are read, bounded, as far as they can be.
 */
async function checkHostileInput(ctx) {
  let page;
  for (const text of HOSTILE) {
    const texts = { Edit1: text, Edit2: text, Edit3: text };
    page = await openLink(ctx, link(texts, true));
    await checkStateAtStart(page, texts, true, `from a link with ${JSON.stringify(text)}`);
    await page.expectFrame(START_POSITION, `${JSON.stringify(text)} from a link`);
    await expectInert(page, `${JSON.stringify(text)} from a link`);
  }
  for (const [hash, texts, curve] of HOSTILE_HASHES) {
    page = await openLink(ctx, hash);
    await checkStateAtStart(page, texts, curve, `from ${hash.slice(0, 40)}…`);
    await page.expectFrame(START_POSITION, `from ${hash.slice(0, 40)}…`);
    await expectInert(page, `from ${hash.slice(0, 40)}…`);
  }
  page = await ctx.open();
  for (const text of HOSTILE) {
    await paste(page, link(START, false));
    await paste(page, link({ Edit2: text }));
    await waitFor(async () => (await page.texts()).Edit2 === text, `pasted ${JSON.stringify(text)}`);
    await page.setText('Edit3', text);
    await page.expectFrame(START_POSITION, `${JSON.stringify(text)} pasted`);
    await expectInert(page, `${JSON.stringify(text)} pasted`);
  }
}

/**
 * A link with a long text starts as typing that text does, and a pasted one is applied as
 * typed; a million characters typed leave the page running. The address written after them
 * leaves such a text out and keeps the rest. (A link of a million characters takes Chromium
 * itself seconds: its location setter alone blocks the page for 4.5 s on a quiet machine, and
 * its driver waits half a minute and more on a busy one; a tenth of that goes through links.)
 */
async function checkLongTexts(ctx) {
  let page = await ctx.open();
  await page.setText('Edit1', LONG);
  const typed = await page.canvas();
  page = await openLink(ctx, `#groesse=${LONG}`);
  assert.equal((await page.texts()).Edit1 === LONG, true, 'the long text in Größe');
  const linked = await page.canvas();
  assert.ok(linked.width === typed.width && linked.height === typed.height && linked.data.equals(typed.data),
    "the link's frame differs from the one for the typed text");
  await page.setText('Edit2', '6');
  await waitForAddress(page, '#eckenzahl=6&geschwindigkeit=20&kurve=0', 'after a change');

  await page.evaluate((length) => {
    location.hash = `#eckenzahl=5&geschwindigkeit=${'7'.repeat(length)}`;
  }, LONG.length);
  await waitFor(async () => (await page.texts()).Edit2 === '5', 'the pasted link was not applied');
  assert.equal((await page.texts()).Edit3 === LONG, true, 'the long pasted text in Geschwindigkeit');
  await waitForAddress(page, '#eckenzahl=5&kurve=0', 'after a pasted long text');
  await page.setText('Edit2', MILLION);
  await waitForAddress(page, '#kurve=0', 'after typing a million characters');
  await page.expectFrame(START_POSITION, 'after a million characters typed', { ...await page.texts(), Edit2: '' });
}

/**
 * Typing, a spin button and the check box write the address, once the changes pause, with no
 * history entry; a lone surrogate is written as U+FFFD, and a text over 1,000 characters is
 * left out. Opened again, the address gives the same texts.
 */
async function checkTheAddressFollows(ctx) {
  const { engine } = ctx;
  let page = await ctx.open();
  assert.equal(await address(page), '', 'the address at start');
  const entries = await page.evaluate(() => history.length);
  // Edit1 has the focus, its text selected: typing replaces it.
  await engine.type('+5');
  await engine.click("#UpDown2 button[aria-label='Erhöhen']");
  await engine.click('#CheckBox1');
  await page.evaluate(() => {
    const field = document.getElementById('Edit3');
    field.value = `$3C${String.fromCharCode(0xd800)}`;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
  const written = '#groesse=%2B5&eckenzahl=5&geschwindigkeit=%243C%EF%BF%BD&kurve=1';
  await waitForAddress(page, written, 'after typing');
  assert.equal(await page.evaluate(() => history.length), entries, 'history entries');

  // More changes at once than Chromium lets a page make to its address, which it would warn about.
  await page.evaluate(() => {
    const field = document.getElementById('Edit2');
    for (let i = 399; i >= 0; --i) {
      field.value = String(3 + (i % 14));
      field.dispatchEvent(new Event('input', { bubbles: true }));
    }
  });
  await waitForAddress(page, written.replace('eckenzahl=5', 'eckenzahl=3'), 'after 400 changes');
  await page.expectNoConsoleOutput('400 changes');

  for (const [length, kept] of [[1000, true], [1001, false]]) {
    await page.setText('Edit1', '1'.repeat(length));
    const expected = kept ? written.replace('%2B5', '1'.repeat(length)) : written.replace('groesse=%2B5&', '');
    await waitForAddress(page, expected.replace('eckenzahl=5', 'eckenzahl=3'), `a text of ${length}`);
  }

  await page.setText('Edit1', '+5');
  await page.setText('Edit2', '5');
  await waitForAddress(page, written, 'back to the typed texts');
  page = await openLink(ctx, written);
  await checkStateAtStart(page, { Edit1: '+5', Edit2: '5', Edit3: '$3C\ufffd' }, true, 'opened again');
}

/**
 * A link pasted into the open page acts as typing: the cart stays, and the new speed counts
 * from the next tick.
 */
async function checkAPastedLink({ open, tools }) {
  const page = await open();
  await page.runTicks(30);
  let { drawn, after } = await tools.positions(START, START_POSITION, 30, false);
  const texts = { Edit1: '30', Edit2: '6', Edit3: '50' };
  await paste(page, link(texts, true));
  await waitFor(async () => isDeepStrictEqual(await page.texts(), texts) && await page.curve(),
    'the pasted link was not applied');
  await page.expectFrame(drawn.at(-1), 'after a pasted link');
  await page.runTicks(10);
  ({ drawn } = await tools.positions(texts, after, 10, true));
  await page.expectFrame(drawn.at(-1), '10 ticks after a pasted link');

  // Two links in a row, both in before the page handles the first: each brings its own values.
  await page.evaluate(() => {
    location.hash = '#groesse=12';
    location.hash = '#eckenzahl=9';
  });
  await waitFor(async () => isDeepStrictEqual(await page.texts(), { ...texts, Edit1: '12', Edit2: '9' }),
    'two links in a row did not both apply');
}

runTable([
  { name: 'a link is typing', run: checkALinkIsTyping },
  { name: 'malformed links', run: checkMalformedLinks },
  { name: 'hostile links and pasted texts', run: checkHostileInput },
  { name: 'long texts', run: checkLongTexts },
  { name: 'the address follows', run: checkTheAddressFollows },
  { name: 'a pasted link', run: checkAPastedLink },
]);
