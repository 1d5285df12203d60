// SPDX-License-Identifier: MIT
// How a browser test ends, as CTest reads it: 0 passed, 1 failed with the
// reason, 77 skipped with the reason (a browser or the site missing). Every
// resource a test takes is handed to its scope at once, and the scope gives them
// all back in reverse order however the test ends: on success, on a failure, at
// its time limit or on a signal.
export class Failure extends Error {}
export class Skip extends Error {}

export function check(condition, message)
{
    if (!condition)
        throw new Failure(message);
}

export class Scope {
    #finalisers = [];

    defer(finaliser)
    {
        this.#finalisers.push(finaliser);
    }

    async close()
    {
        const errors = [];
        while (this.#finalisers.length) {
            const finaliser = this.#finalisers.pop();
            try {
                await finaliser();
            } catch (error) {
                errors.push(error);
            }
        }
        if (errors.length)
            console.error('while cleaning up:', ...errors.map(e => e.message));
    }
}

// Runs `test(scope)` within `limitSeconds`, then exits the process.
export async function runTest(test, { limitSeconds = 120 } = {})
{
    const scope = new Scope();
    let code = 1;
    const finish = async (reason) => {
        console.log(reason);
        await scope.close();
        process.exit(code);
    };
    const timer = setTimeout(() => { code = 1; finish(`FAIL: took longer than ${limitSeconds} s`); },
                             limitSeconds * 1000);
    for (const signal of ['SIGINT', 'SIGTERM'])
        process.once(signal, () => { code = 1; finish(`FAIL: stopped by ${signal}`); });
    try {
        await test(scope);
        code = 0;
        clearTimeout(timer);
        await finish('PASS');
    } catch (error) {
        clearTimeout(timer);
        if (error instanceof Skip) {
            code = 77;
            await finish(`SKIP: ${error.message}`);
        } else {
            code = 1;
            await finish(error instanceof Failure ? `FAIL: ${error.message}` : `FAIL: ${error.stack || error}`);
        }
    }
}

export function sleep(ms)
{
    return new Promise(resolve => setTimeout(resolve, ms));
}

// Polls `probe` until it returns something truthy; fails with `what` after `seconds`.
export async function waitFor(what, probe, { seconds = 20, every = 100 } = {})
{
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
        const value = await probe();
        if (value)
            return value;
        if (Date.now() > deadline)
            throw new Failure(`${what}: not within ${seconds} s`);
        await sleep(every);
    }
}
