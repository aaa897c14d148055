// The VARN cockpit page: the panel windows as varn-panel serve draws them,
// live over one WebSocket; presses go back as control lines, everything else
// through the API (POST /api/command takes one script line). The page keeps
// what tests and users may want to know in data- attributes of <body>.
// /window/NAME (a title, or the panel file's window number) shows that one
// window alone, edge to edge, for a screen of its own; ?kiosk=1 leaves the
// bar and the side panels out. layout.js places the windows, watch.js
// reads the variables and events, recording.js saves what was done.
'use strict';

(() => {
  const token = new URLSearchParams(location.search).get('token');
  const withToken = (path) => (token ? path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(token) : path);
  const body = document.body;
  const $ = (id) => document.getElementById(id);
  const CURSORS = { 1: 'increase', 2: 'decrease', 5: 'hand' };
  const CYCLES_PER_SECOND = 18;
  const { layout, inspector, recording, show } = window.Varn;
  const query = new URLSearchParams(location.search);
  const windowPath = location.pathname.match(/^\/window\/(.+)$/);
  const only = windowPath ? decodeURIComponent(windowPath[1]) : null;
  body.dataset.view = only !== null ? 'window' : 'panel';
  body.dataset.kiosk = String(only !== null || query.get('kiosk') === '1');
  // On a narrow screen the panel gets the room; p shows the side panels.
  body.dataset.side = window.innerWidth < 1100 ? 'hidden' : 'shown';
  // Room around the gauges of a window, and between windows.
  const CROP_MARGIN = 4;
  const TITLE_STRIP = 14;
  const GAP = 6;
  // The most device pixels per window pixel a page asks its windows drawn at.
  const MOST_SCALE = 3;

  let socket = null;
  let retry = 0;
  let hello = null;
  let windows = [];          // {section, canvas, ctx, w, h, px: the canvas's pixels per window pixel}
  let askedScale = 1;        // the scale this page asked the cockpit to draw at
  let frameChain = Promise.resolve();
  let frames = 0;
  let pressing = false;
  let state = null;
  const patchWaiters = [];   // for the latency benchmark
  let frameBytes = 0;        // of every frame received, for the benchmarks

  // ---- messages --------------------------------------------------------------

  function setMessage(text, kind) {
    const m = $('message');
    m.textContent = text || '';
    m.dataset.kind = kind || '';
  }

  async function command(line) {
    const res = await fetch(withToken('/api/command'), { method: 'POST', body: line });
    const text = await res.text();
    if (!res.ok) setMessage(text.trim(), 'error');
    else setMessage('');
    return res.ok;
  }

  function control(line) {
    if (!socket || socket.readyState !== WebSocket.OPEN) return false;
    socket.send(line);
    return true;
  }

  // ---- the connection ----------------------------------------------------------

  function connect() {
    body.dataset.connection = 'connecting';
    $('connection').textContent = 'connecting';
    const url = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + withToken('/ws');
    const ws = new WebSocket(url);
    ws.binaryType = 'arraybuffer';
    socket = ws;
    ws.onopen = () => {
      retry = 0;
      // Back after a restart: at the scale it was at, from the first frame.
      if (askedScale !== 1) ws.send('scale ' + askedScale);
      body.dataset.connection = 'open';
      $('connection').textContent = 'live';
    };
    ws.onmessage = (event) => {
      if (typeof event.data === 'string') {
        // In the order sent: a text after a frame still in the worker waits
        // until that frame is drawn. The texts change the bar and the side
        // panels, which the browser lays out and paints before it hands the
        // page the worker's pixels.
        const m = JSON.parse(event.data);
        frameChain = frameChain.then(() => onText(m)).catch((e) => console.error(e));
      } else {
        frameBytes += event.data.byteLength;
        onFrame(event.data);
      }
    };
    ws.onclose = () => {
      if (socket !== ws) return;
      socket = null;
      pressing = false;
      body.dataset.connection = 'closed';
      $('connection').textContent = 'reconnecting';
      // Back off a little, up to two seconds, and try again for ever.
      retry = Math.min(retry + 1, 8);
      setTimeout(connect, 250 * retry);
    };
  }

  function onText(m) {
    switch (m.t) {
      case 'hello': onHello(m); break;
      case 'state': onState(m); break;
      case 'log': onLog(m); break;
      case 'vars': onVars(m); break;
      case 'recording': recording.onRecording(m); break;
      case 'error': setMessage(m.message, 'error'); break;
      case 'edit': document.dispatchEvent(new CustomEvent('varn:edit', { detail: m })); break;
    }
  }

  // ---- the windows -----------------------------------------------------------------

  function onHello(m) {
    hello = m;
    body.dataset.client = m.client;
    const holder = $('windows');
    holder.textContent = '';
    let shown = m.windows;
    if (only !== null) {
      const win = layout.find(m.windows, only);
      shown = win ? [win] : [];
      setMessage(win ? '' : `no window "${only}" in this panel; ` + windowUrls(m.windows, true), 'error');
      document.title = win ? `${win.title} · VARN` : 'VARN cockpit';
    }
    windows = [];
    for (const w of m.windows) {
      const entry = { index: w.index, w: w.w, h: w.h, areas: w.areas || [], place: w.place, title: w.title, gauges: [], shown: shown.includes(w) };
      entry.canvas = document.createElement('canvas');
      entry.canvas.width = w.w;
      entry.canvas.height = w.h;
      entry.canvas.dataset.window = w.index;
      entry.canvas.dataset.drawn = '0';
      entry.canvas.dataset.px = '1';
      entry.px = 1;
      entry.ctx = entry.canvas.getContext('2d');
      windows.push(entry);
      if (!entry.shown) continue;
      const section = document.createElement('figure');
      section.className = 'window';
      section.dataset.window = w.index;
      section.dataset.title = w.title;
      const title = document.createElement('h2');
      title.textContent = w.title;
      section.append(title, entry.canvas);
      holder.append(section);
      entry.section = section;
      entry.title = title;
      attachPointer(entry, w.index);
    }
    for (const g of m.gauges) if (windows[g.window]) windows[g.window].gauges.push(g);
    for (const entry of windows) entry.crop = layout.crop(entry, entry.gauges, CROP_MARGIN);
    buildFailures(m.failureKeys);
    loadSounds(m.cues);
    inspector.onHello(m, command);
    $('window-urls').textContent = '';
    $('window-urls').append(windowUrls(m.windows, false));
    $('help-urls').textContent = '';
    $('help-urls').append(windowUrls(m.windows, false));
    body.dataset.windows = windows.length;
    relayout();
    document.dispatchEvent(new CustomEvent('varn:hello', { detail: m }));
  }

  // The server sends a page only a few frames it has not drawn yet: each is
  // acknowledged once drawn (or found unreadable), so a page that draws
  // slower than frames come gets fewer instead of falling behind.
  function acknowledge(buffer) {
    try {
      const { header } = codec.frameHeader(buffer);
      if (Number.isInteger(header.seq)) control('drawn ' + header.seq);
    } catch (e) { /* not a frame: nothing to acknowledge */ }
  }

  // One line: which URL shows which window on a screen of its own.
  function windowUrls(list, asText) {
    const line = document.createDocumentFragment();
    line.append('One window per screen: ');
    let text = 'One window per screen: ';
    list.forEach((w, i) => {
      const url = layout.urlOf(w, list);
      if (i > 0) { line.append(' · '); text += ' · '; }
      const a = document.createElement('a');
      a.href = url + (token ? '?token=' + encodeURIComponent(token) : '');
      a.textContent = url;
      a.dataset.window = w.index;
      line.append(a, ` ${w.title}`);
      text += `${url} ${w.title}`;
    });
    return asText ? text : line;
  }

  // Every shown window placed and scaled to fit the space the page has.
  function relayout() {
    const holder = $('windows');
    const W = holder.clientWidth, H = holder.clientHeight;
    const shown = windows.filter((e) => e.shown);
    const gap = only !== null ? 0 : GAP;
    // With titles (the main page, not kiosk), a strip above each window holds
    // its title; it scales with the window.
    const strip = only === null && body.dataset.kiosk !== 'true' ? TITLE_STRIP : 0;
    const boxes = layout.plan(shown.map((e) => ({ w: e.crop.w, h: e.crop.h + strip, place: e.place })), W, H, gap);
    const dpr = window.devicePixelRatio || 1;
    shown.forEach((e, i) => {
      const b = boxes[i];
      const scale = b.scale;
      e.scale = scale;
      Object.assign(e.section.style, {
        left: b.x + 'px', top: b.y + 'px', width: e.crop.w * scale + 'px', height: (e.crop.h + strip) * scale + 'px', overflow: 'hidden',
      });
      Object.assign(e.canvas.style, {
        width: e.w * scale + 'px', height: e.h * scale + 'px', marginLeft: -e.crop.x * scale + 'px',
        marginTop: (strip - e.crop.y) * scale + 'px',
      });
      e.title.style.fontSize = Math.max(10, Math.min(14, strip * scale * 0.8)) + 'px';
      e.title.style.lineHeight = strip * scale + 'px';
      e.section.dataset.scale = scale.toFixed(3);
    });
    // The cockpit draws the windows at as many device pixels per window
    // pixel as the largest shown takes (whole, at most MOST_SCALE): sharp,
    // the browser only shrinking them a little where the layout is smaller.
    const most = Math.max(0, ...shown.map((e, i) => (boxes[i] ? boxes[i].scale : 0) * dpr));
    const wanted = Math.min(MOST_SCALE, Math.max(1, Math.ceil(most - 0.02)));
    if (wanted !== askedScale) {
      askedScale = wanted;
      control('scale ' + wanted);
    }
    body.dataset.scale = String(askedScale);
    for (const e of shown) markSharp(e);
    body.dataset.layout = String(Number(body.dataset.layout || 0) + 1);
  }
  new ResizeObserver(relayout).observe($('windows'));
  window.addEventListener('orientationchange', relayout);
  // A change of the device's pixel ratio (a zoom, another screen).
  function watchRatio() {
    if (!window.matchMedia) return;
    window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      relayout();
      watchRatio();
    }, { once: true });
  }
  watchRatio();

  // Sharp: the window drawn at the scale the page asked for.
  function markSharp(e) {
    e.canvas.dataset.sharp = String(e.px === askedScale);
  }

  // ---- the frames: decoded off the main thread, drawn in order ---------------------------

  // frames.js inflates a frame's pixels, in a worker of the page where the
  // browser starts one, else here. A frame's decoding starts as it
  // comes, whatever is still being drawn; frames are drawn in the order they
  // came, each acknowledged once drawn.
  const codec = window.Varn.frames;
  let worker = null;
  let nextJob = 1;
  const jobs = new Map();  // id -> {buffer, shown, resolve}: frames in the worker
  function startWorker() {
    // ?worker=0 decodes on the page itself, as a browser without workers does.
    if (typeof Worker === 'undefined' || query.get('worker') === '0') return;
    try {
      worker = new Worker(withToken('/frames.js'));
    } catch (e) {
      worker = null;
      return;
    }
    worker.onmessage = (event) => {
      const job = jobs.get(event.data.id);
      if (!job) return;
      jobs.delete(event.data.id);
      if (!event.data.error) body.dataset.workerFrames = String(Number(body.dataset.workerFrames || 0) + 1);
      job.resolve(event.data.error ? decodeHere(job.buffer, job.shown) : event.data);
    };
    // A worker that cannot run (its script refused, say): the page decodes
    // its frames itself, those already handed over included.
    worker.onerror = (event) => {
      if (event && event.preventDefault) event.preventDefault();
      worker.terminate();
      worker = null;
      for (const [, job] of jobs) job.resolve(decodeHere(job.buffer, job.shown));
      jobs.clear();
    };
  }
  startWorker();

  // Null for a message that is not a frame (drawFrame then fails, and the
  // frame is passed over).
  async function decodeHere(buffer, shown) {
    try {
      const started = performance.now();
      const { header, patches } = await codec.decodeFrame(buffer, shown);
      return { header, patches, decodeMs: performance.now() - started };
    } catch (e) {
      return null;
    }
  }

  // The windows this page shows, by their place in the hello.
  function shownWindows() {
    const list = [];
    windows.forEach((w, i) => { if (w.shown) list.push(i); });
    return list;
  }

  // A small frame (a click's lamp, a needle at 1x) comes as pixels and is
  // drawn at once: handing it to the worker and back can wait longer than
  // that on a busy machine. A large one (max pace, every window whole) comes
  // deflated and is inflated in the worker. At a larger scale the pixels of
  // a small frame are deflated too (there are scale² as many) and are
  // inflated here, which takes less than the worker's two hand-overs.
  const SMALL_FRAME_PIXELS = 32768;  // host/serve/frames.h
  function decode(buffer) {
    const shown = shownWindows();
    let inWorker = false;
    try {
      const { header } = codec.frameHeader(buffer);
      const px = header.scale || 1;
      inWorker = worker !== null && codec.deflated(header, shown) &&
        codec.pixels(header, shown) > SMALL_FRAME_PIXELS * px * px;
    } catch (e) { /* not a frame: decodeHere says so */ }
    if (!inWorker) return decodeHere(buffer, shown);
    return new Promise((resolve) => {
      const id = nextJob++;
      jobs.set(id, { buffer, shown, resolve });
      // A copy goes to the worker: the page keeps the frame in case the
      // worker fails.
      worker.postMessage({ id, buffer, shown });
    });
  }

  function onFrame(buffer) {
    const arrived = performance.now();
    const decoded = decode(buffer);
    frameChain = frameChain.then(() => decoded).then((d) => drawFrame(d, arrived)).catch(() => {})
      .then(() => acknowledge(buffer));
  }

  const drawTimes = [];  // for the benchmarks: [decode ms, draw ms, arrival to drawn ms, patches] a frame
  async function drawFrame(decoded, arrived) {
    const { header, patches } = decoded;
    const started = performance.now();
    // Every window whole at a new scale sizes the canvases to it; what
    // still comes at the scale left is passed over.
    const px = header.scale || 1;
    patches.forEach((p) => {
      const w = windows[p[0]];
      if (!w) return;
      if (header.full && w.px !== px) {
        w.px = px;
        w.canvas.width = w.w * px;
        w.canvas.height = w.h * px;
        w.canvas.dataset.px = String(px);
        markSharp(w);
      }
      if (w.px !== px) return;
      w.ctx.putImageData(new ImageData(p[5], p[3], p[4]), p[1], p[2]);
      w.canvas.dataset.drawn = String(Number(w.canvas.dataset.drawn) + 1);
    });
    const now = performance.now();
    drawTimes.push([decoded.decodeMs, now - started, now - arrived, header.patches.length]);
    if (drawTimes.length > 4000) drawTimes.splice(0, 2000);
    frames += 1;
    body.dataset.frames = frames;
    noteFrame(header);
    body.dataset.cycle = header.cycle;
    body.dataset.seq = header.seq;
    if (header.full) body.dataset.whole = String(Number(body.dataset.whole || 0) + 1);
    show.text($('cycle'), 'cycle ' + header.cycle);
    for (let i = patchWaiters.length - 1; i >= 0; --i) {
      const waiter = patchWaiters[i];
      if (header.patches.some((p) => p[0] === waiter.window && p[1] / px < waiter.x + waiter.w && waiter.x < (p[1] + p[3]) / px &&
                                      p[2] / px < waiter.y + waiter.h && waiter.y < (p[2] + p[4]) / px)) {
        patchWaiters.splice(i, 1);
        waiter.resolve(now);
      }
    }
  }

  // What a click at a window pixel would do, as the cockpit said in its
  // hello: the first of the window's areas that holds the pixel, which names
  // the rectangle's cursor, or none for a gauge's box outside its rectangles.
  function areaAt(entry, x, y) {
    return entry.areas.find((a) => x >= a[0] && x < a[0] + a[2] && y >= a[1] && y < a[1] + a[3]);
  }

  function windowPixel(entry, event) {
    const box = entry.canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * entry.w / box.width),
            Math.floor((event.clientY - box.top) * entry.h / box.height)];
  }

  function attachPointer(entry, index) {
    const canvas = entry.canvas;
    canvas.addEventListener('pointermove', (event) => {
      const [x, y] = windowPixel(entry, event);
      const area = areaAt(entry, x, y);
      canvas.dataset.cursor = area && area.length > 4 ? (CURSORS[area[4]] || 'hand') : '';
    });
    canvas.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      unlockAudio();
      const [x, y] = windowPixel(entry, event);
      pressing = true;
      if (control(`press ${index} ${x} ${y}`)) {
        const area = areaAt(entry, x, y);
        const box = area ? { x: area[0], y: area[1], w: area[2], h: area[3] } : { x, y, w: 1, h: 1 };
        pressedAt = { time: performance.now(), window: index, box };
      }
      if (only !== null) goFullscreen(false);
    });
    const release = () => {
      if (!pressing) return;
      pressing = false;
      control('release');
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
    canvas.addEventListener('pointerleave', (event) => {
      canvas.dataset.cursor = '';
      release(event);
    });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // ---- the readouts: frames a second, click to frame ---------------------------------

  let pressedAt = null;
  const frameTimes = [];
  function noteFrame(header) {
    const now = performance.now();
    frameTimes.push(now);
    while (frameTimes.length > 0 && frameTimes[0] < now - 1000) frameTimes.shift();
    const px = header.scale || 1;  // the patches are in the pixels of their scale
    const box = pressedAt && pressedAt.box;
    if (pressedAt && header.patches.some((p) => p[0] === pressedAt.window && p[1] / px < box.x + box.w &&
        box.x < (p[1] + p[3]) / px && p[2] / px < box.y + box.h && box.y < (p[2] + p[4]) / px)) {
      body.dataset.latency = Math.round(now - pressedAt.time);
      pressedAt = null;
    } else if (pressedAt && now - pressedAt.time > 2000) {
      pressedAt = null;  // the press changed nothing that shows
    }
    showReadout();
  }
  function showReadout() {
    const now = performance.now();
    while (frameTimes.length > 0 && frameTimes[0] < now - 1000) frameTimes.shift();
    show.data(body, 'fps', frameTimes.length);
    const latency = body.dataset.latency ? ` · click ${body.dataset.latency} ms` : '';
    show.text($('readout'), `${frameTimes.length} fps${latency}`);
  }
  setInterval(showReadout, 1000);

  // ---- state and controls --------------------------------------------------------------

  function onState(m) {
    state = m;
    document.dispatchEvent(new CustomEvent('varn:state', { detail: m }));
    show.data(body, 'paused', m.paused);
    show.data(body, 'pace', m.pace);
    show.data(body, 'night', m.night);
    show.data(body, 'pages', m.pages);
    show.data(body, 'autopilot', m.autopilot);
    show.data(body, 'scriptRunning', m.script.running);
    show.text($('pause'), m.paused ? 'resume' : 'pause');
    show.attr($('pause'), 'aria-pressed', m.paused);
    if ($('step').disabled !== !m.paused) $('step').disabled = !m.paused;
    for (const b of document.querySelectorAll('#paces button')) show.attr(b, 'aria-pressed', b.dataset.pace === m.pace);
    show.attr($('night'), 'aria-pressed', m.night);
    for (const b of document.querySelectorAll('#failures button'))
      show.attr(b, 'aria-pressed', m.failures.includes(Number(b.dataset.key)));
    const s = m.script;
    show.attr($('script-loop'), 'aria-pressed', s.running && s.loop);
    show.text($('script-status'), s.error ? s.error
      : s.running ? `${s.file} line ${s.line}${s.phase ? ' — ' + s.phase : ''}` : s.file);
    show.data($('script-status'), 'error', s.error ? 'true' : 'false');
    const form = $('flight-form');
    for (const key of ['ias', 'vs', 'heading']) {
      const input = form.elements[key];
      if (document.activeElement !== input && m.model[key] !== null) show.value(input, Math.round(m.model[key]));
    }
  }

  function buildFailures(keys) {
    const holder = $('failures');
    holder.textContent = '';
    for (const key of keys) {
      const b = document.createElement('button');
      b.dataset.key = key;
      b.textContent = 'fail ' + key;
      b.title = `failure key ${key}: the elements that list it are not drawn`;
      b.addEventListener('click', () => {
        const on = b.getAttribute('aria-pressed') !== 'true';
        command(`failure ${key} ${on ? 'on' : 'off'}`);
      });
      holder.append(b);
    }
  }

  $('pause').addEventListener('click', () => control(state && state.paused ? 'resume' : 'pause'));
  $('step').addEventListener('click', () => control('step'));
  for (const b of document.querySelectorAll('#paces button')) b.addEventListener('click', () => control('pace ' + b.dataset.pace));
  $('night').addEventListener('click', () => control('night ' + (state && state.night ? 'off' : 'on')));
  $('script-start').addEventListener('click', () => control('script start'));
  $('script-loop').addEventListener('click', () => control('script loop'));
  $('script-stop').addEventListener('click', () => control('script stop'));
  $('flight-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    const form = event.target;
    for (const key of ['ias', 'vs', 'heading']) {
      const value = form.elements[key].value;
      if (value !== '' && state && Math.round(state.model[key]) !== Number(value)) {
        if (!(await command(`model ${key} ${value}`))) return;
      }
    }
  });
  // ---- the keyboard, fullscreen, the side panels -------------------------------------

  const PACES = ['1', '4', '16', 'max'];
  function paceBy(step) {
    const at = PACES.indexOf(state ? state.pace : '1');
    control('pace ' + PACES[Math.max(0, Math.min(PACES.length - 1, at + step))]);
  }
  function toggleSide() {
    if (body.dataset.kiosk === 'true' && only === null) { body.dataset.kiosk = 'false'; relayout(); }
    else body.dataset.side = body.dataset.side === 'hidden' ? 'shown' : 'hidden';
    $('side-toggle').setAttribute('aria-pressed', body.dataset.side !== 'hidden');
  }
  function toggleKiosk() {
    if (only !== null) return;
    body.dataset.kiosk = body.dataset.kiosk === 'true' ? 'false' : 'true';
    relayout();
  }
  function goFullscreen(toggle) {
    const el = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      if (!toggle) return;
      if (document.exitFullscreen) document.exitFullscreen().catch(() => {});
      else if (document.webkitExitFullscreen) document.webkitExitFullscreen();
    } else if (el.requestFullscreen) {
      el.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    } else if (el.webkitRequestFullscreen) {
      el.webkitRequestFullscreen();  // Safari on a tablet
    }
  }
  function toggleHelp(show) {
    const help = $('help');
    help.hidden = show === undefined ? !help.hidden : !show;
    body.dataset.help = String(!help.hidden);
  }
  // Key, what it does, and the action.
  const SHORTCUTS = [
    [' ', 'space', 'pause or resume', () => control(state && state.paused ? 'resume' : 'pause')],
    ['.', '.', 'one cycle while paused', () => { if (state && state.paused) control('step'); }],
    ['1', '1', 'pace 1× (18 cycles a second)', () => control('pace 1')],
    ['2', '2', 'pace 4×', () => control('pace 4')],
    ['3', '3', 'pace 16×', () => control('pace 16')],
    ['4', '4', 'pace max (as fast as the host can)', () => control('pace max')],
    ['+', '+', 'faster', () => paceBy(1)],
    ['-', '−', 'slower', () => paceBy(-1)],
    ['n', 'n', 'night lighting on or off', () => control('night ' + (state && state.night ? 'off' : 'on'))],
    ['m', 'm', 'sound on or off', () => toggleMute()],
    ['p', 'p', 'show or hide the side panels', () => toggleSide()],
    ['k', 'k', 'kiosk: the windows alone, without the bar', () => toggleKiosk()],
    ['f', 'f', 'fullscreen', () => goFullscreen(true)],
    ['r', 'r', 'save what was done as a script', () => saveScript()],
    ['?', '?', 'this list', () => toggleHelp()],
  ];
  // A line of the list of shortcuts (flight.js adds its keys with it too).
  function shortcutRow(label, what) {
    const tr = document.createElement('tr');
    const key = document.createElement('td');
    const kbd = document.createElement('kbd');
    kbd.textContent = label;
    key.append(kbd);
    const text = document.createElement('td');
    text.textContent = what;
    tr.append(key, text);
    $('shortcuts').append(tr);
  }
  for (const [, label, what] of SHORTCUTS) shortcutRow(label, what);
  document.addEventListener('keydown', (event) => {
    if (event.target.closest('input, textarea') || event.ctrlKey || event.metaKey || event.altKey) return;
    // The number pad is the flight controls' (flight.js), whatever Num Lock says.
    if (event.code && event.code.startsWith('Numpad')) return;
    if (event.key === 'Escape') { toggleHelp(false); return; }
    const key = event.key === '=' ? '+' : event.key;
    const found = SHORTCUTS.find(([k]) => k === key);
    if (!found) return;
    event.preventDefault();
    found[3]();
  });
  $('side-toggle').addEventListener('click', toggleSide);
  $('fullscreen').addEventListener('click', () => goFullscreen(true));
  $('help-button').addEventListener('click', () => toggleHelp());
  $('help').addEventListener('click', (event) => { if (event.target === $('help')) toggleHelp(false); });
  const fullscreenChanged = () => { body.dataset.fullscreen = String(!!(document.fullscreenElement || document.webkitFullscreenElement)); };
  document.addEventListener('fullscreenchange', fullscreenChanged);
  document.addEventListener('webkitfullscreenchange', fullscreenChanged);

  async function saveScript() {
    try {
      await recording.save(control);
    } catch (e) {
      setMessage('no script saved: ' + e.message, 'error');
    }
  }
  $('save-script').addEventListener('click', saveScript);

  // ---- sound -----------------------------------------------------------------------

  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  const audio = AudioContextType ? new AudioContextType() : null;
  const analyser = audio ? audio.createAnalyser() : null;
  const buffers = {};
  const heard = new Set();  // every cue played since the page opened
  let peakTimer = null;
  const volume = audio ? audio.createGain() : null;
  if (audio) {
    analyser.fftSize = 2048;
    analyser.connect(volume);
    volume.connect(audio.destination);
  }
  function toggleMute() {
    const muted = body.dataset.muted !== 'true';
    body.dataset.muted = String(muted);
    if (volume) volume.gain.value = muted ? 0 : 1;
    $('mute').setAttribute('aria-pressed', String(!muted));
    $('mute').textContent = muted ? 'sound off' : 'sound';
  }
  $('mute').addEventListener('click', toggleMute);

  function showAudioState() {
    const held = audio && audio.state !== 'running';
    body.dataset.audio = audio ? audio.state : 'none';
    $('sound-on').hidden = !held;
  }

  function unlockAudio() {
    if (audio && audio.state !== 'running') audio.resume().then(showAudioState, showAudioState);
  }

  if (audio) audio.onstatechange = showAudioState;
  $('sound-on').addEventListener('click', unlockAudio);

  async function loadSounds(cues) {
    showAudioState();
    if (!audio) return;
    for (const cue of cues) {
      if (buffers[cue]) continue;
      try {
        const res = await fetch(withToken(`/sound/${cue}.wav`));
        if (!res.ok) continue;
        buffers[cue] = await audio.decodeAudioData(await res.arrayBuffer());
      } catch (e) {
        // A cue the browser cannot decode stays silent.
      }
    }
  }

  // Cues of one frame keep their spacing in cycles at the running pace.
  const CUE_SPREAD = 0.25;      // seconds
  const MOST_OF_ONE_CUE = 4;    // sources of one cue scheduled or sounding at once
  const sounding = new Map();   // cue -> its sources scheduled or sounding
  function playCues(sounds) {
    if (!audio || sounds.length === 0) return;
    if (audio.state !== 'running') {
      showAudioState();
      return;
    }
    // The cues keep their spacing at the pace, but a message's cues are
    // heard within a quarter of a second (at max pace they came from
    // thousands of cycles that took a moment), and a cue already sounding
    // a few times over is not started again: otherwise a page at max pace
    // piles up hundreds of sources, seconds behind the panel.
    const pace = state && state.pace !== 'max' ? Number(state.pace) : 16;
    const first = sounds[0][0];
    const span = sounds[sounds.length - 1][0] - first;
    const perCycle = Math.min(1 / (CYCLES_PER_SECOND * pace), span > 0 ? CUE_SPREAD / span : 0);
    for (const [cycle, cue] of sounds) {
      const buffer = buffers[cue];
      if (!buffer || (sounding.get(cue) || 0) >= MOST_OF_ONE_CUE) continue;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(analyser);
      sounding.set(cue, (sounding.get(cue) || 0) + 1);
      source.onended = () => sounding.set(cue, sounding.get(cue) - 1);
      const ahead = (cycle - first) * perCycle;
      source.start(audio.currentTime + ahead);
      // For the tests: the most sources at once, and the furthest ahead a cue was set.
      let now = 0;
      for (const n of sounding.values()) now += n;
      body.dataset.soundingMost = String(Math.max(now, Number(body.dataset.soundingMost || 0)));
      body.dataset.cueAheadMost = String(Math.max(ahead, Number(body.dataset.cueAheadMost || 0)));
      body.dataset.lastCue = cue;
      body.dataset.cues = String(Number(body.dataset.cues || 0) + 1);
      heard.add(cue);
      body.dataset.heard = [...heard].sort().join(' ');
    }
    watchPeak();
  }

  // The loudest sample the analyser saw: proof that a cue was heard.
  function watchPeak() {
    if (peakTimer) return;
    const samples = new Float32Array(analyser.fftSize);
    let quiet = 0;
    peakTimer = setInterval(() => {
      analyser.getFloatTimeDomainData(samples);
      let peak = 0;
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
      if (peak > Number(body.dataset.peak || 0)) body.dataset.peak = peak.toFixed(3);
      quiet = peak > 0 ? 0 : quiet + 1;
      if (quiet > 100) {
        clearInterval(peakTimer);
        peakTimer = null;
      }
    }, 10);
  }

  // ---- the inspector -----------------------------------------------------------------

  function onLog(m) {
    inspector.onLog(m);
    playCues(m.sounds);
  }

  function onVars(m) {
    inspector.onVars(m);
    const v = (t) => (m.vars[t] === undefined || m.vars[t] === null ? '-' : Math.round(m.vars[t]));
    show.text($('aircraft'), `IAS ${v(61)} kt  V/S ${v(65)} fpm  ALT ${v(74)} ft  HDG ${v(81)}°`);
    showLinks(m.links);
  }

  function showLinks(links) {
    const holder = $('links');
    for (const [block, info] of Object.entries(links)) {
      let div = holder.querySelector(`[data-block="${block}"]`);
      if (!div) {
        div = document.createElement('div');
        div.className = 'block';
        div.dataset.block = block;
        const title = document.createElement('strong');
        title.textContent = block + ' ';
        div.append(title);
        for (const field of info.fields) {
          const label = document.createElement('label');
          const input = document.createElement('input');
          input.dataset.field = field;
          input.addEventListener('change', () => command(`link ${block} ${field} "${input.value}"`));
          label.append(field + '=', input);
          div.append(label);
        }
        holder.append(div);
      }
      show.data(div, 'present', info.texts !== null);
      info.fields.forEach((field, i) => {
        const input = div.querySelector(`input[data-field="${field}"]`);
        if (document.activeElement === input) return;
        const text = info.texts ? info.texts[i] : '';
        show.value(input, text.startsWith(field + '=') ? text.slice(field.length + 1) : text);
      });
    }
  }

  // ---- for tests and the latency benchmark -----------------------------------------------

  window.varnCockpit = {
    control,
    command,
    // Resolves with the time of the first frame drawn that touches the
    // rectangle of the window.
    nextPatch(window, x, y, w, h) {
      return new Promise((resolve) => patchWaiters.push({ window, x, y, w, h, resolve }));
    },
    // The decode and draw times of the frames drawn since the last call.
    drawTimes: () => drawTimes.splice(0),
    frameBytes: () => frameBytes,
    hello: () => hello,
    gauges: () => (hello ? hello.gauges : []),
    recording: () => recording.request(control),
    relayout,
    shortcutRow,
  };

  connect();
})();
