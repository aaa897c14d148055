// The page's layout: where each panel window goes in the space the page has,
// and at what scale. The panel file's own places (window_pos, window_size)
// where every window has them; otherwise rows of windows in panel order at
// one scale, the split into rows that allows the largest. Pure functions of
// sizes, so that a resize or a turn of the tablet re-fits at once.
'use strict';

window.Varn = window.Varn || {};
window.Varn.layout = (() => {
  // Windows: [{w, h, place: [x, y, w, h] fractions or undefined}]; the space
  // W x H in CSS pixels. Returns one box per window {x, y, scale} (the
  // window's top left corner and its CSS pixels per window pixel).
  function plan(windows, W, H, gap) {
    if (windows.length === 0 || W <= 0 || H <= 0) return [];
    if (windows.every((w) => Array.isArray(w.place))) return placed(windows, W, H, gap);
    return rows(windows, W, H, gap);
  }

  // Fitted into a box, centred.
  function fit(w, h, bx, by, bw, bh) {
    const scale = Math.max(0, Math.min(bw / w, bh / h));
    return { x: bx + (bw - w * scale) / 2, y: by + (bh - h * scale) / 2, scale };
  }

  function placed(windows, W, H, gap) {
    return windows.map((win) => {
      const [fx, fy, fw, fh] = win.place;
      return fit(win.w, win.h, fx * W + gap / 2, fy * H + gap / 2, Math.max(1, fw * W - gap), Math.max(1, fh * H - gap));
    });
  }

  // Every split of the windows into rows, in order (at most 2^(n-1); beyond
  // twelve windows rows of a fixed count).
  function splits(n) {
    if (n > 12) {
      const all = [];
      for (let per = 1; per <= n; ++per) {
        const s = [];
        for (let i = 0; i < n; i += per) s.push(Math.min(per, n - i));
        all.push(s);
      }
      return all;
    }
    const all = [];
    for (let mask = 0; mask < 1 << (n - 1); ++mask) {
      const s = [];
      let count = 1;
      for (let i = 0; i < n - 1; ++i) {
        if (mask & (1 << i)) { s.push(count); count = 1; } else ++count;
      }
      s.push(count);
      all.push(s);
    }
    return all;
  }

  // One scale for every window, so that they keep the proportions of the
  // cockpit: the largest any split into rows allows.
  function rows(windows, W, H, gap) {
    let best = null;
    for (const split of splits(windows.length)) {
      let start = 0;
      const rowsOf = split.map((count) => {
        const members = windows.slice(start, start + count).map((w, k) => ({ w, index: start + k }));
        start += count;
        return { members, width: members.reduce((sum, m) => sum + m.w.w, 0), height: Math.max(...members.map((m) => m.w.h)) };
      });
      const room = H - gap * (rowsOf.length - 1);
      if (room <= 0) continue;
      let scale = room / rowsOf.reduce((sum, r) => sum + r.height, 0);
      for (const r of rowsOf) scale = Math.min(scale, (W - gap * (r.members.length - 1)) / r.width);
      if (!best || scale > best.scale) best = { scale, rowsOf };
    }
    if (!best) return windows.map(() => ({ x: 0, y: 0, scale: 0 }));
    const { scale, rowsOf } = best;
    const boxes = new Array(windows.length);
    const used = rowsOf.reduce((sum, r) => sum + r.height * scale, 0) + gap * (rowsOf.length - 1);
    let y = Math.max(0, (H - used) / 2);
    for (const r of rowsOf) {
      const rowWidth = r.width * scale + gap * (r.members.length - 1);
      let x = Math.max(0, (W - rowWidth) / 2);
      for (const m of r.members) {
        boxes[m.index] = { x, y: y + ((r.height - m.w.h) * scale) / 2, scale };
        x += m.w.w * scale + gap;
      }
      y += r.height * scale + gap;
    }
    return boxes;
  }

  // The part of a window the panel covers: its gauges' bounding box with a
  // small margin (`top` above them), within the picture.
  function crop(win, gauges, margin, top = margin) {
    if (gauges.length === 0) return { x: 0, y: 0, w: win.w, h: win.h };
    const x0 = Math.max(0, Math.min(...gauges.map((g) => g.x)) - margin);
    const y0 = Math.max(0, Math.min(...gauges.map((g) => g.y)) - top);
    const x1 = Math.min(win.w, Math.max(...gauges.map((g) => g.x + g.w)) + margin);
    const y1 = Math.min(win.h, Math.max(...gauges.map((g) => g.y + g.h)) + margin);
    return x1 > x0 && y1 > y0 ? { x: x0, y: y0, w: x1 - x0, h: y1 - y0 } : { x: 0, y: 0, w: win.w, h: win.h };
  }

  // The window a /window/NAME page shows: by the panel file's number
  // (Window02 is 2), else by title (any case), else by panel order.
  function find(windows, name) {
    const wanted = name.trim();
    if (/^\d+$/.test(wanted)) {
      const n = Number(wanted);
      const byNumber = windows.find((w) => w.number === n);
      if (byNumber) return byNumber;
      if (windows.every((w) => w.number === undefined)) return windows[n];
      return undefined;
    }
    const lower = wanted.toLowerCase();
    return windows.find((w) => w.title === wanted) || windows.find((w) => w.title.toLowerCase() === lower);
  }

  // The page's URL for a window: by title when that is unique and plain,
  // else by number.
  function urlOf(win, windows) {
    const plain = /^[\p{L}\p{N} _.-]+$/u.test(win.title) && windows.filter((w) => w.title.toLowerCase() === win.title.toLowerCase()).length === 1;
    return '/window/' + (plain ? encodeURIComponent(win.title) : String(win.number !== undefined ? win.number : win.index));
  }

  return { plan, crop, find, urlOf };
})();
