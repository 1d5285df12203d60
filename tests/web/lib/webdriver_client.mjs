// SPDX-License-Identifier: MIT
// The few W3C WebDriver commands the tests use, over plain HTTP: enough to
// drive WebKitGTK through WebKitWebDriver, for which no client ships in Debian.
import http from 'node:http';
import { Failure } from './outcome.mjs';

export class WebDriverSession {
    constructor(base, id)
    {
        this.base = base;
        this.id = id;
    }

    static async create(base, capabilities)
    {
        const value = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
        return new WebDriverSession(base, value.sessionId);
    }

    command(method, path, body)
    {
        return request(this.base, method, `/session/${this.id}${path}`, body);
    }

    navigate(url) { return this.command('POST', '/url', { url }); }
    refresh() { return this.command('POST', '/refresh', {}); }
    title() { return this.command('GET', '/title'); }
    setWindowRect(rect) { return this.command('POST', '/window/rect', rect); }
    async screenshotPng() { return Buffer.from(await this.command('GET', '/screenshot'), 'base64'); }
    // WebKitWebDriver now and then answers a script run while the page is still
    // settling with "Could not parse script result"; the same script a moment
    // later answers. Any other error, or that one five times, fails as it is.
    async execute(script, args = [])
    {
        for (let attempt = 1; ; ++attempt) {
            try {
                return await this.command('POST', '/execute/sync', { script, args });
            } catch (error) {
                if (attempt >= 5 || !/Could not parse script result/.test(error.message))
                    throw error;
                await new Promise(resolve => setTimeout(resolve, 200));
            }
        }
    }
    perform(actions) { return this.command('POST', '/actions', { actions }); }
    releaseActions() { return this.command('DELETE', '/actions'); }
    end() { return request(this.base, 'DELETE', `/session/${this.id}`); }
}

function request(base, method, path, body)
{
    const payload = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
    return new Promise((resolve, reject) => {
        const call = http.request(new URL(path, base), {
            method,
            headers: payload ? { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': payload.length }
                             : {},
        }, response => {
            const chunks = [];
            response.on('data', chunk => chunks.push(chunk));
            response.on('end', () => {
                let answer;
                try {
                    answer = JSON.parse(Buffer.concat(chunks).toString('utf8'));
                } catch {
                    return reject(new Failure(`WebDriver ${method} ${path}: no JSON (${response.statusCode})`));
                }
                if (response.statusCode >= 400 || (answer.value && answer.value.error))
                    return reject(new Failure(`WebDriver ${method} ${path}: ${answer.value.error}: ${answer.value.message}`));
                resolve(answer.value);
            });
        });
        call.on('error', reject);
        call.end(payload);
    });
}
