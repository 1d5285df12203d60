// SPDX-License-Identifier: MIT
// Starts the program in the page: checks that the browser can run it, loads
// the WebAssembly module with a progress bar, hands it to Qt's loader
// (qtloader.js), and says in Russian when it cannot start or has ended.
// make_site.cmake fills in the @…@ values.
'use strict';

(() => {
    const program = '@PROGRAM@';
    const entryName = '@ENTRY@';
    const wasmBytes = @WASM_BYTES@; // the module's size, for the progress bar
    const offlineCache = 'division-table-@VERSION@'; // the service worker's

    const body = document.body;
    const byId = id => document.getElementById(id);
    const show = (id, visible) => { byId(id).hidden = !visible; };
    const setState = state => { body.dataset.state = state; };

    const messages = {
        noWasm: 'Этот браузер не может запустить программу: в нём нет WebAssembly ' +
            '(или он выключен). Откройте страницу в новой версии Chrome, Firefox, Safari или Edge.',
        download: 'Не удалось загрузить программу. Проверьте подключение к сети ' +
            'и попробуйте снова.',
        crash: 'Программа остановилась из-за ошибки. Её можно запустить снова.',
    };

    const fail = kind => {
        if (body.dataset.state === 'failed' || body.dataset.state === 'ended')
            return;
        byId('failure-text').textContent = messages[kind];
        show('loading', false);
        show('failure', true);
        setState('failed');
    };

    const ended = () => {
        show('loading', false);
        show('ended', true);
        setState('ended');
        byId('restart').focus();
    };

    const restart = () => window.location.reload();
    byId('restart').addEventListener('click', restart);
    byId('failure-retry').addEventListener('click', restart);

    const progress = byId('loading-progress');
    const percent = byId('loading-percent');
    const showProgress = loaded => {
        const part = Math.min(loaded / wasmBytes, 1);
        progress.value = part;
        percent.textContent = `${Math.floor(part * 100)} %`;
    };

    // Fetches and compiles the module as it arrives, counting the bytes, and
    // hands a copy to the offline cache, so that the service worker need not
    // download it a second time on this first visit.
    let moduleKept = Promise.resolve();
    const loadModule = async () => {
        const response = await fetch(`${program}.wasm`);
        if (!response.ok)
            throw new Error(`${program}.wasm: ${response.status}`);
        if (window.isSecureContext && 'caches' in window && 'serviceWorker' in navigator) {
            const copy = response.clone();
            moduleKept = caches.open(offlineCache)
                .then(cache => cache.put(`${program}.wasm`, copy))
                .catch(() => {});
        }
        let loaded = 0;
        const counted = response.body.pipeThrough(new TransformStream({
            transform(chunk, controller) {
                loaded += chunk.byteLength;
                showProgress(loaded);
                controller.enqueue(chunk);
            },
        }));
        const streamed = new Response(counted, { headers: { 'Content-Type': 'application/wasm' } });
        if (WebAssembly.compileStreaming)
            return WebAssembly.compileStreaming(streamed);
        return WebAssembly.compile(await streamed.arrayBuffer());
    };

    // Qt's windows take no touch gestures, so a finger on a sheet would not
    // scroll the page: they may (a tap still reaches the sheet as a click).
    // And the captions in a face every system has, as the desktop's are.
    const windowRules = '.qt-screen div { touch-action: manipulation; } ' +
        '.qt-window.has-title .title-bar .window-name { ' +
        'font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; }';
    const adjustWindows = root => {
        if ('adoptedStyleSheets' in root && typeof CSSStyleSheet.prototype.replaceSync === 'function') {
            const sheet = new CSSStyleSheet();
            sheet.replaceSync(windowRules);
            root.adoptedStyleSheets = [...root.adoptedStyleSheets, sheet];
        } else {
            const style = document.createElement('style');
            style.textContent = windowRules;
            root.appendChild(style);
        }
    };

    // Offline after the first visit; a page without it still works online.
    // Only once the program runs, when the browser has every file at hand.
    const keepForOffline = () => {
        if ('serviceWorker' in navigator && window.isSecureContext)
            moduleKept.then(() => navigator.serviceWorker.register('service-worker.js')).catch(() => {});
    };

    // The program is running once Qt's screen (its shadow root, where the
    // sheets are) holds the first window: the main sheet.
    const watchScreen = () => {
        const screen = byId('screen');
        const seeWindows = root => {
            const running = () => {
                if (!root.querySelector('.qt-window'))
                    return false;
                show('loading', false);
                if (body.dataset.state === 'loading') {
                    setState('running');
                    keepForOffline();
                }
                return true;
            };
            if (running())
                return;
            const watcher = new MutationObserver(() => running() && watcher.disconnect());
            watcher.observe(root, { childList: true, subtree: true });
        };
        const found = () => {
            const root = screen.querySelector('#qt-shadow-container')?.shadowRoot;
            if (!root)
                return false;
            adjustWindows(root);
            seeWindows(root);
            return true;
        };
        if (found())
            return;
        const watcher = new MutationObserver(() => found() && watcher.disconnect());
        watcher.observe(screen, { childList: true, subtree: true });
    };

    const start = async () => {
        if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
            fail('noWasm');
            return;
        }
        const entry = window[entryName];
        if (typeof qtLoad !== 'function' || typeof entry !== 'function') {
            fail('download'); // one of the scripts did not arrive
            return;
        }
        watchScreen();
        const module = loadModule();
        module.catch(() => fail('download'));
        try {
            await qtLoad({
                qt: {
                    entryFunction: entry,
                    containerElements: [byId('screen')],
                    module,
                    onExit: status => (status.crashed ? fail('crash') : ended()),
                },
            });
        } catch (error) {
            fail(body.dataset.state === 'running' ? 'crash' : 'download');
        }
    };

    start();
})();
