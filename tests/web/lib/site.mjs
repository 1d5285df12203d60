// SPDX-License-Identifier: MIT
// The built site (build/web, or another given on the command line), served on
// loopback; the test is skipped when it has not been built.
import fs from 'node:fs';
import path from 'node:path';
import { Skip } from './outcome.mjs';
import { startStaticServer } from '../../../scripts/web/static_server.mjs';

export function siteDirectory(site)
{
    const dir = path.resolve(site || process.env.DIVISION_TABLE_WEB_SITE || 'build/web');
    if (!fs.existsSync(path.join(dir, 'index.html')))
        throw new Skip(`no web site built in ${dir} (scripts/build-web.sh builds it)`);
    return dir;
}

export async function serveSite(site, scope, options)
{
    const server = await startStaticServer(siteDirectory(site), options);
    scope.defer(() => server.close());
    return server;
}
