// SPDX-License-Identifier: MIT
// One sheet worked through as a child does, with everything it shows checked
// on screen: the ticking title, a check with some answers wrong (score 7: three
// and four right), a perfect check (11), and clearing. The score is read by
// comparing its digits with the same digits typed into an answer field of the
// same sheet, which the program draws in the same face.
import os from 'node:os';
import path from 'node:path';
import { Failure, sleep } from './outcome.mjs';
import { blockMeans, cellsApart, findSheetCorner, readImage, writePng } from './pixels.mjs';
import { sameInk, sheetFor, shows } from './program_page.mjs';

function sameBits(a, b)
{
    return a.width === b.width && a.height === b.height && a.bits.every((bit, i) => bit === b.bits[i]);
}

// Keeps the screenshot a failed check looked at, and names it in the failure.
function verify(shot, label, condition, message)
{
    if (condition)
        return;
    const file = path.join(os.tmpdir(), `division-table-web-${label.replace(/\W+/g, '-')}.png`);
    writePng(file, shot);
    throw new Failure(`${label}: ${message} (screenshot: ${file})`);
}

export async function checkTickerMoves(program, divisor)
{
    // The title steps once a second; on a busy machine the browser's timers
    // slip, so look again for a while rather than once after a fixed pause.
    const patience = 4000;
    const first = await program.screenshot();
    const a = program.read(first, divisor).title;
    const started = Date.now();
    let second, b;
    do {
        await sleep(500);
        second = await program.screenshot();
        b = program.read(second, divisor).title;
    } while (sameBits(a, b) && Date.now() - started < patience);
    verify(second, `sheet ${divisor} title`, a.count > 50 && b.count > 50, `no red title text (${a.count}, ${b.count} pixels)`);
    verify(second, `sheet ${divisor} title`, !sameBits(a, b), `the title did not move in ${patience / 1000} s`);
}

export async function checkWrongThenPerfect(program, divisor, { touch = false, desktopReference = null } = {})
{
    const sheet = sheetFor(divisor);
    const answers = sheet.rows.map(row => row.answer);
    // Rows 1-4 right; of rows 5-8 one holds "7" and another "11", both wrong
    // (every answer is one digit, none of them 7 there), the rest stay empty.
    const sevenRow = [5, 6, 7, 8].find(row => answers[row - 1] !== '7');
    const elevenRow = [5, 6, 7, 8].find(row => row !== sevenRow);
    for (let row = 1; row <= 4; ++row)
        await program.typeAnswer(divisor, row, answers[row - 1], { touch });
    await program.typeAnswer(divisor, sevenRow, '7', { touch });
    await program.typeAnswer(divisor, elevenRow, '11', { touch });
    await (touch ? program.tap(divisor, 'check') : program.click(divisor, 'check'));
    await sleep(400);

    let shot = await program.screenshot();
    let seen = program.read(shot, divisor);
    const label = `sheet ${divisor} wrong check`;
    const seven = seen.answer(sevenRow), eleven = seen.answer(elevenRow);
    verify(shot, label, seven.count > 0 && eleven.count > 0, `typed answers not shown (rows ${sevenRow}, ${elevenRow})`);
    verify(shot, label, sameInk(seen.score, seven) && !sameInk(seen.score, eleven),
           `the score does not read 7 (${seen.score.count} dark pixels, ${seen.score.width}×${seen.score.height})`);
    verify(shot, label, shows.message(seen.consolationMessage) && shows.noMessage(seen.successMessage),
           `messages: consolation ${seen.consolationMessage}, success ${seen.successMessage} red pixels`);
    verify(shot, label, shows.picture(seen.consolationPicture) && !shows.picture(seen.successPicture),
           `pictures: consolation ${seen.consolationPicture.toFixed(1)}, success ${seen.successPicture.toFixed(1)} from their references`);

    for (const row of [5, 6, 7, 8])
        await program.typeAnswer(divisor, row, answers[row - 1], { replace: true, touch });
    await (touch ? program.tap(divisor, 'check') : program.click(divisor, 'check'));
    await sleep(400);

    shot = await program.screenshot();
    seen = program.read(shot, divisor);
    const perfect = `sheet ${divisor} perfect check`;
    verify(shot, perfect, sameInk(seen.score, eleven),
           `the score does not read 11 (${seen.score.count} dark pixels, ${seen.score.width}×${seen.score.height})`);
    verify(shot, perfect, shows.message(seen.successMessage), `no success message (${seen.successMessage} red pixels)`);
    // A verdict only adds: the consolation from the first check stays until the sheet is cleared.
    verify(shot, perfect, shows.picture(seen.successPicture) && shows.picture(seen.consolationPicture),
           `pictures: success ${seen.successPicture.toFixed(1)}, consolation ${seen.consolationPicture.toFixed(1)} from their references`);
    if (desktopReference)
        compareWithDesktop(shot, program.corners.get(divisor), sheet, desktopReference, perfect);
}

export async function checkClear(program, divisor)
{
    await program.click(divisor, 'clear');
    await sleep(400);
    const shot = await program.screenshot();
    const seen = program.read(shot, divisor);
    const label = `sheet ${divisor} cleared`;
    const filled = [1, 2, 3, 4, 5, 6, 7, 8].filter(row => seen.answer(row).count > 0);
    verify(shot, label, filled.length === 0, `answers still shown in rows ${filled.join(', ')}`);
    verify(shot, label, seen.score.count === 0, 'the score is still shown');
    verify(shot, label, shows.noMessage(seen.successMessage) && shows.noMessage(seen.consolationMessage),
           `messages still shown (${seen.successMessage}, ${seen.consolationMessage} red pixels)`);
    verify(shot, label, !shows.picture(seen.successPicture) && !shows.picture(seen.consolationPicture), 'pictures still shown');
}

// The desktop's own screenshot of the main sheet after a failed and then a
// perfect check (docs/screenshot.png): the same sheet in the page, cell by cell
// of 20 × 20 pixels, below the ticking title.
function compareWithDesktop(shot, corner, sheet, referenceFile, label)
{
    const reference = readImage(referenceFile);
    const referenceCorner = findSheetCorner(reference, sheet.background, { left: 0, top: 0 },
                                            { slack: { left: 0, right: 20, up: 0, down: 80 } });
    if (!referenceCorner)
        throw new Error(`no sheet found in ${referenceFile}`);
    const width = 860, height = 460, top = 40;
    const page = blockMeans(shot, { left: corner.left, top: corner.top + top, width, height }, width / 20, height / 20);
    const desktop = blockMeans(reference, { left: referenceCorner.left, top: referenceCorner.top + top, width, height },
                               width / 20, height / 20);
    const apart = cellsApart(page, desktop, 24);
    console.log(`sheet ${sheet.divisor} against the desktop: ${(apart * 100).toFixed(1)} % of cells apart`);
    verify(shot, `${label} against the desktop`, apart < 0.03,
           `${(apart * 100).toFixed(1)} % of its 20 px cells differ from the desktop's screenshot`);
}
