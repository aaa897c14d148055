// The page's own PNG reader (host/serve/page/frames.js), run under node on
// PNG files made here with node's zlib: every row filter, every kind of
// deflate block (stored, fixed and dynamic codes, long codes, long matches),
// pictures split over several IDAT chunks, and files it must refuse (so that
// the page hands them to the browser's decoder) rather than draw wrongly.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = readFileSync(path.resolve(here, '../../host/serve/page/frames.js'), 'utf8');
const sandbox = { window: {}, TextDecoder, performance, Uint8Array, Uint8ClampedArray, Uint16Array, Uint32Array, DataView };
vm.createContext(sandbox);
vm.runInContext(source, sandbox);
// Its arrays and errors are of that context's own kinds: compared by value.
const { decodePng, decodeFrame } = sandbox.window.Varn.frames;

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  Buffer.from(data).copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

const paeth = (a, b, c) => {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
};

// An RGB picture of w x h (rgb: 3 bytes a pixel) as a PNG, each row with the
// filter filters(y), compressed with the zlib options, its data in IDAT
// chunks of at most `split` bytes.
function png(w, h, rgb, { filters = () => 1, zopts = { level: 1 }, split = 1 << 30, ihdr = {} } = {}) {
  const row = w * 3;
  const raw = Buffer.alloc((row + 1) * h);
  for (let y = 0; y < h; ++y) {
    const f = filters(y);
    raw[y * (row + 1)] = f;
    for (let i = 0; i < row; ++i) {
      const x = rgb[y * row + i];
      const a = i >= 3 ? rgb[y * row + i - 3] : 0, b = y > 0 ? rgb[(y - 1) * row + i] : 0;
      const c = y > 0 && i >= 3 ? rgb[(y - 1) * row + i - 3] : 0;
      const pred = [0, a, b, (a + b) >> 1, paeth(a, b, c)][f];
      raw[y * (row + 1) + 1 + i] = (x - pred) & 255;
    }
  }
  const z = zlib.deflateSync(raw, zopts);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header.set([ihdr.depth ?? 8, ihdr.colour ?? 2, 0, 0, ihdr.interlace ?? 0], 8);
  const parts = [Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header)];
  for (let at = 0; at < z.length; at += split) parts.push(chunk('IDAT', z.subarray(at, at + split)));
  parts.push(chunk('IEND', Buffer.alloc(0)));
  return new Uint8Array(Buffer.concat(parts));
}

// Pictures that compress in different ways: smooth gradients, noise (long
// Huffman codes, few matches), flat runs (long matches), a mix.
function picture(w, h, kind, seed = 1) {
  let s = seed;
  const random = () => ((s = (s * 1103515245 + 12345) & 0x7fffffff) >> 16) & 255;
  const rgb = new Uint8Array(w * h * 3);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const i = (y * w + x) * 3;
      if (kind === 'noise') rgb.set([random(), random(), random()], i);
      else if (kind === 'flat') rgb.set(x < w / 2 ? [20, 30, 40] : [250, 200, 0], i);
      else if (kind === 'gradient') rgb.set([x * 7, y * 5, (x + y) * 3], i);
      else rgb.set(random() < 40 ? [random(), random(), random()] : [(x >> 3) * 40, (y >> 2) * 30, 128], i);
    }
  }
  return rgb;
}

function expectPixels(decoded, w, h, rgb, what) {
  assert.equal(decoded.w, w, what);
  assert.equal(decoded.h, h, what);
  for (let p = 0; p < w * h; ++p) {
    const got = [decoded.rgba[p * 4], decoded.rgba[p * 4 + 1], decoded.rgba[p * 4 + 2], decoded.rgba[p * 4 + 3]];
    const want = [rgb[p * 3], rgb[p * 3 + 1], rgb[p * 3 + 2], 255];
    if (got.some((v, i) => v !== want[i])) assert.fail(`${what}: pixel ${p % w},${Math.floor(p / w)} is ${got}, expected ${want}`);
  }
}

describe('the page\'s PNG reader', () => {
  test('reads every row filter and every kind of deflate block to the exact pixels', () => {
    const cases = [];
    for (const kind of ['gradient', 'noise', 'flat', 'mixed']) {
      for (const [name, filters] of [['none', () => 0], ['sub', () => 1], ['up', () => 2], ['average', () => 3],
        ['paeth', () => 4], ['each in turn', (y) => y % 5]]) {
        cases.push({ kind, name, filters, zopts: { level: 1 } });
      }
      cases.push({ kind, name: 'stored blocks', filters: (y) => y % 5, zopts: { level: 0 } });
      cases.push({ kind, name: 'fixed codes', filters: () => 1, zopts: { level: 6, strategy: zlib.constants.Z_FIXED } });
      cases.push({ kind, name: 'codes only', filters: () => 1, zopts: { level: 6, strategy: zlib.constants.Z_HUFFMAN_ONLY } });
      cases.push({ kind, name: 'runs only', filters: () => 2, zopts: { level: 6, strategy: zlib.constants.Z_RLE } });
      cases.push({ kind, name: 'best, several chunks', filters: (y) => y % 5, zopts: { level: 9 }, split: 100 });
    }
    for (const [w, h] of [[1, 1], [32, 32], [97, 23], [300, 64]]) {
      for (const c of cases) {
        const rgb = picture(w, h, c.kind, w * h);
        const file = png(w, h, rgb, c);
        expectPixels(decodePng(file), w, h, rgb, `${w}x${h} ${c.kind}, ${c.name}`);
      }
    }
  });

  test('refuses what it cannot read exactly', () => {
    const rgb = picture(16, 8, 'mixed');
    const good = png(16, 8, rgb);
    const refused = {
      'not a PNG': good.slice(1),
      'cut short': good.slice(0, good.length - 30),
      'a grey picture': png(16, 8, rgb, { ihdr: { colour: 0 } }),
      '16 bits a sample': png(16, 8, rgb, { ihdr: { depth: 16 } }),
      'interlaced': png(16, 8, rgb, { ihdr: { interlace: 1 } }),
      'fewer rows than its header says': (() => {
        const f = png(16, 8, rgb);
        f[16 + 7] = 9;  // IHDR's height: 9
        return f;
      })(),
      'a bad filter': png(16, 8, rgb, { filters: () => 7 }),
    };
    for (const [what, file] of Object.entries(refused)) assert.throws(() => decodePng(file), { name: 'Error' }, what);
  });

  test('a frame\'s patches: read, passed to the browser when refused, left out when their window is not shown', () => {
    const a = picture(4, 2, 'noise'), b = picture(3, 3, 'gradient');
    const files = [png(4, 2, a), png(3, 3, b, { ihdr: { interlace: 1 } }), png(3, 3, b)];
    const header = JSON.stringify({ t: 'frame', cycle: 7, seq: 3, full: false,
      patches: [[0, 10, 20, 4, 2, files[0].length], [1, 0, 0, 3, 3, files[1].length], [2, 5, 5, 3, 3, files[2].length]] });
    const bytes = Buffer.concat([Buffer.alloc(4), Buffer.from(header), ...files.map((f) => Buffer.from(f))]);
    bytes.writeUInt32LE(header.length, 0);
    const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length);
    const frame = decodeFrame(buffer, [0, 1]);
    assert.equal(frame.header.seq, 3);
    assert.equal(frame.patches.length, 2, 'window 2 is not shown');
    assert.deepEqual(Array.from(frame.patches[0].slice(0, 5)), [0, 10, 20, 4, 2]);
    expectPixels({ w: 4, h: 2, rgba: frame.patches[0][5] }, 4, 2, a, 'the first patch');
    assert.equal(frame.patches[1][5], null, 'the interlaced patch goes to the browser');
    assert.deepEqual(Array.from(frame.patches[1][6]), Array.from(files[1]), 'with its file');
  });
});
