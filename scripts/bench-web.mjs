#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The web program's first visit, beside the floor: the same page around a bare
// Qt for WebAssembly window of the main sheet's size and place, built with the
// same toolchain (bench/floor_window.cpp, the floor-site target).
// For each, in a brand-new headless Chromium profile, with the site served
// pre-compressed on loopback (scripts/web/static_server.mjs):
//   bytes   everything the first visit transfers, compressed, headers included,
//           until the service worker has kept the site for offline use
//   paint   milliseconds from the start of navigation to the first frame in
//           which the window's canvas holds painted pixels (read from the page)
// Medians of --runs visits (default 7). A benchmark, not a test: it reports.
//   NODE_PATH=<folder with puppeteer-core> scripts/bench-web.mjs [--runs N] [SITE FLOOR_SITE]
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { kStrictPolicy, startStaticServer } from './web/static_server.mjs';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');
const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
let runs = 7;
if (args[0] === '--runs') { runs = Number(args[1]); args.splice(0, 2); }
const [site = path.join(here, '..', 'build', 'web'),
       floor = path.join(here, '..', 'build', 'web-build', 'floor-site')] = args;

const serve = async dir => {
    const server = await startStaticServer(dir, { policy: kStrictPolicy });
    return { url: `${server.origin}/`, stop: () => server.close() };
};

// Runs in the page: the time of the first animation frame in which a Qt
// window's canvas holds a painted (opaque) pixel at its middle.
const watchFirstPaint = () => {
    window.__firstPaint = new Promise(resolve => {
        const look = () => {
            const canvas = document.querySelector('#qt-shadow-container')?.shadowRoot
                ?.querySelector('canvas.qt-window-content');
            if (canvas && canvas.width > 0) {
                const pixel = canvas.getContext('2d').getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
                if (pixel[3] !== 0)
                    return resolve(performance.now());
            }
            requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
    });
};

const visit = async url => {
    const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
        args: ['--no-sandbox', '--disable-gpu'] });
    try {
        const page = await browser.newPage();
        await page.setViewport({ width: 1400, height: 800 });
        let bytes = 0;
        const count = session => {
            session.on('Network.loadingFinished', event => { bytes += event.encodedDataLength; });
            return session.send('Network.enable');
        };
        await count(await page.createCDPSession());
        // The service worker's own fetches (its precache) are counted in its target.
        browser.on('targetcreated', async target => {
            if (target.type() === 'service_worker')
                await count(await target.createCDPSession()).catch(() => {});
        });
        await page.evaluateOnNewDocument(watchFirstPaint);
        await page.goto(url);
        const paint = await page.evaluate(() => window.__firstPaint);
        await page.evaluate(async () => {
            const registration = await navigator.serviceWorker.ready;
            const worker = registration.active;
            if (worker.state !== 'activated')
                await new Promise(resolve => worker.addEventListener('statechange', resolve));
        });
        await new Promise(resolve => setTimeout(resolve, 500));
        return { bytes, paint };
    } finally {
        await browser.close();
    }
};

const median = values => [...values].sort((a, b) => a - b)[values.length >> 1];
const measure = async dir => {
    const server = await serve(dir);
    try {
        const visits = [];
        for (let i = 0; i < runs; ++i)
            visits.push(await visit(server.url));
        return { bytes: median(visits.map(v => v.bytes)), paint: median(visits.map(v => v.paint)) };
    } finally {
        await server.stop();
    }
};

const program = await measure(site);
const bare = await measure(floor);
const ratio = (a, b) => (a / b).toFixed(2);
const kib = b => (b / 1024).toFixed(0);
console.log(`First visit in headless Chromium, medians of ${runs} (brotli where accepted)`);
console.log('| | program | floor | ratio |');
console.log('|---|---|---|---|');
console.log(`| bytes transferred (KiB) | ${kib(program.bytes)} | ${kib(bare.bytes)} | ${ratio(program.bytes, bare.bytes)} |`);
console.log(`| first paint (ms) | ${program.paint.toFixed(0)} | ${bare.paint.toFixed(0)} | ${ratio(program.paint, bare.paint)} |`);
const goal = (name, r) => `${name} ≤ 1.15× the floor: ${r.toFixed(2)} (${r <= 1.15 ? 'met' : 'MISSED'})`;
console.log(`goal: ${goal('bytes', program.bytes / bare.bytes)}; ${goal('first paint', program.paint / bare.paint)}`);
