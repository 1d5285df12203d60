// SPDX-License-Identifier: MIT
// Shows that one engine can be driven at all, on a small page shaped like Qt's
// (placeholder/): a click and keys (Cyrillic too) reach a canvas, a tap focuses
// a hidden input that then takes digits, and a service worker serves the page
// again with the network cut. Run by hand: node probe_engine.mjs chromium|firefox|webkit
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from './lib/browsers.mjs';
import { check, runTest, sleep, waitFor } from './lib/outcome.mjs';
import { startStaticServer } from '../../scripts/web/static_server.mjs';

const engine = process.argv[2] || 'chromium';
const here = path.dirname(fileURLToPath(import.meta.url));

runTest(async scope => {
    const server = await startStaticServer(path.join(here, 'placeholder'));
    scope.defer(() => server.close());
    const { version, page } = await openBrowser(engine, scope, { touch: engine === 'chromium' });
    console.log(`${engine}: ${version}`);
    const log = () => page.evaluate("document.getElementById('log').textContent");
    await page.goto(`${server.origin}/`);
    await waitFor('service worker registered', async () => (await log()).includes('worker registered'));
    await page.click(150, 100);
    await page.type('7д');
    await page.press('F10');
    await sleep(300);
    let text = await log();
    console.log(text);
    check(/pointerdown mouse 50,50/.test(text), 'click did not reach the canvas');
    check(text.includes('keydown 7') && text.includes('keydown д') && text.includes('keydown F10'), 'keys did not reach the canvas');
    const shot = await page.screenshot();
    const at = (x, y) => Array.from(shot.data.subarray((y * shot.width + x) * 4, (y * shot.width + x) * 4 + 3));
    check(at(150, 100).join() === '0,255,0', `canvas not repainted after the click: ${at(150, 100)}`);
    if (engine === 'chromium') {
        await page.tap(200, 200);
        await page.type('42');
        await sleep(300);
        text = await log();
        check(/pointerdown touch/.test(text) && text.includes('input 4') && text.includes('input 2'),
              `a tap did not open the hidden input for digits:\n${text}`);
    }
    await waitFor('page controlled by its worker', () => page.evaluate('!!navigator.serviceWorker.controller'));
    server.offline = true;
    await page.reload();
    text = await log();
    check(text.includes('wasm true'), 'the page did not come back from the worker with the network cut');
}, { limitSeconds: 90 });
