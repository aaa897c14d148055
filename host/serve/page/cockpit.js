// The VARN cockpit page: the panel windows as varn-panel serve draws them,
// live over one WebSocket; presses go back as control lines, everything else
// through the API (POST /api/command takes one script line). The page keeps
// what tests and users may want to know in data- attributes of <body>.
'use strict';

(() => {
  const token = new URLSearchParams(location.search).get('token');
  const withToken = (path) => (token ? path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(token) : path);
  const body = document.body;
  const $ = (id) => document.getElementById(id);
  const CURSORS = { 1: 'increase', 2: 'decrease', 5: 'hand' };
  const CYCLES_PER_SECOND = 18;
  const LOG_LINES = 40;

  let socket = null;
  let retry = 0;
  let hello = null;
  let windows = [];          // {section, canvas, ctx, w, h}
  let frameChain = Promise.resolve();
  let frames = 0;
  let pressing = false;
  let state = null;
  const patchWaiters = [];   // for the latency benchmark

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
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(line);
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
      body.dataset.connection = 'open';
      $('connection').textContent = 'live';
    };
    ws.onmessage = (event) => {
      if (typeof event.data === 'string') onText(JSON.parse(event.data));
      else {
        const data = event.data;
        frameChain = frameChain.then(() => drawFrame(data)).catch(() => {});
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
      case 'error': setMessage(m.message, 'error'); break;
    }
  }

  // ---- the windows -----------------------------------------------------------------

  function onHello(m) {
    hello = m;
    body.dataset.client = m.client;
    const holder = $('windows');
    holder.textContent = '';
    windows = m.windows.map((w) => {
      const section = document.createElement('figure');
      section.className = 'window';
      section.dataset.window = w.index;
      section.dataset.title = w.title;
      const title = document.createElement('h2');
      title.textContent = w.title;
      const canvas = document.createElement('canvas');
      canvas.width = w.w;
      canvas.height = w.h;
      canvas.dataset.window = w.index;
      canvas.dataset.drawn = '0';
      section.append(title, canvas);
      holder.append(section);
      const entry = { section, canvas, ctx: canvas.getContext('2d'), w: w.w, h: w.h, areas: w.areas };
      attachPointer(entry, w.index);
      return entry;
    });
    buildFailures(m.failureKeys);
    loadSounds(m.cues);
    body.dataset.windows = windows.length;
  }

  async function drawFrame(buffer) {
    const view = new DataView(buffer);
    const length = view.getUint32(0, true);
    const header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    let offset = 4 + length;
    const pictures = await Promise.all(header.patches.map((p) => {
      const bytes = new Uint8Array(buffer, offset, p[5]);
      offset += p[5];
      return createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    }));
    header.patches.forEach((p, i) => {
      const w = windows[p[0]];
      if (!w) return;
      w.ctx.drawImage(pictures[i], p[1], p[2]);
      pictures[i].close();
      w.canvas.dataset.drawn = String(Number(w.canvas.dataset.drawn) + 1);
    });
    frames += 1;
    body.dataset.frames = frames;
    body.dataset.cycle = header.cycle;
    if (header.full) body.dataset.whole = String(Number(body.dataset.whole || 0) + 1);
    $('cycle').textContent = 'cycle ' + header.cycle;
    const now = performance.now();
    for (let i = patchWaiters.length - 1; i >= 0; --i) {
      const waiter = patchWaiters[i];
      if (header.patches.some((p) => p[0] === waiter.window && p[1] < waiter.x + waiter.w && waiter.x < p[1] + p[3] &&
                                      p[2] < waiter.y + waiter.h && waiter.y < p[2] + p[4])) {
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
      control(`press ${index} ${x} ${y}`);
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

  // ---- state and controls --------------------------------------------------------------

  function onState(m) {
    state = m;
    body.dataset.paused = m.paused;
    body.dataset.pace = m.pace;
    body.dataset.night = m.night;
    body.dataset.pages = m.pages;
    body.dataset.autopilot = m.autopilot;
    body.dataset.scriptRunning = m.script.running;
    $('pause').textContent = m.paused ? 'resume' : 'pause';
    $('pause').setAttribute('aria-pressed', m.paused);
    $('step').disabled = !m.paused;
    for (const b of document.querySelectorAll('#paces button')) b.setAttribute('aria-pressed', b.dataset.pace === m.pace);
    $('night').setAttribute('aria-pressed', m.night);
    for (const b of document.querySelectorAll('#failures button'))
      b.setAttribute('aria-pressed', m.failures.includes(Number(b.dataset.key)));
    const s = m.script;
    $('script-loop').setAttribute('aria-pressed', s.running && s.loop);
    $('script-status').textContent = s.error ? s.error
      : s.running ? `${s.file} line ${s.line}${s.phase ? ' — ' + s.phase : ''}` : s.file;
    $('script-status').dataset.error = s.error ? 'true' : 'false';
    const form = $('flight-form');
    for (const key of ['ias', 'vs', 'heading']) {
      const input = form.elements[key];
      if (document.activeElement !== input && m.model[key] !== null) input.value = Math.round(m.model[key]);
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
  document.addEventListener('keydown', (event) => {
    if (event.target.closest('input, textarea')) return;
    if (event.key === ' ') { event.preventDefault(); control(state && state.paused ? 'resume' : 'pause'); }
    else if (event.key === '.') control('step');
    else if (event.key === 'n') control('night ' + (state && state.night ? 'off' : 'on'));
  });

  // ---- sound -----------------------------------------------------------------------

  const AudioContextType = window.AudioContext || window.webkitAudioContext;
  const audio = AudioContextType ? new AudioContextType() : null;
  const analyser = audio ? audio.createAnalyser() : null;
  const buffers = {};
  const heard = new Set();  // every cue played since the page opened
  let peakTimer = null;
  if (audio) {
    analyser.fftSize = 2048;
    analyser.connect(audio.destination);
  }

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
  function playCues(sounds) {
    if (!audio || sounds.length === 0) return;
    if (audio.state !== 'running') {
      showAudioState();
      return;
    }
    const pace = state && state.pace !== 'max' ? Number(state.pace) : 16;
    const first = sounds[0][0];
    for (const [cycle, cue] of sounds) {
      const buffer = buffers[cue];
      if (!buffer) continue;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(analyser);
      source.start(audio.currentTime + (cycle - first) / (CYCLES_PER_SECOND * pace));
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

  function addLines(list, lines) {
    for (const text of lines) {
      const li = document.createElement('li');
      li.textContent = text;
      list.prepend(li);
    }
    while (list.children.length > LOG_LINES) list.lastChild.remove();
  }

  function onLog(m) {
    addLines($('events'), m.events.map(([cycle, id, value, name]) => `${cycle}  ${id} ${name || '?'} ${value}`));
    addLines($('sounds'), m.sounds.map(([cycle, cue]) => `${cycle}  ${cue}`));
    playCues(m.sounds);
  }

  const rows = new Map();
  function varRow(token) {
    let row = rows.get(token);
    if (row) return row;
    row = document.createElement('tr');
    row.dataset.token = token;
    const name = document.createElement('td');
    name.textContent = token;
    const value = document.createElement('td');
    const pin = document.createElement('td');
    const input = document.createElement('input');
    input.placeholder = 'value';
    const set = document.createElement('button');
    set.textContent = 'pin';
    set.title = 'set the value and keep it against the aircraft model';
    const unset = document.createElement('button');
    unset.textContent = 'unpin';
    unset.title = 'hand the variable back to the aircraft model';
    set.addEventListener('click', () => { if (input.value !== '') command(`set ${token} ${input.value}`); });
    input.addEventListener('keydown', (e) => { if (e.key === 'Enter') set.click(); });
    unset.addEventListener('click', () => command(`unset ${token}`));
    pin.append(input, set, unset);
    row.append(name, value, pin);
    row.valueCell = value;
    rows.set(token, row);
    return row;
  }

  function applyFilter() {
    const text = $('filter').value.trim();
    for (const [token, row] of rows) row.hidden = text !== '' && !token.includes(text);
  }
  $('filter').addEventListener('input', applyFilter);

  const format = (v) => (v === null ? 'NaN' : Number.isInteger(v) ? String(v) : v.toFixed(3).replace(/0+$/, '').replace(/\.$/, ''));

  function onVars(m) {
    const tbody = document.querySelector('#vars tbody');
    const pinned = new Set(m.pinned.map(String));
    for (const token of Object.keys(m.vars)) {
      const row = varRow(token);
      if (!row.parentNode) tbody.append(row);
      row.valueCell.textContent = format(m.vars[token]);
      row.dataset.pinned = pinned.has(token);
    }
    applyFilter();
    const v = (t) => (m.vars[t] === undefined || m.vars[t] === null ? '-' : Math.round(m.vars[t]));
    $('aircraft').textContent = `IAS ${v(61)} kt  V/S ${v(65)} fpm  ALT ${v(74)} ft  HDG ${v(81)}°`;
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
      div.dataset.present = info.texts !== null;
      info.fields.forEach((field, i) => {
        const input = div.querySelector(`input[data-field="${field}"]`);
        if (document.activeElement === input) return;
        const text = info.texts ? info.texts[i] : '';
        input.value = text.startsWith(field + '=') ? text.slice(field.length + 1) : text;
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
    gauges: () => (hello ? hello.gauges : []),
  };

  connect();
})();
