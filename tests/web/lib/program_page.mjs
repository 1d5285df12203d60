// SPDX-License-Identifier: MIT
// The program in its page, used as a child uses it (the menu by keyboard,
// clicks or taps on fields and buttons, digits typed) and read back as a child
// sees it: from screenshots, where each control stands where the catalogue
// puts it, relative to the sheet's corner found on screen.
//
// What it relies on in the page: <body data-state> ("loading", "running",
// "ended", "failed"), #screen holding the sheets with each sheet's frame at its
// catalogue place from #screen's corner, #ended and #failure with their texts.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Failure, sleep, waitFor } from './outcome.mjs';
import { blockMeans, findSheetCorner, ink, isDark, isMessageRed, meansDistance, pixel, readImage, sameInk } from './pixels.mjs';
import { readCatalogue } from './sheet_catalogue.mjs';

const kSource = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const { sheets, sizes } = readCatalogue();
const kPictures = {
    success: blockMeans(readImage(path.join(kSource, 'catalogue/pictures/success.jpg'))),
    consolation: blockMeans(readImage(path.join(kSource, 'catalogue/pictures/consolation.jpg'))),
};
// A picture on screen is its reference, scaled to its box: its 48 cells' colours
// stay within this of the reference's on average (measured: a few units).
const kPictureTolerance = 30;

export function sheetFor(divisor)
{
    return sheets.find(sheet => sheet.divisor === divisor);
}

export { sheets, sizes };

const rowTop = (sheet, row) => sheet.firstRowTop + sizes.kRowPitch * (row - 1);

export class ProgramPage {
    constructor(page)
    {
        this.page = page;
        this.corners = new Map();
    }

    // Empty while the page is being replaced (a reload), when there is no document to ask.
    async state()
    {
        try {
            return await this.page.evaluate('document.body ? document.body.dataset.state || "" : ""');
        } catch (error) {
            if (/context was destroyed|navigat|no such frame|Cannot find context/i.test(error.message))
                return '';
            throw error;
        }
    }

    async waitForState(wanted, seconds = 60)
    {
        let last = '';
        await waitFor(`page state "${wanted}"`, async () => {
            last = await this.state();
            if (last === 'failed' && wanted !== 'failed')
                throw new Failure(`the page failed: ${await this.visibleText('#failure')}`);
            return last === wanted;
        }, { seconds, every: 200 });
    }

    // The text of an element as shown, empty when it is hidden.
    visibleText(selector)
    {
        return this.page.evaluate(`(() => {
            const element = document.querySelector(${JSON.stringify(selector)});
            if (!element) return '';
            const box = element.getBoundingClientRect();
            const style = getComputedStyle(element);
            if (box.width === 0 || box.height === 0 || style.visibility === 'hidden') return '';
            return element.innerText.trim();
        })()`);
    }

    async open(url)
    {
        await this.page.goto(url);
        await this.waitForState('running');
        const origin = await this.page.evaluate(`(() => {
            const box = document.getElementById('screen').getBoundingClientRect();
            return [box.left, box.top];
        })()`);
        this.screen = { left: Math.round(origin[0]), top: Math.round(origin[1]) };
        await this.waitForSheet(2);
    }

    screenshot() { return this.page.screenshot(); }

    // Where a sheet's client area starts on screen, or null when it is not on top.
    whereIs(shot, divisor)
    {
        const sheet = sheetFor(divisor);
        return findSheetCorner(shot, sheet.background,
                               { left: this.screen.left + sheet.frame.left, top: this.screen.top + sheet.frame.top });
    }

    async waitForSheet(divisor, seconds = 15)
    {
        const corner = await waitFor(`sheet ${divisor} in front at its place`,
                                     async () => this.whereIs(await this.screenshot(), divisor), { seconds, every: 150 });
        this.corners.set(divisor, corner);
        return corner;
    }

    async waitUntilCovered(divisor, seconds = 10)
    {
        await waitFor(`sheet ${divisor} behind another`,
                      async () => !this.whereIs(await this.screenshot(), divisor), { seconds, every: 150 });
    }

    // A control's box on screen, from the catalogue's place relative to the sheet's corner.
    box(divisor, control, row)
    {
        const sheet = sheetFor(divisor);
        const corner = this.corners.get(divisor);
        if (!corner)
            throw new Error(`sheet ${divisor} has not been seen yet`);
        const at = (left, top, width, height) => ({ left: corner.left + left, top: corner.top + top, width, height });
        switch (control) {
        case 'answer': return at(sheet.answerColumn.left, rowTop(sheet, row), sheet.answerColumn.width, sizes.kFieldHeight);
        case 'score': return at(sheet.scoreField.left, sheet.scoreField.top, sheet.scoreFieldWidth, sizes.kFieldHeight);
        case 'check': return at(sheet.checkButton.left, sheet.checkButton.top, sheet.checkButtonWidth, sizes.kButtonHeight);
        case 'clear': return at(sheet.clearButton.left, sheet.clearButton.top, sizes.kClearButtonWidth, sizes.kButtonHeight);
        case 'back': return at(sheet.backButton.left, sheet.backButton.top, sizes.kBackButtonWidth, sizes.kButtonHeight);
        case 'title': return at(sheet.titlePos.left, sheet.titlePos.top, 420, 32);
        case 'successMessage': return at(sheet.successLabel.left, sheet.successLabel.top, 380, 28);
        case 'consolationMessage': return at(sheet.consolationLabel.left, sheet.consolationLabel.top, 380, 28);
        case 'successPicture':
            return at(sheet.successPicture.left, sheet.successPicture.top, sizes.kSuccessPictureWidth, sizes.kSuccessPictureHeight);
        case 'consolationPicture':
            return at(sheet.consolationPicture.left, sheet.consolationPicture.top, sizes.kConsolationPictureWidth,
                      sizes.kConsolationPictureHeight);
        default: throw new Error(`no such control: ${control}`);
        }
    }

    centre(divisor, control, row)
    {
        const b = this.box(divisor, control, row);
        return [b.left + Math.floor(b.width / 2), b.top + Math.floor(b.height / 2)];
    }

    click(divisor, control, row) { return this.page.click(...this.centre(divisor, control, row)); }
    tap(divisor, control, row) { return this.page.tap(...this.centre(divisor, control, row)); }

    // Menu entries in order: ": на 2" … ": на 9", then "Выход". F10 opens the
    // menu bar as Alt does, the arrows walk it, Enter chooses.
    async chooseFromMenu(entry)
    {
        await this.page.press('F10');
        await sleep(150);
        if (entry === 'Выход') {
            await this.page.press('ArrowLeft'); // round to the last entry
        } else {
            for (let i = 2; i < entry; ++i) {
                await this.page.press('ArrowRight');
                await sleep(60);
            }
        }
        await sleep(100);
        await this.page.press('Enter');
    }

    // The main sheet's last menu entry ("Выход") clicked: the right-most word of
    // dark text in the menu bar, the strip just above the sheet's client area.
    async clickExitInMenu()
    {
        const shot = await this.screenshot();
        const corner = this.corners.get(2);
        const columns = [];
        for (let x = corner.left; x < Math.min(shot.width, corner.left + sheetFor(2).frame.width); ++x)
            for (let y = corner.top - 16; y < corner.top - 3; ++y)
                if (isDark(pixel(shot, x, y))) {
                    columns.push(x);
                    break;
                }
        if (!columns.length)
            throw new Failure('no menu bar above the main sheet');
        let start = columns[columns.length - 1];
        for (let i = columns.length - 1; i > 0 && columns[i] - columns[i - 1] < 8; --i)
            start = columns[i - 1];
        await this.page.click(Math.round((start + columns[columns.length - 1]) / 2), corner.top - 10);
    }

    async typeAnswer(divisor, row, text, { replace = false, touch = false } = {})
    {
        if (touch)
            await this.tap(divisor, 'answer', row);
        else
            await this.click(divisor, 'answer', row);
        await sleep(80);
        if (replace) {
            await this.page.press('End');
            for (let i = 0; i < 3; ++i)
                await this.page.press('Backspace');
        }
        if (touch)
            await this.page.insertText(text);
        else
            await this.page.type(text);
        await sleep(80);
    }

    // What a sheet shows, read from one screenshot.
    read(shot, divisor)
    {
        const inset = b => ({ left: b.left + 3, top: b.top + 3, width: b.width - 6, height: b.height - 6 });
        const red = control => ink(shot, this.box(divisor, control), isMessageRed).count;
        const picture = control => meansDistance(blockMeans(shot, this.box(divisor, control)),
                                                 kPictures[control === 'successPicture' ? 'success' : 'consolation']);
        return {
            score: ink(shot, inset(this.box(divisor, 'score'))),
            answer: row => ink(shot, inset(this.box(divisor, 'answer', row))),
            title: ink(shot, this.box(divisor, 'title'), isMessageRed),
            successMessage: red('successMessage'),
            consolationMessage: red('consolationMessage'),
            successPicture: picture('successPicture'),
            consolationPicture: picture('consolationPicture'),
        };
    }
}

export const shows = {
    message: redPixels => redPixels > 120,
    noMessage: redPixels => redPixels < 15,
    picture: distance => distance < kPictureTolerance,
};

export { sameInk };
