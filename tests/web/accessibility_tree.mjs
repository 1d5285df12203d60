// SPDX-License-Identifier: MIT
// The page as a screen reader reads it, from Chromium's accessibility tree
// (the DevTools protocol's Accessibility.getFullAXTree): the main sheet and its
// menu by the desktop's names and fitting roles, nothing nameless and no bare
// ":" or "=" or caption ("Form1") among what a screen reader meets; the
// focused element after every Tab and Shift+Tab of the sheet's tab order and
// every menu key (F10, arrows, Escape, Enter) and after "Назад"; and the
// verdict in the live region once per check, after a wrong and a perfect one.
//   node accessibility_tree.mjs SITE
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from './lib/browsers.mjs';
import { check, Failure, runTest, sleep, waitFor } from './lib/outcome.mjs';
import { ProgramPage, sheetFor } from './lib/program_page.mjs';
import { serveSite } from './lib/site.mjs';

const kCatalogue = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../catalogue/sheet_catalogue.h');
const kConsolation = 'Эх...Нужно подучить, не расстраивайся!';
const kSuccess = 'Поздравляю! Отличный результат!';
const kMenu = [2, 3, 4, 5, 6, 7, 8, 9].map(d => `Деление на ${d}`).concat('Выход');
// A sheet is a group named by its table, of this kind (aria-roledescription):
// Orca says "Деление на 2 лист".
const kSheetKind = 'лист';

// The sheet's tab order as the catalogue writes it ("D1-D8 V1-V8 A1-A6 A8 A7 C S X"),
// in the names each stop is spoken by.
function tabOrderNames(divisor)
{
    const text = fs.readFileSync(kCatalogue, 'utf8');
    const entry = text.split(/\n    \{\n/).find(e => new RegExp(`\\.divisor = ${divisor},`).test(e));
    const order = /\.tabOrder = parseTabOrder\("([^"]+)"\)/.exec(entry)[1];
    const sheet = sheetFor(divisor);
    const single = { C: 'Проверить', S: 'Баллы', X: 'Очистить', B: 'Назад' };
    const rowName = (letter, row) => ({
        D: `Делимое, строка ${row}`,
        V: `Делитель, строка ${row}`,
        A: `${sheet.rows[row - 1].dividend} разделить на ${divisor}`,
    })[letter];
    const names = [];
    for (const word of order.split(' ')) {
        const range = /^([DVA])(\d)(?:-[DVA](\d))?$/.exec(word);
        if (range)
            for (let row = +range[2]; row <= +(range[3] || range[2]); ++row)
                names.push(rowName(range[1], row));
        else
            names.push(single[word]);
    }
    return names;
}

class Tree {
    constructor(cdp) { this.cdp = cdp; }

    // Every element a screen reader is given (ignored ones left out).
    async nodes()
    {
        const session = await this.cdp();
        const { nodes } = await session.send('Accessibility.getFullAXTree');
        const byId = new Map(nodes.map(n => [n.nodeId, n]));
        const value = (n, key) => n[key]?.value ?? '';
        const property = (n, key) => n.properties?.find(p => p.name === key)?.value?.value;
        return nodes.filter(n => !n.ignored).map(n => ({
            id: n.nodeId,
            role: value(n, 'role'),
            name: value(n, 'name'),
            description: value(n, 'description'),
            value: value(n, 'value'),
            focused: property(n, 'focused') === true,
            parentId: n.parentId,
            byId,
        }));
    }

    async focused()
    {
        // The document itself counts as focused while it has the focus.
        const focused = (await this.nodes()).filter(n => n.focused && n.role !== 'RootWebArea');
        return focused.length === 1 ? focused[0] : null;
    }

    static isSheet(raw)
    {
        return raw.role?.value === 'group' && /^Деление на \d$/.test(raw.name?.value ?? '');
    }

    // The name of the sheet `node` lies in.
    static sheetOf(node)
    {
        for (let n = node.byId.get(node.parentId); n; n = node.byId.get(n.parentId))
            if (Tree.isSheet(n))
                return n.name?.value ?? '';
        return null;
    }
}

const said = node => node ? `${node.role} "${node.name}"` : 'nothing (or more than one element)';

runTest(async scope => {
    const server = await serveSite(process.argv[2], scope);
    const { version, page } = await openBrowser('chromium', scope);
    console.log(`chromium: ${version}`);
    const program = new ProgramPage(page);
    await program.open(`${server.origin}/`);
    const session = await page.cdp();
    await session.send('Accessibility.enable');
    const tree = new Tree(page.cdp);
    const keyboard = page.page.keyboard;
    const press = async key => {
        if (key.startsWith('Shift+')) {
            await keyboard.down('Shift');
            await keyboard.press(key.slice(6));
            await keyboard.up('Shift');
        } else {
            await keyboard.press(key);
        }
    };

    // At start-up, with no step of the child's: the focus on a dividend field
    // (Qt for WebAssembly moves on to row 2's in the first moments, where the
    // desktop stays on row 1's), once the page has settled.
    await sleep(1500);
    const first = await waitFor('the focus on a dividend field at start-up', async () => {
        const focus = await tree.focused();
        return focus && /^Делимое, строка \d$/.test(focus.name) && focus.role === 'textbox' ? focus : null;
    }, { seconds: 20 });
    console.log(`at start-up: ${said(first)}`);
    check(Tree.sheetOf(first) === 'Деление на 2', `the focused field is not in "Деление на 2" but in "${Tree.sheetOf(first)}"`);

    // ---- the main sheet and its menu, every element
    const nodes = await tree.nodes();
    const sheet = nodes.filter(n => Tree.sheetOf(n) === 'Деление на 2' || (n.role === 'group' && n.name === 'Деление на 2'));
    const find = (role, name) => sheet.filter(n => n.role === role && n.name === name);
    const expected = [['group', 'Деление на 2'], ['menubar', 'Меню'], ...kMenu.map(m => ['menuitem', m]),
                      ['button', 'Проверить'], ['button', 'Очистить'], ['textbox', 'Баллы']];
    const main = sheetFor(2);
    main.rows.forEach((row, i) => {
        expected.push(['textbox', `Делимое, строка ${i + 1}`], ['textbox', `Делитель, строка ${i + 1}`],
                      ['textbox', `${row.dividend} разделить на 2`]);
    });
    for (const [role, name] of expected)
        check(find(role, name).length === 1, `the main sheet has ${find(role, name).length} ${role} "${name}", not one`);
    const menuItems = sheet.filter(n => n.role === 'menuitem').map(n => n.name);
    check(JSON.stringify(menuItems) === JSON.stringify(kMenu), `the menu reads ${JSON.stringify(menuItems)}`);
    // The kind as the page gives it: Chromium 156's DevTools protocol garbles a
    // Cyrillic role description (its AT-SPI passes it on whole; Orca says "лист").
    const kinds = await page.evaluate(`[...document.getElementById('qt-shadow-container').shadowRoot
        .querySelectorAll('[role=group]')].map(g => g.getAttribute('aria-roledescription'))`);
    check(kinds.length > 0 && kinds.every(kind => kind === kSheetKind),
          `the sheets are groups of the kinds ${JSON.stringify(kinds)}, not "${kSheetKind}"`);
    check(find('textbox', '12 разделить на 2')[0].description === 'Ответ, строка 1',
          'the row-1 answer field is not described "Ответ, строка 1"');
    check(find('button', 'Проверить')[0].description === 'Проверить ответы', '"Проверить" is not described "Проверить ответы"');
    check(find('textbox', 'Делимое, строка 3')[0].value === '10', 'the row-3 dividend field does not hold "10"');
    const signs = sheet.filter(n => n.role === 'StaticText');
    for (const [words, count] of [['разделить на', 8], ['равно', 8]])
        check(signs.filter(n => n.name === words).length === count, `the sheet does not read "${words}" ${count} times`);
    const pictures = sheet.filter(n => n.role === 'image');
    check(pictures.length > 0 && pictures.every(n => n.name === 'Картинка' && n.description),
          `pictures: ${JSON.stringify(pictures.map(n => [n.name, n.description]))}`);
    // Nothing a screen reader lands on without a name, anywhere on the page;
    // no bare sign, no caption, no English.
    const landable = ['textbox', 'button', 'menuitem', 'image', 'menubar', 'dialog', 'link', 'checkbox'];
    const nameless = nodes.filter(n => landable.includes(n.role) && !n.name.trim());
    check(nameless.length === 0, `nameless elements: ${nameless.map(n => n.role).join(', ')}`);
    const meaningless = nodes.filter(n => /^\s*[:=]\s*$|^Form\d|Enable Screen Reader|^: на/.test(n.name));
    check(meaningless.length === 0, `read aloud as they are: ${meaningless.map(said).join(', ')}`);

    // ---- Tab and Shift+Tab: the page's focus on the element of each stop
    const order = tabOrderNames(2);
    check(order[0] === 'Делимое, строка 1', `the tab order starts at ${order[0]}`);
    const walked = [];   // printed when a step fails
    const expectFocus = async (key, role, name) => {
        await press(key);
        const focus = await waitFor(`after ${key}, the focus on ${role} "${name}"`, async () => {
            const now = await tree.focused();
            return now && now.name === name && now.role === role ? now : null;
        }, { seconds: 5, every: 50 }).catch(async error => {
            console.log(`walked: ${walked.join(" / ")}`);
            throw new Failure(`${error.message} (focused: ${said(await tree.focused())})`);
        });
        walked.push(`${key}: ${name}`);
        return focus;
    };
    const roleOf = name => (/^(Проверить|Очистить|Назад)$/.test(name) ? 'button' : 'textbox');
    const start = order.indexOf(first.name);
    const stop = i => order[(start + i + order.length) % order.length];
    for (let i = 1; i <= order.length; ++i)
        await expectFocus('Tab', roleOf(stop(i)), stop(i));
    for (let i = order.length - 1; i >= 0; --i)
        await expectFocus('Shift+Tab', roleOf(stop(i)), stop(i));
    // Tab after Tab until `name` has the focus, each Tab moving it.
    const tabTo = async name => {
        for (let i = 0; i < order.length && (await tree.focused())?.name !== name; ++i) {
            const before = (await tree.focused())?.name;
            await press('Tab');
            await waitFor('the focus to move on Tab', async () => (await tree.focused())?.name !== before,
                          { seconds: 5, every: 50 });
        }
        check((await tree.focused())?.name === name, `Tab did not reach "${name}"`);
    };

    // Typing still reaches the field that has the page's focus.
    await tabTo('12 разделить на 2');
    await page.type('6');
    await waitFor('"6" typed into the row-1 answer field', async () =>
        (await tree.focused())?.value === '6', { seconds: 5 });

    // ---- the verdict, once per check: one answer right, then all
    const verdicts = async () => (await tree.nodes()).filter(n => n.role === 'status' && n.name !== 'Загрузка программы…');
    const liveText = async () => page.evaluate("document.getElementById('verdict').textContent");
    check(await liveText() === '', 'the live region speaks before any check');
    await tabTo('Проверить');
    const changes = [];
    await page.evaluate(`new MutationObserver(m => (window.__verdicts ??= []).push(document.getElementById('verdict').textContent))
        .observe(document.getElementById('verdict'), { childList: true, subtree: true, characterData: true })`);
    await press('Space');
    await waitFor('the verdict after the first check', async () => (await liveText()) === `4 балла. ${kConsolation}`, { seconds: 5 });
    const status = await verdicts();
    check(status.some(n => n.name.includes(`4 балла. ${kConsolation}`) || n.name === ''),
          `no status element in the tree: ${status.map(said).join(', ')}`);
    for (const [row, answer] of main.rows.map((r, i) => [i, r.answer]).slice(1)) {
        const name = `${main.rows[row].dividend} разделить на 2`;
        await tabTo(name);
        await page.type(answer);
    }
    await tabTo('Проверить');
    await press('Space');
    await waitFor('the verdict after the perfect check', async () => (await liveText()) === `11 баллов. ${kSuccess}`, { seconds: 5 });
    await sleep(500);
    changes.push(...await page.evaluate('window.__verdicts'));
    check(JSON.stringify(changes) === JSON.stringify([`4 балла. ${kConsolation}`, `11 баллов. ${kSuccess}`]),
          `the live region changed ${JSON.stringify(changes)}, not once per check`);

    // ---- the menu by keyboard, and "Назад"
    // Every element that takes the page's focus from here on: a canvas among
    // them is what a screen reader names "canvas" on the way to the sheet.
    // (A move within Qt's shadow root is heard there, not by the document.)
    await page.evaluate(`document.getElementById('qt-shadow-container').shadowRoot.addEventListener('focusin',
        event => (window.__focusTakers ??= []).push(event.target.localName), true)`);
    await expectFocus('F10', 'menuitem', kMenu[0]);
    await expectFocus('ArrowRight', 'menuitem', kMenu[1]);
    await expectFocus('ArrowLeft', 'menuitem', kMenu[0]);
    await expectFocus('ArrowLeft', 'menuitem', 'Выход');
    await expectFocus('Escape', 'button', 'Проверить');
    await expectFocus('F10', 'menuitem', kMenu[0]);
    for (const entry of kMenu.slice(1, 4))
        await expectFocus('ArrowRight', 'menuitem', entry);
    await press('Enter');
    const fifth = await waitFor('the focus on a dividend field of "Деление на 5" after Enter', async () => {
        const now = await tree.focused();
        return now && /^Делимое, строка \d$/.test(now.name) && Tree.sheetOf(now) === 'Деление на 5' ? now : null;
    }, { seconds: 5, every: 50 });
    console.log(`Enter on "Деление на 5": ${said(fifth)}`);
    // Opening a sheet speaks no verdict.
    check(JSON.stringify(await page.evaluate('window.__verdicts')) === JSON.stringify(changes),
          'opening a sheet changed the live region');
    for (let i = 0; i < 4 && (await tree.focused())?.name !== 'Назад'; ++i) {
        const before = (await tree.focused())?.name;
        await press('Shift+Tab');
        await waitFor('the focus to move on Shift+Tab', async () => (await tree.focused())?.name !== before,
                      { seconds: 5, every: 50 });
    }
    const back = await tree.focused();
    check(back && back.name === 'Назад' && back.role === 'button' && Tree.sheetOf(back) === 'Деление на 5',
          `Shift+Tab on "Деление на 5" reached ${said(back)}, not its "Назад"`);
    await press('Space');
    const home = await waitFor('the focus back on the main sheet after "Назад"', async () => {
        const now = await tree.focused();
        return now && Tree.sheetOf(now) === 'Деление на 2' ? now : null;
    }, { seconds: 5 });
    // Where Qt has it: on the page Qt leaves the main sheet's focus on its menu
    // bar when an entry opened a sheet (the desktop gives it back to "Проверить").
    console.log(`"Назад": ${said(home)}`);
    check(['Проверить', 'Меню'].includes(home.name), `"Назад" put the focus on ${said(home)}`);
    await sleep(500);
    const takers = await page.evaluate('window.__focusTakers');
    check(Array.isArray(takers), 'no move of the focus was heard in Qt\'s shadow root');
    check(!takers.includes('canvas'), `the focus went through a canvas: ${takers.join(', ')}`);
}, { limitSeconds: 200 });
