// The cockpit's frames turned into pixels: every patch of a frame is a PNG
// file of the server's (8-bit RGB, not interlaced), read here into RGBA
// pixels for putImageData. One synchronous pass a patch, with no Blob, no
// image decoder task and no promise per patch: those cost far more than the
// pixels of a 32-pixel tile. A PNG of another form (which the server does
// not write) is left to the browser's own decoder.
//
// Loaded twice: by the page (window.Varn.frames, the fallback where a worker
// cannot start) and as the page's worker, which decodes each frame off the
// page's main thread and hands back the pixels, in the order frames came.
'use strict';

(() => {
  // ---- inflate (zlib's deflate format) -------------------------------------------

  const LEN_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163,
    195, 227, 258];
  const LEN_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
  const DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049,
    3073, 4097, 6145, 8193, 12289, 16385, 24577];
  const DIST_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
  const CODE_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
  // Codes this long or shorter are found with one look-up; longer ones bit by bit.
  const FAST = 9;
  const FAST_MASK = (1 << FAST) - 1;

  // A canonical Huffman code from its code lengths: the symbols in code order
  // with the count of each length, and the look-up of the short codes (the
  // stream gives a code's first bit first, so the table is indexed by the
  // code's bits reversed).
  function huffman(lengths, n) {
    const count = new Uint16Array(16);
    for (let s = 0; s < n; ++s) count[lengths[s]] += 1;
    count[0] = 0;
    const offset = new Uint16Array(16);
    for (let len = 1; len < 15; ++len) offset[len + 1] = offset[len] + count[len];
    const symbol = new Uint16Array(n);
    for (let s = 0; s < n; ++s) if (lengths[s] !== 0) symbol[offset[lengths[s]]++] = s;
    // Over-subscribed lengths make no code.
    let left = 1;
    for (let len = 1; len < 16; ++len) {
      left = (left << 1) - count[len];
      if (left < 0) throw new Error('a bad Huffman code');
    }
    const fast = new Uint16Array(1 << FAST);
    let code = 0, index = 0;
    for (let len = 1; len <= FAST; ++len) {
      for (let i = 0; i < count[len]; ++i, ++code, ++index) {
        let reversed = 0;
        for (let b = 0; b < len; ++b) reversed |= ((code >> b) & 1) << (len - 1 - b);
        const entry = (symbol[index] << 4) | len;
        for (let k = reversed; k <= FAST_MASK; k += 1 << len) fast[k] = entry;
      }
      code <<= 1;
    }
    return { count, symbol, fast };
  }

  let fixedCodes = null;
  function fixed() {
    if (fixedCodes) return fixedCodes;
    const lengths = new Uint8Array(320);
    for (let s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    for (let s = 288; s < 320; ++s) lengths[s] = 5;
    fixedCodes = [huffman(lengths, 288), huffman(lengths.subarray(288), 30)];
    return fixedCodes;
  }

  // The canonical decoding of a code longer than the look-up's: `bits` holds
  // at least 15 bits of the stream; returns (symbol << 4) | length.
  function slowCode(h, bits) {
    let code = 0, first = 0, index = 0;
    for (let len = 1; len < 16; ++len) {
      code |= bits & 1;
      bits >>>= 1;
      const c = h.count[len];
      if (code - c < first) return (h.symbol[index + (code - first)] << 4) | len;
      index += c;
      first = (first + c) << 1;
      code <<= 1;
    }
    throw new Error('a bad code in the stream');
  }

  // The zlib stream src[from..to) inflated into `out`, which it must fill
  // exactly (the size of a PNG's rows is known from its header). Written
  // with the bit reader in local variables: this is the page's hot loop.
  function inflate(src, from, to, out) {
    if (to - from < 6 || (src[from] & 15) !== 8 || ((src[from] << 8) | src[from + 1]) % 31 !== 0 || (src[from + 1] & 32))
      throw new Error('not a zlib stream');
    let pos = from + 2;
    let bits = 0, count = 0, o = 0;
    const end = out.length;
    const lengths = new Uint8Array(320);
    // Bits past the stream's end read as zero; a stream that needs them is cut.
    let last = 0;
    do {
      while (count < 16) { bits |= (pos < to ? src[pos] : 0) << count; ++pos; count += 8; }
      last = bits & 1;
      const type = (bits >>> 1) & 3;
      bits >>>= 3;
      count -= 3;
      if (type === 0) {
        // Stored: from the next whole byte.
        bits >>>= count & 7;
        count -= count & 7;
        pos -= count >> 3;
        bits = 0;
        count = 0;
        if (pos + 4 > to) throw new Error('the stream is cut');
        const n = src[pos] | (src[pos + 1] << 8);
        if ((n ^ (src[pos + 2] | (src[pos + 3] << 8))) !== 0xffff) throw new Error('a bad stored block');
        pos += 4;
        if (pos + n > to || o + n > end) throw new Error('a stored block too long');
        out.set(src.subarray(pos, pos + n), o);
        pos += n;
        o += n;
        continue;
      }
      let lit, dist;
      if (type === 1) {
        [lit, dist] = fixed();
      } else if (type === 2) {
        while (count < 16) { bits |= (pos < to ? src[pos] : 0) << count; ++pos; count += 8; }
        const nlit = (bits & 31) + 257, ndist = ((bits >>> 5) & 31) + 1, ncode = ((bits >>> 10) & 15) + 4;
        bits >>>= 14;
        count -= 14;
        if (nlit > 286 || ndist > 30) throw new Error('a bad block header');
        lengths.fill(0, 0, 19);
        for (let i = 0; i < ncode; ++i) {
          while (count < 16) { bits |= (pos < to ? src[pos] : 0) << count; ++pos; count += 8; }
          lengths[CODE_ORDER[i]] = bits & 7;
          bits >>>= 3;
          count -= 3;
        }
        const lencode = huffman(lengths, 19);
        let i = 0;
        while (i < nlit + ndist) {
          while (count < 16) { bits |= (pos < to ? src[pos] : 0) << count; ++pos; count += 8; }
          let e = lencode.fast[bits & FAST_MASK];
          if (e === 0) e = slowCode(lencode, bits);
          bits >>>= e & 15;
          count -= e & 15;
          const sym = e >> 4;
          if (sym < 16) { lengths[i++] = sym; continue; }
          while (count < 16) { bits |= (pos < to ? src[pos] : 0) << count; ++pos; count += 8; }
          let repeat, value = 0;
          if (sym === 16) {
            if (i === 0) throw new Error('a repeat with nothing before');
            value = lengths[i - 1];
            repeat = 3 + (bits & 3);
            bits >>>= 2;
            count -= 2;
          } else if (sym === 17) {
            repeat = 3 + (bits & 7);
            bits >>>= 3;
            count -= 3;
          } else {
            repeat = 11 + (bits & 127);
            bits >>>= 7;
            count -= 7;
          }
          if (i + repeat > nlit + ndist) throw new Error('too many code lengths');
          while (repeat-- > 0) lengths[i++] = value;
        }
        if (lengths[256] === 0) throw new Error('no end-of-block code');
        lit = huffman(lengths, nlit);
        dist = huffman(lengths.subarray(nlit), ndist);
      } else {
        throw new Error('a bad block type');
      }
      const litFast = lit.fast, distFast = dist.fast;
      for (;;) {
        while (count < 16) { bits |= (pos < to ? src[pos] : 0) << count; ++pos; count += 8; }
        let e = litFast[bits & FAST_MASK];
        if (e === 0) e = slowCode(lit, bits);
        bits >>>= e & 15;
        count -= e & 15;
        let sym = e >> 4;
        if (sym < 256) {
          if (o >= end) throw new Error('more pixels than the picture holds');
          out[o++] = sym;
          continue;
        }
        if (sym === 256) break;
        sym -= 257;
        if (sym >= 29) throw new Error('a bad length');
        while (count < 16) { bits |= (pos < to ? src[pos] : 0) << count; ++pos; count += 8; }
        const lx = LEN_EXTRA[sym];
        const len = LEN_BASE[sym] + (bits & ((1 << lx) - 1));
        bits >>>= lx;
        count -= lx;
        while (count < 16) { bits |= (pos < to ? src[pos] : 0) << count; ++pos; count += 8; }
        e = distFast[bits & FAST_MASK];
        if (e === 0) e = slowCode(dist, bits);
        bits >>>= e & 15;
        count -= e & 15;
        const dsym = e >> 4;
        if (dsym >= 30) throw new Error('a bad distance');
        while (count < 16) { bits |= (pos < to ? src[pos] : 0) << count; ++pos; count += 8; }
        const dx = DIST_EXTRA[dsym];
        const back = DIST_BASE[dsym] + (bits & ((1 << dx) - 1));
        bits >>>= dx;
        count -= dx;
        if (back > o) throw new Error('a distance before the start');
        if (o + len > end) throw new Error('more pixels than the picture holds');
        if (back >= len && len > 32) {
          out.copyWithin(o, o - back, o - back + len);
          o += len;
        } else {
          for (let k = 0; k < len; ++k, ++o) out[o] = out[o - back];
        }
      }
    } while (!last);
    if (pos - (count >> 3) > to) throw new Error('the stream is cut');
    if (o !== end) throw new Error('fewer pixels than the picture holds');
  }

  // ---- PNG --------------------------------------------------------------------------

  let scratch = new Uint8Array(1 << 16);
  const be32 = (b, i) => ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;

  // The RGBA pixels of a PNG of the server's form: {w, h, rgba}; throws for
  // anything else.
  function decodePng(bytes) {
    const sig = [137, 80, 78, 71, 13, 10, 26, 10];
    if (bytes.length < 8 || sig.some((v, i) => bytes[i] !== v)) throw new Error('not a PNG');
    let at = 8, w = 0, h = 0;
    const data = [];
    let dataBytes = 0;
    while (at + 12 <= bytes.length) {
      const n = be32(bytes, at);
      const type = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
      const body = at + 8;
      if (n > bytes.length - body - 4) throw new Error('a PNG chunk is cut');
      if (type === 'IHDR') {
        w = be32(bytes, body);
        h = be32(bytes, body + 4);
        // 8-bit RGB, deflate, adaptive filters, not interlaced.
        if (n !== 13 || bytes[body + 8] !== 8 || bytes[body + 9] !== 2 || bytes[body + 10] !== 0 ||
            bytes[body + 11] !== 0 || bytes[body + 12] !== 0)
          throw new Error('a PNG of another form');
        if (w === 0 || h === 0 || w > 16384 || h > 16384) throw new Error('a PNG of no size or too large');
      } else if (type === 'IDAT') {
        data.push(bytes.subarray(body, body + n));
        dataBytes += n;
      } else if (type === 'IEND') {
        break;
      }
      at = body + n + 4;
    }
    if (w === 0 || data.length === 0) throw new Error('a PNG without pictures');
    let stream = data[0];
    if (data.length > 1) {
      stream = new Uint8Array(dataBytes);
      let o = 0;
      for (const d of data) { stream.set(d, o); o += d.length; }
    }
    const row = 1 + w * 3;
    // The filtered rows go into one buffer kept from patch to patch.
    if (scratch.length < row * h) scratch = new Uint8Array(Math.max(row * h, scratch.length * 2));
    const raw = scratch.subarray(0, row * h);
    inflate(stream, 0, stream.length, raw);
    // The filters undone row by row against the row above (in place), and
    // the pixels written as RGBA, a 32-bit word each (the byte order of the
    // machine: red first on a little-endian one). The server filters every
    // row by its left neighbour (Sub), undone in the same pass.
    const rgba = new Uint8ClampedArray(w * h * 4);
    const words = new Uint32Array(rgba.buffer);
    const little = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
    for (let y = 0, o = 0; y < h; ++y) {
      const start = y * row + 1, filter = raw[start - 1];
      const stop = start + w * 3;
      if (filter === 1 && little) {
        let r = 0, g = 0, b = 0;
        for (let i = start; i < stop; i += 3, ++o) {
          r = (r + raw[i]) & 255;
          g = (g + raw[i + 1]) & 255;
          b = (b + raw[i + 2]) & 255;
          raw[i] = r;
          raw[i + 1] = g;
          raw[i + 2] = b;
          words[o] = 0xff000000 | (b << 16) | (g << 8) | r;
        }
        continue;
      }
      switch (filter) {
        case 0: break;
        case 1: for (let i = start + 3; i < stop; ++i) raw[i] += raw[i - 3]; break;
        case 2: if (y > 0) for (let i = start; i < stop; ++i) raw[i] += raw[i - row]; break;
        case 3:
          for (let i = start; i < stop; ++i) {
            const a = i - 3 >= start ? raw[i - 3] : 0, b = y > 0 ? raw[i - row] : 0;
            raw[i] += (a + b) >> 1;
          }
          break;
        case 4:
          for (let i = start; i < stop; ++i) {
            const a = i - 3 >= start ? raw[i - 3] : 0, b = y > 0 ? raw[i - row] : 0;
            const c = y > 0 && i - 3 >= start ? raw[i - row - 3] : 0;
            const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            raw[i] += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          }
          break;
        default: throw new Error('a bad PNG filter');
      }
      for (let i = start; i < stop; i += 3, o += 1) {
        const q = o * 4;
        rgba[q] = raw[i];
        rgba[q + 1] = raw[i + 1];
        rgba[q + 2] = raw[i + 2];
        rgba[q + 3] = 255;
      }
    }
    return { w, h, rgba };
  }

  // ---- frames ------------------------------------------------------------------------

  // A frame's header: {cycle, seq, full, patches: [[window, x, y, w, h, bytes], ...]}.
  function frameHeader(buffer) {
    const length = new DataView(buffer).getUint32(0, true);
    return { header: JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length))), at: 4 + length };
  }

  // Every patch of a frame for a window in `shown` (all when null), in the
  // frame's order: [window, x, y, w, h, rgba] where it was read here, or
  // [window, x, y, w, h, null, png] for the browser to decode.
  function decodeFrame(buffer, shown) {
    const { header, at } = frameHeader(buffer);
    let offset = at;
    const patches = [];
    for (const p of header.patches) {
      const bytes = new Uint8Array(buffer, offset, p[5]);
      offset += p[5];
      if (shown && !shown.includes(p[0])) continue;
      try {
        const picture = decodePng(bytes);
        if (picture.w !== p[3] || picture.h !== p[4]) throw new Error('a patch of another size');
        patches.push([p[0], p[1], p[2], p[3], p[4], picture.rgba]);
      } catch (e) {
        patches.push([p[0], p[1], p[2], p[3], p[4], null, bytes.slice()]);
      }
    }
    return { header, patches };
  }

  const api = { inflate, decodePng, frameHeader, decodeFrame };
  if (typeof window === 'undefined') {
    // The page's worker: a frame in, its pixels out, handed over rather than copied.
    self.onmessage = (event) => {
      const { id, buffer, shown } = event.data;
      const started = performance.now();
      let answer;
      try {
        const { header, patches } = decodeFrame(buffer, shown);
        answer = { id, header, patches, decodeMs: performance.now() - started };
      } catch (e) {
        answer = { id, error: String(e && e.message) };
      }
      const moved = answer.patches ? answer.patches.map((p) => (p[5] ? p[5].buffer : p[6].buffer)) : [];
      self.postMessage(answer, moved);
    };
  } else {
    window.Varn = window.Varn || {};
    window.Varn.frames = api;
  }
})();
