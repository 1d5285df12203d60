// SPDX-License-Identifier: MIT
// One way to drive each engine a child's browser uses, behind one small
// interface, so that a test is written once and run in each:
//   chromium  Debian's chromium, headless, through puppeteer-core (DevTools protocol)
//   firefox   Debian's firefox-esr, headless, through puppeteer-core (WebDriver BiDi)
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (classic WebDriver), on Xvfb
// A page offers: goto, reload, screenshot (decoded pixels), press, type, click,
// tap (touch, chromium only), evaluate, consoleMessages. Keys are named as in
// the W3C key table: 'F10', 'ArrowRight', 'Enter', 'Tab', 'Backspace'.
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { PNG } from 'pngjs';
import { Skip, sleep, waitFor } from './outcome.mjs';
import { findProgram } from './programs.mjs';
import { WebDriverSession } from './webdriver_client.mjs';
import { startXDisplay, stopProcess } from './x_display.mjs';

export const kViewport = { width: 1280, height: 800 };

function freshDirectory(scope, label)
{
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), `division-table-${label}-`));
    // A browser's last helper processes may still be writing there as it closes.
    scope.defer(() => fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }));
    return dir;
}

// A browser named in the environment is that one or none; else Debian's names.
function setting(variable, ...names)
{
    return process.env[variable] ? [process.env[variable]] : names;
}

async function loadPuppeteer()
{
    try {
        return (await import('puppeteer-core')).default;
    } catch {
        throw new Skip('puppeteer-core is not installed: run npm ci in tests/web (scripts/setup.sh does)');
    }
}

export async function openBrowser(engine, scope, options = {})
{
    switch (engine) {
    case 'chromium': return openChromium(scope, options);
    case 'firefox': return openFirefox(scope, options);
    case 'webkit': return openWebKit(scope, options);
    default: throw new Error(`no such engine: ${engine}`);
    }
}

// ---- Chromium and Firefox, through puppeteer-core ----

class PuppeteerPage {
    constructor(page, { touch, cdp = null })
    {
        this.page = page;
        this.cdp = cdp;
        this.touch = touch;
        this.consoleMessages = [];
        page.on('console', message => this.consoleMessages.push(`${message.type()}: ${message.text()}`));
        page.on('pageerror', error => this.consoleMessages.push(`pageerror: ${error.message}`));
    }

    async goto(url) { await this.page.goto(url, { waitUntil: 'load' }); }
    async reload() { await this.page.reload({ waitUntil: 'load' }); }
    async screenshot() { return PNG.sync.read(Buffer.from(await this.page.screenshot({ type: 'png' }))); }
    async press(key) { await this.page.keyboard.press(key); }
    async type(text)
    {
        for (const character of text) {
            if (/^[\x20-\x7e]$/.test(character) || !this.cdp)
                await this.page.keyboard.press(character);
            else
                await this.#pressOutsideLayout(character);
            await sleep(20);
        }
    }
    // Puppeteer types a character its US key table lacks (Cyrillic) as inserted
    // text, with no key events, which a canvas never sees; a keyboard with that
    // letter on it sends a key down and up that carry it.
    async #pressOutsideLayout(character)
    {
        const session = await this.cdp();
        await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: character, text: character,
                                                        unmodifiedText: character });
        await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
    }
    async click(x, y) { await this.page.mouse.click(x, y); }
    // Text as a touch screen's keyboard gives it: into the focused element, with no key events.
    async insertText(text) { await this.page.keyboard.sendCharacter(text); }
    async tap(x, y)
    {
        if (!this.touch)
            throw new Error('this page was opened without touch');
        await this.page.touchscreen.tap(x, y);
    }
    evaluate(expression) { return this.page.evaluate(expression); }
}

function cdpSession(page)
{
    let session = null;
    return async () => (session ??= await page.createCDPSession());
}

async function openChromium(scope, { touch = false } = {})
{
    const executablePath = findProgram(...setting('DIVISION_TABLE_CHROMIUM', 'chromium', 'chromium-browser'));
    if (!executablePath)
        throw new Skip('Chromium is not installed (Debian package chromium)');
    const puppeteer = await loadPuppeteer();
    const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${freshDirectory(scope, 'chromium')}`];
    // Chromium's sandbox refuses to start as root; as anyone else it stays on.
    if (process.getuid && process.getuid() === 0)
        args.push('--no-sandbox');
    const browser = await puppeteer.launch({ executablePath, headless: true, args, pipe: true,
                                             defaultViewport: null, protocolTimeout: 60000 });
    scope.defer(() => browser.close());
    const page = await browser.newPage();
    await page.setViewport({ ...kViewport, deviceScaleFactor: 1, hasTouch: touch, isMobile: false });
    const version = await browser.version();
    return { engine: 'chromium', version, browser, page: new PuppeteerPage(page, { touch, cdp: cdpSession(page) }) };
}

async function openFirefox(scope)
{
    const executablePath = findProgram(...setting('DIVISION_TABLE_FIREFOX', 'firefox-esr', 'firefox'));
    if (!executablePath)
        throw new Skip('Firefox ESR is not installed (Debian package firefox-esr)');
    const puppeteer = await loadPuppeteer();
    const browser = await puppeteer.launch({
        browser: 'firefox', executablePath, headless: true, protocolTimeout: 60000,
        userDataDir: freshDirectory(scope, 'firefox'), defaultViewport: null,
        extraPrefsFirefox: {
            // No update checks, telemetry or first-run pages: the network is loopback only.
            'app.update.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
            'browser.shell.checkDefaultBrowser': false, 'toolkit.telemetry.enabled': false,
        },
    });
    scope.defer(() => browser.close());
    const page = await browser.newPage();
    await page.setViewport({ ...kViewport, deviceScaleFactor: 1 });
    const version = await browser.version();
    return { engine: 'firefox', version, browser, page: new PuppeteerPage(page, { touch: false }) };
}

// ---- WebKitGTK, through WebKitWebDriver ----

const kWebDriverKeys = {
    Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Escape: '\uE00C', F10: '\uE03A', End: '\uE010',
    ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};

class WebDriverPage {
    constructor(session)
    {
        this.session = session;
        this.consoleMessages = [];
    }

    async goto(url) { await this.session.navigate(url); }
    async reload() { await this.session.refresh(); }
    async screenshot() { return PNG.sync.read(await this.session.screenshotPng()); }
    async press(key)
    {
        const value = kWebDriverKeys[key] || key;
        await this.session.perform([{ type: 'key', id: 'keyboard', actions: [
            { type: 'keyDown', value }, { type: 'pause', duration: 30 }, { type: 'keyUp', value }] }]);
    }
    async type(text)
    {
        for (const character of text)
            await this.press(character);
    }
    async click(x, y)
    {
        await this.session.perform([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
            { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
            { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 30 }, { type: 'pointerUp', button: 0 }] }]);
    }
    async tap() { throw new Error('touch is driven in Chromium only'); }
    evaluate(expression) { return this.session.execute(`return (${expression});`); }
}

// How WebKitGTK draws without a GPU on a virtual X server: a setting for trying others.
function webKitRendering()
{
    if (process.env.DIVISION_TABLE_WEBKIT_ENV)
        return Object.fromEntries(process.env.DIVISION_TABLE_WEBKIT_ENV.split(' ').map(pair => pair.split('=')));
    // GL in software (Mesa's llvmpipe): with no GL at all, screenshots never come.
    return { LIBGL_ALWAYS_SOFTWARE: '1' };
}

function freePort()
{
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

function miniBrowser()
{
    const candidates = [process.env.DIVISION_TABLE_WEBKIT_BROWSER,
                        ...['webkit2gtk-4.1', 'webkitgtk-6.0', 'webkit2gtk-4.0'].map(
                            api => `/usr/lib/${os.arch() === 'x64' ? 'x86_64' : os.arch()}-linux-gnu/${api}/MiniBrowser`)];
    return candidates.filter(Boolean).find(file => fs.existsSync(file)) || null;
}

async function openWebKit(scope)
{
    const driver = findProgram(...setting('DIVISION_TABLE_WEBKIT_DRIVER', 'WebKitWebDriver'));
    if (!driver)
        throw new Skip('WebKitWebDriver is not installed (Debian package webkit2gtk-driver)');
    const binary = miniBrowser();
    if (!binary)
        throw new Skip("WebKitGTK's MiniBrowser is not installed (Debian package libwebkit2gtk-4.1-0)");
    const display = await startXDisplay(scope);
    const port = await freePort();
    const home = freshDirectory(scope, 'webkit');
    const child = spawn(driver, [`--port=${port}`], {
        stdio: ['ignore', 'ignore', process.env.DIVISION_TABLE_WEB_DEBUG ? 'inherit' : 'ignore'],
        // A home of its own: MiniBrowser keeps its caches and service workers there.
        env: { ...process.env, DISPLAY: display, HOME: home, XDG_CACHE_HOME: path.join(home, 'cache'),
               XDG_DATA_HOME: path.join(home, 'data'), ...webKitRendering() },
    });
    scope.defer(() => stopProcess(child));
    const base = `http://127.0.0.1:${port}`;
    await waitFor('WebKitWebDriver listening', () => new Promise(resolve => {
        const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
        socket.on('error', () => resolve(false));
    }), { seconds: 15 });
    const session = await WebDriverSession.create(base, {
        'webkitgtk:browserOptions': { binary, args: ['--automation'] },
    });
    scope.defer(() => session.end());
    // The window is sized so that its page, below MiniBrowser's own bar, has the others' size.
    await session.setWindowRect({ x: 0, y: 0, ...kViewport });
    await sleep(200);
    const [chromeWidth, chromeHeight] = await session.execute(
        'return [outerWidth - innerWidth, outerHeight - innerHeight];');
    await session.setWindowRect({ x: 0, y: 0, width: kViewport.width + chromeWidth,
                                  height: kViewport.height + chromeHeight });
    await sleep(200);
    const version = await session.execute('return navigator.userAgent;');
    return { engine: 'webkit', version, page: new WebDriverPage(session) };
}
