// SPDX-License-Identifier: MIT
// A private X server for the engines that cannot draw without one (WebKitGTK).
// Xvfb picks a free display number itself and tells it on a pipe, so several
// tests may each have their own at the same time.
import { spawn } from 'node:child_process';
import { Failure, Skip } from './outcome.mjs';
import { findProgram } from './programs.mjs';

export async function startXDisplay(scope, { width = 1600, height = 1000 } = {})
{
    const xvfb = findProgram('Xvfb');
    if (!xvfb)
        throw new Skip('Xvfb is not installed (Debian package xvfb)');
    const server = spawn(xvfb, ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
                         { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    scope.defer(() => stopProcess(server));
    let errors = '';
    server.stderr.on('data', chunk => { errors += chunk; });
    const display = await new Promise((resolve, reject) => {
        let text = '';
        server.stdio[3].on('data', chunk => {
            text += chunk;
            if (text.includes('\n'))
                resolve(`:${text.trim()}`);
        });
        server.once('exit', code => reject(new Failure(`Xvfb ended (${code}): ${errors.trim()}`)));
        setTimeout(() => reject(new Failure('Xvfb did not start in 10 s')), 10000);
    });
    return display;
}

export function stopProcess(child, { graceMs = 3000 } = {})
{
    if (child.exitCode !== null || child.signalCode !== null)
        return Promise.resolve();
    return new Promise(resolve => {
        const timer = setTimeout(() => child.kill('SIGKILL'), graceMs);
        child.once('exit', () => { clearTimeout(timer); resolve(); });
        child.kill('SIGTERM');
    });
}
