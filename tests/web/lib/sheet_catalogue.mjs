// SPDX-License-Identifier: MIT
// The eight sheets as the program's catalogue describes them (where each
// control stands, the answer key, the colours), read from catalogue/sheet_catalogue.h
// itself, so the browser tests follow the one table the program is built from.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kHeader = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../../catalogue/sheet_catalogue.h');

function field(entry, name, pattern)
{
    const match = new RegExp(`\\.${name}\\s*=\\s*${pattern}`).exec(entry);
    if (!match)
        throw new Error(`catalogue: no .${name} in sheet entry\n${entry.slice(0, 200)}`);
    return match;
}

const kNumber = '(-?\\d+)';
const point = (entry, name) => {
    const m = field(entry, name, `(?:Point)?\\{\\s*${kNumber},\\s*${kNumber}\\s*\\}`);
    return { left: +m[1], top: +m[2] };
};
const rect = (entry, name) => {
    const m = field(entry, name, `\\{\\s*${kNumber},\\s*${kNumber},\\s*${kNumber},\\s*${kNumber}\\s*\\}`);
    return { left: +m[1], top: +m[2], width: +m[3], height: +m[4] };
};
const number = (entry, name) => +field(entry, name, kNumber)[1];
const colour = (entry, name) => {
    const value = parseInt(field(entry, name, '0x([0-9A-Fa-f]{6})')[1], 16);
    return [value >> 16, (value >> 8) & 0xff, value & 0xff];
};

// Sizes that are the same on every sheet (`inline constexpr int k… = …;`).
function constants(text)
{
    const values = {};
    for (const m of text.matchAll(/inline constexpr int (k\w+) = (\d+);/g))
        values[m[1]] = +m[2];
    return values;
}

export function readCatalogue(file = kHeader)
{
    const text = fs.readFileSync(file, 'utf8');
    const sizes = constants(text);
    const table = text.slice(text.indexOf('SheetCatalogue{{'), text.indexOf('}};'));
    const entries = table.split(/\n    \{\n/).slice(1);
    const sheets = entries.map(entry => {
        const rows = [...field(entry, 'rows', '\\{\\{([\\s\\S]*?)\\}\\}\\}')[1].matchAll(/u"(\d+)", u"(\d+)"/g)]
            .map(m => ({ dividend: m[1], answer: m[2] }));
        const back = /\.backButton = Point\{\s*(\d+),\s*(\d+)\s*\}/.exec(entry);
        const sheet = {
            divisor: number(entry, 'divisor'),
            windowName: field(entry, 'windowName', 'u"(\\w+)"')[1],
            frame: rect(entry, 'frame'),
            background: colour(entry, 'background'),
            rows,
            titlePos: point(entry, 'titlePos'),
            firstRowTop: number(entry, 'firstRowTop'),
            answerColumn: (m => ({ left: +m[1], width: +m[2] }))(field(entry, 'answerColumn', `\\{\\s*${kNumber},\\s*${kNumber}\\s*\\}`)),
            clearButton: point(entry, 'clearButton'),
            backButton: back ? { left: +back[1], top: +back[2] } : null,
            checkButton: point(entry, 'checkButton'),
            checkButtonWidth: number(entry, 'checkButtonWidth'),
            scoreField: point(entry, 'scoreField'),
            scoreFieldWidth: number(entry, 'scoreFieldWidth'),
            successLabel: point(entry, 'successLabel'),
            consolationLabel: point(entry, 'consolationLabel'),
            successPicture: point(entry, 'successPicture'),
            consolationPicture: point(entry, 'consolationPicture'),
        };
        if (rows.length !== sizes.kRowCount)
            throw new Error(`catalogue: sheet ${sheet.divisor} has ${rows.length} rows`);
        return sheet;
    });
    if (sheets.length !== 8)
        throw new Error(`catalogue: ${sheets.length} sheets read`);
    return { sheets, sizes };
}
