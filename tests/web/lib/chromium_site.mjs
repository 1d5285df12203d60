// SPDX-License-Identifier: MIT
// What the Chromium-only tests start from: the built site (the test's first
// argument) served on loopback, and a fresh headless Chromium with one page,
// its version printed for the log. The test then opens the page itself, as a
// failing server must be set up before that.
import { openBrowser } from './browsers.mjs';
import { ProgramPage } from './program_page.mjs';
import { serveSite } from './site.mjs';

export async function siteInChromium(scope, browserOptions = {})
{
    const server = await serveSite(process.argv[2], scope);
    const { version, page } = await openBrowser('chromium', scope, browserOptions);
    console.log(`chromium: ${version}`);
    return { server, page, program: new ProgramPage(page) };
}
