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
import { kStrictPolicy } from '../../scripts/web/static_server.mjs';

runTest(async scope => {
    const site = siteDirectory(process.argv[2]);
    const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    const inline = [...html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/gi)].filter(m => !/\bsrc=/.test(m[1]) || m[2].trim());
    check(inline.length === 0, `index.html has ${inline.length} inline script(s)`);
    check(!/\son[a-z]+\s*=/i.test(html), 'index.html has an inline event handler');
    // The policy the page carries itself, for servers that send none: no looser for scripts.
    const meta = /<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"/i.exec(html);
    check(meta, 'index.html carries no Content-Security-Policy of its own');
    const scripts = meta[1].split(';').map(d => d.trim().split(/\s+/)).find(d => d[0] === 'script-src');
    check(scripts && scripts.slice(1).sort().join(' ') === "'self' 'wasm-unsafe-eval'",
          `the page's own script-src is not just 'self' 'wasm-unsafe-eval': ${meta[1]}`);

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
    const violations = async () => [...await page.evaluate('window.__policyViolations || []'), ...server.violations,
                                    ...page.consoleMessages.filter(m => /Content Security Policy/i.test(m))];
    // A blocked style or picture leaves the sheets undrawn: the violations say why.
    let drawn = null;
    try {
        await program.open(`${server.origin}/`);
        await program.typeAnswer(2, 1, '6');
        await program.click(2, 'check');
    } catch (error) {
        drawn = error;
    }
    await sleep(1000); // reports are sent a moment after the violation
    const found = await violations();
    check(found.length === 0, `policy violations:\n${found.map(v => v.slice(0, 300)).join('\n')}`);
    if (drawn)
        throw drawn;
    const wasm = server.requests.find(r => r.path.endsWith('.wasm'));
    check(wasm && wasm.encoding !== 'identity', `the module was sent uncompressed (${JSON.stringify(wasm)})`);
}, { limitSeconds: 120 });
