// SPDX-License-Identifier: MIT
// Where the browsers are: a setting first (DIVISION_TABLE_CHROMIUM and the like),
// then the names Debian installs them under on PATH.
import fs from 'node:fs';
import path from 'node:path';

export function findProgram(...names)
{
    for (const name of names) {
        if (name.includes('/')) {
            if (isExecutable(name))
                return name;
            continue;
        }
        for (const dir of (process.env.PATH || '').split(':')) {
            const candidate = path.join(dir || '.', name);
            if (isExecutable(candidate))
                return candidate;
        }
    }
    return null;
}

function isExecutable(file)
{
    try {
        fs.accessSync(file, fs.constants.X_OK);
        return fs.statSync(file).isFile();
    } catch {
        return false;
    }
}
