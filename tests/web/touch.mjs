// SPDX-License-Identifier: MIT
// The main sheet on a touch screen (Chromium with touch emulation): a tap on an
// answer field hands the focus to the page's text input, so that a tablet's
// on-screen keyboard opens; the keyboard's digits (text with no key events, as
// such keyboards send it) land in the field; a tap on "Проверить" scores the sheet.
//   node touch.mjs SITE
import { check, runTest, sleep } from './lib/outcome.mjs';
import { checkWrongThenPerfect } from './lib/sheet_exercise.mjs';
import { siteInChromium } from './lib/chromium_site.mjs';

// The element that has the keyboard focus, looked for inside shadow roots too.
const kFocusedElement = `(() => {
    let element = document.activeElement;
    while (element && element.shadowRoot && element.shadowRoot.activeElement)
        element = element.shadowRoot.activeElement;
    return element ? { tag: element.tagName, type: element.type || '', inputMode: element.inputMode || '' } : null;
})()`;

runTest(async scope => {
    const { server, page, program } = await siteInChromium(scope, { touch: true });
    check(await page.evaluate("matchMedia('(pointer: coarse)').matches"), 'touch emulation is not on');
    await program.open(`${server.origin}/`);

    await program.tap(2, 'answer', 1);
    await sleep(300);
    const focused = await page.evaluate(kFocusedElement);
    check(focused && (focused.tag === 'INPUT' || focused.tag === 'TEXTAREA'),
          `a tap on a field gave the focus to ${JSON.stringify(focused)}, not to a text input: no on-screen keyboard`);
    await checkWrongThenPerfect(program, 2, { touch: true });
}, { limitSeconds: 120 });
