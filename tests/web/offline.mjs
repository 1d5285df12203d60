// SPDX-License-Identifier: MIT
// After a first visit, the program starts again with the network gone: its
// service worker serves the whole site from its cache, and the main sheet comes
// up as before, at its place, taking answers.
//   node offline.mjs SITE
import { check, runTest, sleep, waitFor } from './lib/outcome.mjs';
import { siteInChromium } from './lib/chromium_site.mjs';

runTest(async scope => {
    const { server, page, program } = await siteInChromium(scope);
    await program.open(`${server.origin}/`);
    await waitFor('the page controlled by its service worker', () => page.evaluate(`(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !!(registration && registration.active && navigator.serviceWorker.controller);
    })()`), { seconds: 30 });

    server.offline = true;
    const asked = server.requests.length;
    await page.reload();
    await program.waitForState('running');
    await program.waitForSheet(2);
    check(server.requests.length === asked, 'the server was asked for files with the network cut');
    await program.typeAnswer(2, 1, '6');
    await sleep(200);
    const seen = program.read(await program.screenshot(), 2);
    check(seen.answer(1).count > 0, 'a typed answer does not show offline');
}, { limitSeconds: 120 });
