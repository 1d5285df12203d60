// SPDX-License-Identifier: MIT
// When the program's module cannot be downloaded, the page says so in Russian
// and offers to try again, never leaving a blank page; trying again once the
// module is back starts the program.
//   node load_failure.mjs SITE
import { check, runTest } from './lib/outcome.mjs';
import { siteInChromium } from './lib/chromium_site.mjs';

runTest(async scope => {
    const { server, page, program } = await siteInChromium(scope);
    server.failing = /\.wasm$/;
    await page.goto(`${server.origin}/`);
    await program.waitForState('failed', 30);
    const message = await program.visibleText('#failure');
    check(message.startsWith('Не удалось загрузить программу'),
          `no Russian message that the program could not be loaded: "${message}"`);
    check(/[а-яё]/i.test(message) && !/[a-z]{4,}/i.test(message), `the message is not all Russian: "${message}"`);
    check(!(await program.visibleText('#loading')), 'the progress indicator is still shown after the failure');
    const retry = await program.visibleText('#failure-retry');
    check(retry.includes('Попробовать снова'), `no "Попробовать снова" button: "${retry}"`);

    // The button reloads the page: until the new page is there, the old one
    // still says it failed.
    server.failing = null;
    await Promise.all([page.page.waitForNavigation(), page.page.click('#failure-retry')]);
    await program.waitForState('running', 60);
}, { limitSeconds: 120 });
