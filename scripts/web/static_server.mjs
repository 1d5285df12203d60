#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The site served on loopback as a plain static host would serve it, with the
// strictest Content-Security-Policy the page must live under, pre-compressed
// files where the browser accepts them, and, for the browser tests, two faults
// a child's network can cause: the network gone altogether, and the program's
// module not arriving. By hand, to try the built site:
//   scripts/web/static_server.mjs [--port 8030] [SITE]     (default build/web)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.json': 'application/json; charset=utf-8',
    '.webmanifest': 'application/manifest+json; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.ico': 'image/x-icon',
    '.txt': 'text/plain; charset=utf-8',
    '.ttf': 'font/ttf',
    '.otf': 'font/otf',
    '.woff2': 'font/woff2',
};

// What every test serves under: scripts only from the site itself, WebAssembly
// compiled from them, nothing inline or evaluated.
export const kScriptPolicy = "script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'; "
    + 'report-uri /__csp_report';
// The strictest a school's server may send for this page: everything from the
// site itself, scripts as above. Qt's WebAssembly windows style themselves with
// <style> elements they make and draw their title-bar buttons from data: images,
// so those two are let through; nothing else is.
export const kStrictPolicy = "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    + kScriptPolicy;

// Which pre-compressed copy to send, best first, if the request accepts it.
const kEncodings = [['br', '.br'], ['gzip', '.gz']];

function accepted(request, encoding)
{
    const header = request.headers['accept-encoding'] || '';
    return header.split(',').some(part => {
        const [name, ...params] = part.trim().split(';');
        return name.trim() === encoding && !params.some(p => /^\s*q=0(\.0*)?\s*$/.test(p));
    });
}

// Serves `root` on 127.0.0.1 at `port` (by default, any free one) until close().
//   server.offline = true    every request is refused (the connection is cut)
//   server.failing = RegExp  matching paths answer 404, as a broken upload does
//   server.violations        the policy violations browsers reported
//   server.requests          every path asked for, with the encoding sent
export async function startStaticServer(root, { policy = kScriptPolicy, port = 0 } = {})
{
    root = fs.realpathSync(root);
    const state = { offline: false, failing: null, violations: [], requests: [] };
    const sockets = new Set();
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        if (state.offline) {
            request.socket.destroy();
            return;
        }
        if (url.pathname === '/__csp_report' && request.method === 'POST') {
            let body = '';
            request.setEncoding('utf8');
            request.on('data', chunk => { body += chunk; });
            request.on('end', () => {
                state.violations.push(body);
                response.writeHead(204).end();
            });
            return;
        }
        const send = (status, headers, body) => {
            response.writeHead(status, { 'Content-Security-Policy': policy, 'Cache-Control': 'no-cache', ...headers });
            if (body && typeof body.pipe === 'function')
                body.pipe(response);
            else
                response.end(request.method === 'HEAD' ? undefined : body);
        };
        if (request.method !== 'GET' && request.method !== 'HEAD')
            return send(405, { Allow: 'GET, HEAD' }, 'method not allowed');

        let relative = decodeURIComponent(url.pathname);
        if (relative.endsWith('/'))
            relative += 'index.html';
        const file = path.join(root, path.normalize(relative));
        if (!file.startsWith(root + path.sep))
            return send(403, {}, 'forbidden');
        if (state.failing && state.failing.test(relative)) {
            state.requests.push({ path: relative, status: 404 });
            return send(404, { 'Content-Type': 'text/plain' }, 'not found');
        }
        let stat;
        try {
            stat = fs.statSync(file);
        } catch {
            state.requests.push({ path: relative, status: 404 });
            return send(404, { 'Content-Type': 'text/plain' }, 'not found');
        }
        if (stat.isDirectory())
            return send(301, { Location: url.pathname + '/' });

        const type = kTypes[path.extname(file).toLowerCase()] || 'application/octet-stream';
        for (const [encoding, suffix] of kEncodings) {
            if (accepted(request, encoding) && fs.existsSync(file + suffix)) {
                const size = fs.statSync(file + suffix).size;
                state.requests.push({ path: relative, status: 200, encoding, size });
                return send(200, { 'Content-Type': type, 'Content-Encoding': encoding, 'Content-Length': size,
                                   Vary: 'Accept-Encoding' },
                            request.method === 'HEAD' ? null : fs.createReadStream(file + suffix));
            }
        }
        state.requests.push({ path: relative, status: 200, encoding: 'identity', size: stat.size });
        send(200, { 'Content-Type': type, 'Content-Length': stat.size, Vary: 'Accept-Encoding' },
             request.method === 'HEAD' ? null : fs.createReadStream(file));
    });
    server.on('connection', socket => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', resolve);
    });
    const origin = `http://127.0.0.1:${server.address().port}`;
    return {
        origin,
        get violations() { return state.violations; },
        get requests() { return state.requests; },
        set failing(pattern) { state.failing = pattern; },
        // Cutting the network also drops the connections a browser keeps open.
        set offline(value) {
            state.offline = value;
            if (value)
                for (const socket of sockets)
                    socket.destroy();
        },
        close() {
            for (const socket of sockets)
                socket.destroy();
            return new Promise(resolve => server.close(() => resolve()));
        },
    };
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2);
    let port = 8030;
    if (args[0] === '--port') {
        port = Number(args[1]);
        args.splice(0, 2);
    }
    const site = args[0] || path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'web');
    if (!fs.existsSync(path.join(site, 'index.html'))) {
        console.error(`${site} holds no site: run scripts/build-web.sh`);
        process.exit(1);
    }
    const server = await startStaticServer(site, { policy: kStrictPolicy, port });
    console.log(`serving ${server.origin}/`);
}
