// The layout editor of serve --edit: with "edit layout" on, a drag moves the
// VARN gauge under the pointer (from its lower right corner, sizes it), and
// the change is sent as an "edit" control line, so the cockpit shows it live;
// "save" writes the edited lines into the panel file and shows the diff.
(() => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const CORNER = 8;  // window pixels from the lower right corner that size a gauge
  let hello = null;
  let editing = false;
  let drag = null;
  let last = null;  // the gauge last moved or sized

  const control = (line) => window.varnCockpit.control(line);

  function canvasPoint(canvas, event) {
    const r = canvas.getBoundingClientRect();
    // Window pixels: the canvas holds its scale's pixels.
    const px = Number(canvas.dataset.px) || 1;
    return [Math.round((event.clientX - r.left) * canvas.width / px / r.width),
      Math.round((event.clientY - r.top) * canvas.height / px / r.height)];
  }

  // The topmost gauge of the window at the point: the last placed there.
  function gaugeAt(window, x, y) {
    const gauges = hello.gauges;
    for (let i = gauges.length - 1; i >= 0; --i) {
      const g = gauges[i];
      if (g.window === window && x >= g.x && y >= g.y && x < g.x + g.w && y < g.y + g.h) return i;
    }
    return -1;
  }

  function outline(canvas) {
    let box = canvas.parentElement.querySelector('.edit-outline');
    if (!box) {
      box = document.createElement('div');
      box.className = 'edit-outline';
      box.style.position = 'absolute';
      box.style.border = '2px dashed #ffb000';
      box.style.pointerEvents = 'none';
      canvas.parentElement.style.position = 'relative';
      canvas.parentElement.append(box);
    }
    return box;
  }

  function show(canvas, g) {
    const box = outline(canvas);
    const scale = canvas.getBoundingClientRect().width / (canvas.width / (Number(canvas.dataset.px) || 1));
    box.style.left = `${canvas.offsetLeft + g.x * scale}px`;
    box.style.top = `${canvas.offsetTop + g.y * scale}px`;
    box.style.width = `${g.w * scale}px`;
    box.style.height = `${g.h * scale}px`;
    box.hidden = false;
  }

  // Before the cockpit's own handlers: while editing, a press is a drag,
  // not a click on the gauge.
  document.addEventListener('pointerdown', (event) => {
    if (!editing || !(event.target instanceof HTMLCanvasElement) || event.target.dataset.window === undefined) return;
    event.stopPropagation();
    event.preventDefault();
    const canvas = event.target;
    const window = Number(canvas.dataset.window);
    const [x, y] = canvasPoint(canvas, event);
    const index = gaugeAt(window, x, y);
    if (index < 0) return;
    const g = hello.gauges[index];
    const sizing = x >= g.x + g.w - CORNER && y >= g.y + g.h - CORNER;
    drag = { canvas, index, sizing, from: [x, y], start: { ...g }, now: { ...g } };
    canvas.setPointerCapture(event.pointerId);
    show(canvas, g);
  }, true);

  document.addEventListener('pointermove', (event) => {
    if (!drag) return;
    event.stopPropagation();
    const [x, y] = canvasPoint(drag.canvas, event);
    const dx = x - drag.from[0], dy = y - drag.from[1];
    const s = drag.start;
    drag.now = drag.sizing ? { ...s, w: Math.max(1, s.w + dx), h: Math.max(1, s.h + dy) } : { ...s, x: s.x + dx, y: s.y + dy };
    show(drag.canvas, drag.now);
  }, true);

  const finish = (event) => {
    if (!drag) return;
    event.stopPropagation();
    const { index, sizing, now, start, canvas } = drag;
    drag = null;
    outline(canvas).hidden = true;
    if (sizing && (now.w !== start.w || now.h !== start.h)) control(`edit size ${index} ${now.w} ${now.h}`);
    else if (!sizing && (now.x !== start.x || now.y !== start.y)) control(`edit move ${index} ${now.x} ${now.y}`);
    last = index;
    document.body.dataset.editLast = String(index);
  };
  document.addEventListener('pointerup', finish, true);
  document.addEventListener('pointercancel', finish, true);

  document.addEventListener('varn:hello', (event) => {
    hello = event.detail;
    $('editor').hidden = !hello.edit;
    document.body.dataset.edit = hello.edit ? 'ready' : 'off';  // absent: the editor is off
    const names = $('edit-gauge');
    if (hello.edit && names.options.length === 0) {
      for (const name of hello.gaugeNames || []) names.append(new Option(name, name));
    }
    document.body.dataset.editGauges = hello.gauges.map((g) => `${g.name}@${g.x},${g.y},${g.w},${g.h}`).join(';');
  });

  document.addEventListener('varn:edit', (event) => {
    const diff = $('edit-diff');
    diff.textContent = event.detail.reply;
    diff.hidden = false;
    document.body.dataset.editReply = event.detail.reply;
  });

  $('edit-mode').addEventListener('click', () => {
    editing = !editing;
    $('edit-mode').setAttribute('aria-pressed', String(editing));
    document.body.dataset.editing = String(editing);
  });
  $('edit-save').addEventListener('click', () => control('edit save'));
  $('edit-add').addEventListener('click', () => control(`edit add 0 10 10 ${$('edit-gauge').value}`));
  $('edit-param').addEventListener('click', () => {
    if (last === null) return;
    const text = window.prompt(`parameter text of ${hello.gauges[last].name}`, '');
    if (text !== null) control(`edit param ${last} ${text}`);
  });
})();
