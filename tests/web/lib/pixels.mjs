// SPDX-License-Identifier: MIT
// Reading a screenshot as a child looks at it: where a sheet stands, whether a
// field holds text and which, whether a red message or a picture shows.
// Images are { width, height, data } with four bytes a pixel (RGBA), as pngjs
// and jpeg-js decode them.
import fs from 'node:fs';
import jpeg from 'jpeg-js';
import { PNG } from 'pngjs';

export function readImage(file)
{
    const bytes = fs.readFileSync(file);
    return file.endsWith('.png') ? PNG.sync.read(bytes) : jpeg.decode(bytes, { useTArray: true, formatAsRGBA: true });
}

export function pixel(image, x, y)
{
    const i = (y * image.width + x) * 4;
    return [image.data[i], image.data[i + 1], image.data[i + 2]];
}

const near = (a, b, tolerance) => Math.abs(a[0] - b[0]) <= tolerance && Math.abs(a[1] - b[1]) <= tolerance
    && Math.abs(a[2] - b[2]) <= tolerance;

// The top-left corner of a sheet's client area (below its menu bar, if any),
// looked for near where it is expected: the first pixel of the sheet's own
// colour that has a 10 × 10 block of it below and to the right and something
// else above and to the left. Null when the sheet is not (wholly) on top there.
export function findSheetCorner(image, background, expected, { slack = { left: 8, right: 48, up: 8, down: 96 } } = {})
{
    const inside = (x, y) => x >= 0 && y >= 0 && x < image.width && y < image.height;
    const isBackground = (x, y) => inside(x, y) && near(pixel(image, x, y), background, 6);
    for (let y = expected.top - slack.up; y <= expected.top + slack.down; ++y) {
        for (let x = expected.left - slack.left; x <= expected.left + slack.right; ++x) {
            if (!isBackground(x, y) || isBackground(x - 1, y) || isBackground(x, y - 1))
                continue;
            let block = true;
            for (let dy = 0; dy < 10 && block; ++dy)
                for (let dx = 0; dx < 10 && block; ++dx)
                    block = isBackground(x + dx, y + dy);
            if (block)
                return { left: x, top: y };
        }
    }
    return null;
}

export const isDark = p => p[0] + p[1] + p[2] < 3 * 110;

// The dark pixels (text) of a region, cut to their bounding box.
export function ink(image, { left, top, width, height }, isInk = isDark)
{
    let minX = Infinity, minY = Infinity, maxX = -1, maxY = -1;
    for (let y = top; y < top + height; ++y)
        for (let x = left; x < left + width; ++x)
            if (isInk(pixel(image, x, y))) {
                minX = Math.min(minX, x); maxX = Math.max(maxX, x);
                minY = Math.min(minY, y); maxY = Math.max(maxY, y);
            }
    if (maxX < 0)
        return { width: 0, height: 0, count: 0, bits: new Uint8Array(0) };
    const w = maxX - minX + 1, h = maxY - minY + 1;
    const bits = new Uint8Array(w * h);
    let count = 0;
    for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x)
            if (isInk(pixel(image, minX + x, minY + y))) {
                bits[y * w + x] = 1;
                ++count;
            }
    return { width: w, height: h, count, bits };
}

// Whether two inks show the same text in the same face: the same box (give or
// take a pixel of anti-aliasing) and at most a fifth of their pixels apart.
export function sameInk(a, b)
{
    if (a.count === 0 || b.count === 0)
        return a.count === b.count;
    if (Math.abs(a.width - b.width) > 1 || Math.abs(a.height - b.height) > 1)
        return false;
    const w = Math.min(a.width, b.width), h = Math.min(a.height, b.height);
    let apart = 0;
    for (let y = 0; y < h; ++y)
        for (let x = 0; x < w; ++x)
            apart += a.bits[y * a.width + x] !== b.bits[y * b.width + x];
    return apart <= 0.2 * Math.max(a.count, b.count);
}

export const isMessageRed = p => p[0] > 170 && p[1] < 90 && p[2] < 90;

// Mean colour of each cell of a columns × rows grid laid over a region (the
// whole image when no region is given).
export function blockMeans(image, region = { left: 0, top: 0, width: image.width, height: image.height },
                           columns = 8, rows = 6)
{
    const means = [];
    for (let r = 0; r < rows; ++r) {
        for (let c = 0; c < columns; ++c) {
            const x0 = region.left + Math.floor(c * region.width / columns);
            const x1 = region.left + Math.floor((c + 1) * region.width / columns);
            const y0 = region.top + Math.floor(r * region.height / rows);
            const y1 = region.top + Math.floor((r + 1) * region.height / rows);
            const sum = [0, 0, 0];
            for (let y = y0; y < y1; ++y)
                for (let x = x0; x < x1; ++x) {
                    const p = pixel(image, x, y);
                    sum[0] += p[0]; sum[1] += p[1]; sum[2] += p[2];
                }
            const n = Math.max(1, (x1 - x0) * (y1 - y0));
            means.push(sum.map(s => s / n));
        }
    }
    return means;
}

// The mean difference of two grids of means, per channel, 0 … 255.
export function meansDistance(a, b)
{
    let total = 0;
    for (let i = 0; i < a.length; ++i)
        total += Math.abs(a[i][0] - b[i][0]) + Math.abs(a[i][1] - b[i][1]) + Math.abs(a[i][2] - b[i][2]);
    return total / (3 * a.length);
}

// The share of cells whose colours differ by more than `tolerance` on some channel.
export function cellsApart(a, b, tolerance)
{
    let apart = 0;
    for (let i = 0; i < a.length; ++i)
        apart += [0, 1, 2].some(k => Math.abs(a[i][k] - b[i][k]) > tolerance);
    return apart / a.length;
}

export function writePng(file, image)
{
    const png = new PNG({ width: image.width, height: image.height });
    image.data.forEach((value, i) => { png.data[i] = value; });
    fs.writeFileSync(file, PNG.sync.write(png));
}
