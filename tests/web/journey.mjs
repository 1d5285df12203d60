// SPDX-License-Identifier: MIT
// A child's session in one engine, from the page's start to "Выход": sheets
// opened from the menu by keyboard, each one's title ticking, checked with
// answers wrong and then all right, cleared, and left with "Назад"; then the
// program ended from the menu and the page saying so in Russian.
//   node journey.mjs SITE ENGINE [all]
// ENGINE: chromium, firefox or webkit. "all": every sheet (2 … 9) rather than
// the main journey through one secondary sheet.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from './lib/browsers.mjs';
import { check, runTest } from './lib/outcome.mjs';
import { ProgramPage, sheetFor } from './lib/program_page.mjs';
import { checkClear, checkTickerMoves, checkWrongThenPerfect } from './lib/sheet_exercise.mjs';
import { serveSite } from './lib/site.mjs';

const [site, engine = 'chromium', scopeOfRun = 'main'] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const desktopScreenshot = path.join(here, '../../docs/screenshot.png');

// Whether the top-left corner of one frame lies inside another.
const within = (outer, inner) => inner.left > outer.left && inner.left < outer.left + outer.width
    && inner.top > outer.top && inner.top < outer.top + outer.height;

runTest(async scope => {
    const server = await serveSite(site, scope);
    const { version, page } = await openBrowser(engine, scope);
    console.log(`${engine}: ${version}`);
    const program = new ProgramPage(page);
    await program.open(`${server.origin}/`);
    check(await page.evaluate('document.documentElement.lang') === 'ru', 'the page is not marked Russian');
    check(await page.evaluate('document.title') === 'Таблица деления', 'the page is not titled "Таблица деления"');

    // The main sheet takes the keys once the child has clicked it.
    const corner = program.corners.get(2);
    await page.click(corner.left + 4, corner.top + 4);
    const divisors = scopeOfRun === 'all' ? [2, 3, 4, 5, 6, 7, 8, 9] : [5];
    for (const divisor of divisors) {
        await program.chooseFromMenu(divisor);
        // In front: found at its place, and (below) taking the clicks meant for it.
        await program.waitForSheet(divisor);
        await checkTickerMoves(program, divisor);
        await checkWrongThenPerfect(program, divisor, { desktopReference: divisor === 2 ? desktopScreenshot : null });
        await checkClear(program, divisor);
        if (divisor !== 2) {
            await program.click(divisor, 'back');
            await program.waitForSheet(2);
            // The main sheet in front again hides whatever of this one lies under it.
            if (within(sheetFor(2).frame, sheetFor(divisor).frame))
                await program.waitUntilCovered(divisor);
        }
    }

    // Ending unwinds the program with an exception (emscripten's ExitStatus),
    // which the page reports as uncaught: errors count until then.
    const errors = page.consoleMessages.filter(m => m.startsWith('pageerror'));
    check(errors.length === 0, `errors in the page: ${errors.join('; ')}`);

    // "Выход" by keyboard after the round of every sheet, by mouse (as the
    // desktop's end-to-end test does) after the main journey.
    if (scopeOfRun === 'all')
        await program.chooseFromMenu('Выход');
    else
        await program.clickExitInMenu();
    await program.waitForState('ended', 15);
    const ended = await program.visibleText('#ended');
    check(ended.includes('Программа завершена'), `the page does not say the program ended: "${ended}"`);
    check(!(await program.whereIs(await program.screenshot(), 2)), 'the main sheet is still shown after "Выход"');
    check((await program.visibleText('#restart')).includes('Начать заново'), 'no "Начать заново" to start again');
}, { limitSeconds: scopeOfRun === 'all' ? 280 : 150 });
