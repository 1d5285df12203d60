// A page shaped like Qt's for WebAssembly: a canvas that takes keys and clicks,
// and a hidden text input that a tap focuses so that a touch screen's keyboard opens.
const canvas = document.getElementById('screen');
const input = document.getElementById('keyboard');
const log = document.getElementById('log');
const context = canvas.getContext('2d');
const events = [];
function note(text) {
    events.push(text);
    log.textContent = events.join('\n');
}
function paint(colour) {
    context.fillStyle = colour;
    context.fillRect(0, 0, canvas.width, canvas.height);
}
paint('#ffff00');
canvas.addEventListener('pointerdown', event => {
    note(`pointerdown ${event.pointerType} ${event.offsetX},${event.offsetY}`);
    paint(event.pointerType === 'touch' ? '#0000ff' : '#00ff00');
    if (event.pointerType !== 'touch')
        canvas.focus();
});
// After the tap, with the mouse events a browser makes up from it cancelled:
// their press would focus the canvas again.
canvas.addEventListener('touchend', event => {
    event.preventDefault();
    input.focus();
});
canvas.addEventListener('keydown', event => {
    note(`keydown ${event.key}`);
    event.preventDefault();
});
input.addEventListener('input', event => note(`input ${event.data}`));
if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js').then(() => note('worker registered'), error => note(`worker failed ${error}`));
else
    note('no service worker');
note(`wasm ${typeof WebAssembly === 'object'}`);
