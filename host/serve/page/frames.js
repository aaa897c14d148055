// The cockpit's frames turned into pixels. A patch is a window region, red,
// green, blue and 255 a pixel, row by row (host/serve/frames.h): as it is in a
// small frame, which is drawn at once, and deflated in a large one, where all
// the frame's deflated patches together are one deflate stream that the
// browser's own DecompressionStream inflates, one call a frame, with no Blob
// and no image decoder per patch (those cost far more than the pixels of a
// 32-pixel tile).
//
// Loaded twice: by the page (window.Varn.frames: small frames, and every
// frame where a worker cannot start) and as the page's worker, which
// inflates large frames off the page's main thread and hands back the
// pixels, in the order frames came.
'use strict';

(() => {
  // The bytes inflated, as the browser does it, into `size` bytes (what the
  // patches take): read piece by piece into one array, which costs a third
  // of reading the stream through a Response.
  async function inflate(bytes, size) {
    const stream = new DecompressionStream('deflate-raw');
    const writer = stream.writable.getWriter();
    // A stream that cannot be inflated fails the read below.
    writer.write(bytes).catch(() => {});
    writer.close().catch(() => {});
    const reader = stream.readable.getReader();
    const out = new Uint8Array(size);
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > size) {
        reader.cancel().catch(() => {});
        throw new Error('a frame longer than its patches');
      }
      out.set(value, at);
      at += value.length;
    }
    return at === size ? out : out.subarray(0, at);
  }

  // ---- frames ------------------------------------------------------------------------

  // A frame's header: {cycle, seq, full, patches: [[window, x, y, w, h, bytes], ...]}.
  function frameHeader(buffer) {
    const length = new DataView(buffer).getUint32(0, true);
    return { header: JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length))), at: 4 + length };
  }

  // An empty last block: the end of a frame's deflated patches.
  const LAST_BLOCK = [0x03, 0x00];

  // Whether the frame has patches to inflate for the windows in `shown`.
  function deflated(header, shown) {
    return header.patches.some((p) => p[6] === 1 && (!shown || shown.includes(p[0])));
  }

  // The pixels of the frame's patches for the windows in `shown`.
  function pixels(header, shown) {
    let n = 0;
    for (const p of header.patches) if (!shown || shown.includes(p[0])) n += p[3] * p[4];
    return n;
  }

  // Every patch of a frame for a window in `shown` (all when null), in the
  // frame's order: [window, x, y, w, h, rgba], the pixels a view into the
  // frame or into its inflated patches. Throws for a frame that is not one.
  async function decodeFrame(buffer, shown) {
    const { header, at } = frameHeader(buffer);
    const wanted = (p) => !shown || shown.includes(p[0]);
    // The deflated patches that are wanted, one stream.
    let packed = 0, size = 0;
    for (const p of header.patches) {
      if (p[6] === 1 && wanted(p)) {
        packed += p[5];
        size += p[3] * p[4] * 4;
      }
    }
    let inflated = null;
    if (packed > 0) {
      const stream = new Uint8Array(packed + LAST_BLOCK.length);
      let to = 0, offset = at;
      for (const p of header.patches) {
        if (p[6] === 1 && wanted(p)) {
          stream.set(new Uint8Array(buffer, offset, p[5]), to);
          to += p[5];
        }
        offset += p[5];
      }
      stream.set(LAST_BLOCK, to);
      inflated = await inflate(stream, size);
    }
    let offset = at, out = 0;
    const patches = [];
    for (const p of header.patches) {
      const n = p[3] * p[4] * 4;
      if (!(n > 0) || offset + p[5] > buffer.byteLength) throw new Error('a frame shorter than its patches');
      if (wanted(p)) {
        let rgba;
        if (p[6] === 1) {
          if (out + n > inflated.length) throw new Error('a frame shorter than its patches');
          rgba = new Uint8ClampedArray(inflated.buffer, inflated.byteOffset + out, n);
          out += n;
        } else {
          if (p[5] !== n) throw new Error('a patch of another size');
          rgba = new Uint8ClampedArray(buffer, offset, n);
        }
        patches.push([p[0], p[1], p[2], p[3], p[4], rgba]);
      }
      offset += p[5];
    }
    return { header, patches, buffers: inflated ? [buffer, inflated.buffer] : [buffer] };
  }

  const api = { inflate, frameHeader, deflated, pixels, decodeFrame };
  if (typeof window === 'undefined') {
    // The page's worker: a frame in, its pixels out, handed over rather than copied.
    self.onmessage = async (event) => {
      const { id, buffer, shown } = event.data;
      const started = performance.now();
      let answer, moved = [];
      try {
        const { header, patches, buffers } = await decodeFrame(buffer, shown);
        answer = { id, header, patches, decodeMs: performance.now() - started };
        moved = buffers;
      } catch (e) {
        answer = { id, error: String(e && e.message) };
      }
      self.postMessage(answer, moved);
    };
  } else {
    window.Varn = window.Varn || {};
    window.Varn.frames = api;
  }
})();
