// SPDX-License-Identifier: MIT
// The page under the strictest policy a school's server may send (scripts only
// from its own origin, WebAssembly compiled, nothing inline, nothing from
// elsewhere): the program starts and draws its main sheet, and the browser
// reports no violation of the policy, neither to the page nor to the server.
// The files come pre-compressed where the browser accepts it.
//   node strict_policy.mjs SITE
import fs from 'node:fs';
import path from 'node:path';
import { openBrowser } from './lib/browsers.mjs';
import { check, runTest, sleep } from './lib/outcome.mjs';
import { ProgramPage } from './lib/program_page.mjs';
import { serveSite, siteDirectory } from './lib/site.mjs';
import { kStrictPolicy } from './lib/static_server.mjs';

runTest(async scope => {
    const site = siteDirectory(process.argv[2]);
    const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    const inline = [...html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/gi)].filter(m => !/\bsrc=/.test(m[1]) || m[2].trim());
    check(inline.length === 0, `index.html has ${inline.length} inline script(s)`);
    check(!/\son[a-z]+\s*=/i.test(html), 'index.html has an inline event handler');

    const server = await serveSite(site, scope, { policy: kStrictPolicy });
    const { version, page } = await openBrowser('chromium', scope);
    console.log(`chromium: ${version}; policy: ${kStrictPolicy}`);
    // Violations as the page itself is told of them, noted before any of its scripts runs.
    await page.page.evaluateOnNewDocument(() => {
        window.__policyViolations = [];
        document.addEventListener('securitypolicyviolation', event =>
            window.__policyViolations.push(`${event.effectiveDirective} ${event.blockedURI}`));
    });
    const program = new ProgramPage(page);
    await program.open(`${server.origin}/`);
    await program.typeAnswer(2, 1, '6');
    await program.click(2, 'check');
    await sleep(1000); // reports are sent a moment after the violation
    const inPage = await page.evaluate('window.__policyViolations');
    const consoleViolations = page.consoleMessages.filter(m => /Content Security Policy/i.test(m));
    check(inPage.length === 0 && server.violations.length === 0 && consoleViolations.length === 0,
          `policy violations: ${[...inPage, ...server.violations, ...consoleViolations].join('\n')}`);
    const wasm = server.requests.find(r => r.path.endsWith('.wasm'));
    check(wasm && wasm.encoding !== 'identity', `the module was sent uncompressed (${JSON.stringify(wasm)})`);
}, { limitSeconds: 120 });
