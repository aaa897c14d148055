// The pilot's own controls in the cockpit page, as the simulator gives them
// beside the panel: the thrust levers dragged on the throttle quadrant's
// picture (the host's lever positions; the module's quadrant draws them), the
// trim wheels dragged there too, a pitch and bank pad, the wheel and parking
// brakes, the usual keys, and the status line. Every control is a script
// line sent through POST /api/command (thrust, pitch, bank, trim, brakes,
// event), so that what the pilot did can be recorded and replayed.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const cockpit = () => window.varnCockpit;
  const send = (line) => cockpit().command(line);
  const { show } = window.Varn;

  // The quadrant's picture in its own pixels: the handles stand 25 pixels
  // tall with their top 88 pixels down at idle and move 80 pixels a unit of
  // lever travel; the levers' columns; the trim wheels at both edges.
  const QUADRANT = 'Throttle';
  const HANDLE_CENTRE_AT_IDLE = 100, PIXELS_PER_UNIT = 80;
  const LEVER_COLUMNS = [[47, 83], [83, 109], [109, 135], [135, 170]];
  const WHEEL_LEFT = 18, WHEEL_RIGHT = 197;
  const FULL_REVERSE = -0.7;
  const TRIM_PER_PIXEL = 0.0005, TRIM_MOST = 0.3, TRIM_STEP = 0.002;
  const PITCH_HIGH = 25, PITCH_LOW = -10, BANK_MOST = 45;
  const EVENTS = { parkingBrake: 65752, gear: 65570, flapsUp: 65595, flapsLess: 65759, flapsMore: 65758, flapsFull: 65601 };

  let flight = null;   // the state's flight part
  let paused = false;
  let pace = '1';

  const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
  const round = (v, step) => Math.round(v / step) * step;
  const fixed = (v, digits) => Number(v.toFixed(digits)).toString();

  // A control line at most every 60 ms while dragging, the last one always.
  function throttled() {
    let timer = null, pending = null, last = '';
    const flush = () => {
      timer = null;
      if (pending !== null && pending !== last) {
        last = pending;
        send(pending);
      }
      pending = null;
    };
    return {
      push(line) {
        pending = line;
        if (!timer) timer = setTimeout(flush, 60);
      },
      end() {
        if (timer) clearTimeout(timer);
        flush();
      },
    };
  }

  // ---- the page's part --------------------------------------------------------

  const section = document.createElement('section');
  section.id = 'pilot';
  section.innerHTML = `
    <h2>Pilot</h2>
    <p class="hint">Drag the thrust levers and the trim wheels on the throttle quadrant; the pad holds the pitch and bank
      (on the ground the bank steers the nose wheel). Keys: F1 idle, F2/F3 less/more thrust (F2 below idle is reverse),
      F4 full, numpad 8/2 nose down/up, 4/6 bank, 5 wings level, 7/1 trim, . brakes (held), Ctrl+. parking brake,
      G gear, F5&ndash;F8 flaps.</p>
    <div class="pilot-controls">
      <div id="attitude-pad" role="slider" aria-label="pitch and bank" tabindex="0"
           title="drag: the pitch (up/down) and bank (left/right) the flight controls hold; double-click levels the wings">
        <svg viewBox="-50 -50 100 100" aria-hidden="true">
          <line x1="-50" y1="0" x2="50" y2="0" class="axis"/><line x1="0" y1="-50" x2="0" y2="50" class="axis"/>
          <circle id="attitude-actual" r="3"/><circle id="attitude-target" r="6"/>
        </svg>
      </div>
      <div class="pilot-buttons">
        <div>thrust <span id="thrust-readout">-</span></div>
        <label title="a drag on the quadrant moves all four levers"><input type="checkbox" id="levers-together" checked> levers together</label>
        <div>trim <button id="trim-down" title="nose down (numpad 7)">DN</button> <span id="trim-readout">-</span>
          <button id="trim-up" title="nose up (numpad 1)">UP</button></div>
        <div><button id="wheel-brakes" title="wheel brakes while held (.)">brakes</button>
          <button id="parking-brake" title="parking brake (Ctrl+.)">parking brake</button></div>
        <div>pitch <span id="pitch-readout">-</span> bank <span id="bank-readout">-</span></div>
      </div>
    </div>`;
  const side = $('side');
  if (side) side.prepend(section);

  const status = document.createElement('span');
  status.id = 'status-line';
  status.setAttribute('role', 'status');
  status.title = 'on the ground or airborne, height above the ground, speed, simulated time and pace';
  const bar = $('bar');
  if (bar) bar.append(status);

  // ---- the state -----------------------------------------------------------------

  function clockText(seconds) {
    const s = Math.floor(seconds);
    const two = (n) => String(n).padStart(2, '0');
    return `${two(Math.floor(s / 3600) % 24)}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}`;
  }

  function spanText(seconds) {
    const s = Math.max(0, Math.round(seconds));
    if (s < 60) return `${s} s`;
    if (s < 3600) return `${Math.floor(s / 60)} min ${s % 60} s`;
    return `${Math.floor(s / 3600)} h ${Math.floor(s / 60) % 60} min`;
  }

  const value = (v, digits = 0) => (v === null || v === undefined ? '-' : v.toFixed(digits));
  // Figures of a fixed width, so that the line keeps its length and the bar
  // its layout while they change.
  const padded = (v, width) => value(v).padStart(width, '\u2007');

  function showStatus(f) {
    const where = f.onGround ? 'ON GROUND' : 'AIRBORNE\u2007';
    const paceText = paused ? 'paused' : pace === 'max' ? 'max' : pace + '×';
    const gained = f.gained !== null && f.gained > 1 ? ` (+${spanText(f.gained)} gained)` : '';
    show.text(status, `${where} · ${padded(f.height, 6)} ft · IAS ${padded(f.ias, 3)} kt · GS ${padded(f.groundSpeed, 3)} kt · ` +
      `V/S ${padded(f.vs, 5)} · ${f.clock === null ? '-' : clockText(f.clock)} · ${paceText}${gained}`);
    show.data(document.body, 'onGround', f.onGround);
    show.data(document.body, 'height', f.height === null ? '' : f.height.toFixed(0));
    show.data(status, 'gained', f.gained === null ? '0' : f.gained.toFixed(0));
  }

  function padPoint(pitch, bank) {
    return [clamp(bank, -BANK_MOST, BANK_MOST) / BANK_MOST * 50,
            50 - (clamp(pitch, PITCH_LOW, PITCH_HIGH) - PITCH_LOW) / (PITCH_HIGH - PITCH_LOW) * 100];
  }

  function showControls(f) {
    const levers = f.levers.map((l) => (l === null ? '-' : fixed(l, 2)));
    show.text($('thrust-readout'), levers.join(' '));
    show.text($('trim-readout'), f.trim === null ? '-' : (f.trim >= 0 ? 'UP ' : 'DN ') + Math.abs(f.trim * 50).toFixed(1));
    show.text($('pitch-readout'), `${value(f.pitch, 1)}° (${value(f.pitchTarget, 1)}°)`);
    show.text($('bank-readout'), `${value(f.bank, 0)}° (${value(f.bankTarget, 0)}°)`);
    show.attr($('parking-brake'), 'aria-pressed', f.parkingBrake);
    show.attr($('wheel-brakes'), 'aria-pressed', f.brakes > 0);
    const [tx, ty] = padPoint(f.pitchTarget || 0, f.bankTarget || 0);
    const [ax, ay] = padPoint(f.pitch || 0, f.bank || 0);
    show.attr($('attitude-target'), 'cx', tx);
    show.attr($('attitude-target'), 'cy', ty);
    show.attr($('attitude-actual'), 'cx', ax);
    show.attr($('attitude-actual'), 'cy', ay);
    // The aircraft model's targets only fly it without the flying model.
    const form = $('flight-form');
    const display = f.flies ? 'none' : '';
    if (form && form.style.display !== display) form.style.display = display;
    const hint = $('flight') && $('flight').querySelector('.hint');
    if (hint && hint.style.display !== display) hint.style.display = display;
    show.hidden(section, !f.flies);
    show.data(document.body, 'flies', f.flies);
  }

  document.addEventListener('varn:state', (event) => {
    const m = event.detail;
    paused = m.paused;
    pace = m.pace;
    if (!m.flight) return;
    flight = m.flight;
    window.varnFlight = flight;  // for tests
    showStatus(flight);
    showControls(flight);
  });

  // ---- the thrust levers and trim wheels on the quadrant ----------------------------

  function quadrantAt(event) {
    const canvas = event.target.closest && event.target.closest('canvas[data-window]');
    if (!canvas || !cockpit()) return null;
    const box = canvas.getBoundingClientRect();
    const px = Number(canvas.dataset.px) || 1;  // the canvas holds its scale's pixels
    const x = (event.clientX - box.left) * canvas.width / px / box.width;
    const y = (event.clientY - box.top) * canvas.height / px / box.height;
    const window = Number(canvas.dataset.window);
    const g = cockpit().gauges().find((q) => q.name === QUADRANT && q.window === window &&
                                            x >= q.x && y >= q.y && x < q.x + q.w && y < q.y + q.h);
    if (!g) return null;
    return { canvas, gauge: g, gx: (x - g.x) * g.gw / g.w, gy: (y - g.y) * g.gh / g.h };
  }

  // The idle detent holds a lever dragged near it.
  const IDLE_DETENT = 0.03;
  const lever = (gy) => {
    const p = clamp((HANDLE_CENTRE_AT_IDLE - gy) / PIXELS_PER_UNIT, FULL_REVERSE, 1);
    return Math.abs(p) < IDLE_DETENT ? 0 : p;
  };

  document.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    const hit = quadrantAt(event);
    if (!hit || !flight) return;
    // The quadrant is the page's to drag: the module's gauge takes no clicks.
    event.stopPropagation();
    event.preventDefault();
    const { canvas, gauge } = hit;
    const lines = throttled();
    let move;
    if (hit.gx < WHEEL_LEFT || hit.gx >= WHEEL_RIGHT) {
      const start = flight.trim || 0, startY = hit.gy;
      move = (h) => lines.push(`trim ${fixed(clamp(start + (startY - h.gy) * TRIM_PER_PIXEL, -TRIM_MOST, TRIM_MOST), 4)}`);
    } else {
      const column = LEVER_COLUMNS.findIndex(([a, b]) => hit.gx >= a && hit.gx < b);
      const which = $('levers-together').checked || column < 0 ? 'all' : String(column + 1);
      move = (h) => lines.push(`thrust ${which} ${fixed(lever(h.gy), 2)}`);
    }
    move(hit);
    canvas.setPointerCapture(event.pointerId);
    const onMove = (e) => {
      const box = canvas.getBoundingClientRect();
      const y = (e.clientY - box.top) * canvas.height / (Number(canvas.dataset.px) || 1) / box.height;
      move({ gy: (y - gauge.y) * gauge.gh / gauge.h });
    };
    const onUp = () => {
      lines.end();
      canvas.removeEventListener('pointermove', onMove);
      canvas.removeEventListener('pointerup', onUp);
      canvas.removeEventListener('pointercancel', onUp);
    };
    canvas.addEventListener('pointermove', onMove);
    canvas.addEventListener('pointerup', onUp);
    canvas.addEventListener('pointercancel', onUp);
  }, true);

  // ---- the pitch and bank pad ----------------------------------------------------------

  const pad = section.querySelector('#attitude-pad');
  const padLines = throttled(), bankLines = throttled();
  function padAt(event) {
    const box = pad.getBoundingClientRect();
    const u = clamp((event.clientX - box.left) / box.width, 0, 1), v = clamp((event.clientY - box.top) / box.height, 0, 1);
    const bank = round((u * 2 - 1) * BANK_MOST, 1);
    const pitch = round(PITCH_HIGH - v * (PITCH_HIGH - PITCH_LOW), 0.5);
    padLines.push(`pitch ${fixed(pitch, 1)}`);
    bankLines.push(`bank ${fixed(bank, 0)}`);
  }
  pad.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    pad.setPointerCapture(event.pointerId);
    padAt(event);
  });
  pad.addEventListener('pointermove', (event) => { if (pad.hasPointerCapture(event.pointerId)) padAt(event); });
  const padEnd = () => { padLines.end(); bankLines.end(); };
  pad.addEventListener('pointerup', padEnd);
  pad.addEventListener('pointercancel', padEnd);
  pad.addEventListener('dblclick', () => send('bank 0'));

  // ---- buttons and keys ------------------------------------------------------------------

  // A key pressed again before the state came back goes on from what the
  // last press sent.
  const sendSetting = (line, apply) => {
    apply(flight);
    send(line);
  };
  const most = (list) => Math.max(...list.map((l) => (l === null ? 0 : l)));
  const thrustBy = (step) => {
    if (!flight) return;
    const v = clamp(round(most(flight.levers) + step, 0.05), FULL_REVERSE, 1);
    sendSetting(`thrust all ${fixed(v, 2)}`, (f) => { f.levers = f.levers.map(() => v); });
  };
  const pitchBy = (step) => {
    if (!flight) return;
    const v = clamp((flight.pitchTarget || 0) + step, PITCH_LOW, PITCH_HIGH);
    sendSetting(`pitch ${fixed(v, 1)}`, (f) => { f.pitchTarget = v; });
  };
  const bankBy = (step) => {
    if (!flight) return;
    const v = clamp((flight.bankTarget || 0) + step, -BANK_MOST, BANK_MOST);
    sendSetting(`bank ${fixed(v, 0)}`, (f) => { f.bankTarget = v; });
  };
  const trimBy = (step) => {
    if (!flight) return;
    const v = clamp((flight.trim || 0) + step, -TRIM_MOST, TRIM_MOST);
    sendSetting(`trim ${fixed(v, 4)}`, (f) => { f.trim = v; });
  };
  let braking = false;
  const brakes = (on) => {
    if (on === braking) return;
    braking = on;
    $('wheel-brakes').dataset.held = String(on);
    send(`brakes ${on ? 1 : 0}`);
  };

  $('trim-down').addEventListener('click', () => trimBy(-TRIM_STEP));
  $('trim-up').addEventListener('click', () => trimBy(TRIM_STEP));
  $('parking-brake').addEventListener('click', () => send(`event ${EVENTS.parkingBrake}`));
  const wheel = $('wheel-brakes');
  wheel.addEventListener('pointerdown', (event) => {
    wheel.setPointerCapture(event.pointerId);
    brakes(true);
  });
  for (const end of ['pointerup', 'pointerleave', 'pointercancel']) wheel.addEventListener(end, () => brakes(false));

  // The keys in the page's list of shortcuts too.
  const shortcuts = $('shortcuts');
  if (shortcuts) {
    for (const [label, what] of [['F1 F2 F3 F4', 'thrust idle, less (below idle: reverse), more, full'],
      ['numpad 8 2', 'nose down, up'], ['numpad 4 6 5', 'bank left, right, wings level'], ['numpad 7 1', 'trim nose down, up'],
      ['. (held)', 'wheel brakes'], ['Ctrl+.', 'parking brake'], ['g', 'gear'], ['F5 F6 F7 F8', 'flaps up, less, more, 3']]) {
      window.varnCockpit.shortcutRow(label, what);
    }
  }

  const KEYS = {
    F1: () => send('thrust all 0'),
    F2: () => thrustBy(-0.05),
    F3: () => thrustBy(0.05),
    F4: () => send('thrust all 1'),
    F5: () => send(`event ${EVENTS.flapsUp}`),
    F6: () => send(`event ${EVENTS.flapsLess}`),
    F7: () => send(`event ${EVENTS.flapsMore}`),
    F8: () => send(`event ${EVENTS.flapsFull}`),
    Numpad8: () => pitchBy(-1),
    Numpad2: () => pitchBy(1),
    Numpad4: () => bankBy(-5),
    Numpad6: () => bankBy(5),
    Numpad5: () => send('bank 0'),
    Numpad7: () => trimBy(-TRIM_STEP),
    Numpad1: () => trimBy(TRIM_STEP),
    KeyG: () => send(`event ${EVENTS.gear}`),
  };

  document.addEventListener('keydown', (event) => {
    if (event.target.closest && event.target.closest('input, textarea') || !flight || !flight.flies) return;
    if (event.code === 'Period' || event.code === 'NumpadDecimal') {
      // Paused, "." steps a cycle (the page's own key); running, it brakes.
      if (event.ctrlKey) {
        event.preventDefault();
        if (!event.repeat) send(`event ${EVENTS.parkingBrake}`);
      } else if (!paused) {
        event.preventDefault();
        brakes(true);
      }
      return;
    }
    const action = KEYS[event.code];
    if (!action || event.altKey || event.metaKey || event.ctrlKey) return;
    event.preventDefault();
    action();
  });
  document.addEventListener('keyup', (event) => {
    if (event.code === 'Period' || event.code === 'NumpadDecimal') brakes(false);
  });
  window.addEventListener('blur', () => brakes(false));
})();
