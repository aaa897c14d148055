// The inspector in the cockpit's words: every variable by the host's name
// for it with its number beside it, its value decoded as the panel shows it
// (a radio's BCD word as its frequency, the transponder's as its code, a
// fraction of full travel as a percentage) with its unit; the events with
// their names, repeats folded into one line ("BARO_SETTING_SET ×120").
'use strict';

window.Varn = window.Varn || {};
window.Varn.inspector = (() => {
  const $ = (id) => document.getElementById(id);
  const { show } = window.Varn;
  const LOG_LINES = 40;
  let names = new Map();  // token -> {name, unit, shown, scale}
  let command = async () => false;
  const rows = new Map();
  let lastVars = {};

  function hex(v, digits) {
    return (Math.trunc(v) >>> 0).toString(16).toUpperCase().padStart(digits, '0');
  }

  const number = (v, places) => {
    if (Number.isInteger(v)) return String(v);
    const text = v.toFixed(places);
    return text.includes('.') ? text.replace(/0+$/, '').replace(/\.$/, '') : text;
  };

  // The value as the reader should see it.
  function decode(token, v) {
    if (v === null || v === undefined) return 'NaN';
    const n = names.get(Number(token));
    if (!n) return number(v, 3);
    const unit = n.unit ? ' ' + n.unit : '';
    switch (n.shown) {
      case 'onoff': return v !== 0 ? 'on' : 'off';
      case 'frequency': { const h = hex(v, 4); return '1' + h.slice(0, 2) + '.' + h.slice(2) + unit; }
      case 'adf': return String(Number.parseInt(hex(v, 3), 10) || hex(v, 3)) + unit;
      case 'code': return hex(v, 4) + unit;
      case 'fraction': return number((v / n.scale) * 100, 1) + unit;
      case 'scaled': return number(v * n.scale, 2) + unit;
      case 'rankine': return number((v * 5) / 9 - 273.15, 1) + unit;
      case 'radians': return number((v * 180) / Math.PI, 2) + unit;
      default: return number(v, 3) + unit;
    }
  }

  function meaningOf(token) {
    const n = names.get(Number(token));
    return n && n.meaning ? `${n.name}: ${n.meaning}` : nameOf(token);
  }

  function nameOf(token) {
    const n = names.get(Number(token));
    return n ? n.name : 'token ' + token;
  }

  // A number matches its token exactly ("74" is not 740); words match a
  // part of the name, in any case.
  function matches(text, token) {
    if (text === '') return true;
    if (/^\d+$/.test(text)) return String(token) === text;
    return nameOf(token).toLowerCase().includes(text.toLowerCase());
  }

  function row(token) {
    let r = rows.get(token);
    if (r) return r;
    r = document.createElement('tr');
    r.dataset.token = token;
    r.dataset.name = nameOf(token);
    const name = document.createElement('td');
    name.className = 'name';
    name.textContent = nameOf(token);
    name.title = meaningOf(token);
    const num = document.createElement('td');
    num.className = 'number';
    num.textContent = token;
    const value = document.createElement('td');
    value.className = 'value';
    const pin = document.createElement('td');
    const input = document.createElement('input');
    input.placeholder = 'value';
    input.title = 'a number, or 0x... for a BCD word';
    const set = document.createElement('button');
    set.textContent = 'pin';
    set.title = 'set the value and keep it against the aircraft model';
    const unset = document.createElement('button');
    unset.textContent = '×';
    unset.title = 'hand the variable back to the aircraft model';
    set.addEventListener('click', () => { if (input.value !== '') command(`set ${token} ${input.value}`); });
    input.addEventListener('keydown', (e) => { if (e.key === 'Enter') set.click(); });
    unset.addEventListener('click', () => command(`unset ${token}`));
    pin.append(input, set, unset);
    r.append(name, num, value, pin);
    r.valueCell = value;
    rows.set(token, r);
    return r;
  }

  function applyFilter() {
    const text = $('filter').value.trim();
    for (const [token, r] of rows) show.hidden(r, !matches(text, token));
  }

  function onVars(m) {
    lastVars = m.vars;
    const tbody = document.querySelector('#vars tbody');
    const pinned = new Set(m.pinned.map(String));
    const tokens = Object.keys(m.vars).sort((a, b) => Number(a) - Number(b));
    for (const token of tokens) {
      const r = row(token);
      if (!r.parentNode) {
        // In token order, also for a token that appears later.
        const after = [...tbody.children].find((other) => Number(other.dataset.token) > Number(token));
        tbody.insertBefore(r, after || null);
      }
      const raw = m.vars[token];
      show.text(r.valueCell, decode(token, raw));
      show.attr(r.valueCell, 'title', raw === null ? 'NaN' : 'stored ' + raw);
      show.data(r, 'pinned', pinned.has(token));
    }
    applyFilter();
  }

  // ---- the event log ---------------------------------------------------------

  // Newest first; an event like the newest (same id and value) adds to its
  // count.
  const events = [];
  function eventText(e) {
    const span = e.count > 1 ? `${e.first}–${e.last}` : String(e.first);
    return `${span}  ${e.name || '?'} ${e.id} ${e.value}`;
  }

  function eventMatches(text, e) {
    if (text === '') return true;
    if (/^\d+$/.test(text)) return String(e.id) === text;
    return (e.name || '').toLowerCase().includes(text.toLowerCase());
  }

  function showEvents() {
    const list = $('events');
    const text = $('event-filter').value.trim();
    list.textContent = '';
    for (const e of events) {
      if (!eventMatches(text, e)) continue;
      const li = document.createElement('li');
      li.dataset.name = e.name || '';
      li.dataset.count = e.count;
      li.append(eventText(e));
      if (e.count > 1) {
        const count = document.createElement('span');
        count.className = 'count';
        count.textContent = ` ×${e.count}`;
        li.append(count);
      }
      list.append(li);
    }
  }

  function onLog(m) {
    for (const [cycle, id, value, name] of m.events) {
      const top = events[0];
      if (top && top.id === id && top.value === value) {
        top.count += 1;
        top.last = cycle;
      } else {
        events.unshift({ id, value, name, first: cycle, last: cycle, count: 1 });
        if (events.length > LOG_LINES) events.pop();
      }
    }
    if (m.events.length > 0) showEvents();
    const sounds = $('sounds');
    for (const [cycle, cue] of m.sounds) {
      const li = document.createElement('li');
      li.textContent = `${cycle}  ${cue}`;
      sounds.prepend(li);
    }
    while (sounds.children.length > LOG_LINES) sounds.lastChild.remove();
  }

  function onHello(m, send) {
    command = send;
    names = new Map((m.tokens || []).map(([token, name, unit, shown, scale, meaning]) => [token, { name, unit, shown, scale, meaning }]));
    // Rows made before (a reconnect) keep their names up to date.
    for (const [token, r] of rows) {
      r.dataset.name = nameOf(token);
      r.querySelector('td.name').textContent = nameOf(token);
      r.querySelector('td.name').title = meaningOf(token);
    }
  }

  $('filter').addEventListener('input', applyFilter);
  $('event-filter').addEventListener('input', showEvents);

  return { onHello, onVars, onLog, decode, nameOf, value: (token) => lastVars[token] };
})();
