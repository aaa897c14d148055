// Writes to the page only where what it shows changes. The browser lays out
// and paints again after a write of the same text or attribute too, and the
// state and the frames come 18 times a second: unchanged writes would cost
// every frame a layout of the bar and a repaint of the side panels, the
// page's main thread busy when the next frame (a click's answer) arrives.
'use strict';

window.Varn = window.Varn || {};
window.Varn.show = {
  text(element, text) {
    if (element.textContent !== text) element.textContent = text;
  },
  attr(element, name, value) {
    const v = String(value);
    if (element.getAttribute(name) !== v) element.setAttribute(name, v);
  },
  data(element, key, value) {
    const v = String(value);
    if (element.dataset[key] !== v) element.dataset[key] = v;
  },
  value(input, value) {
    const v = String(value);
    if (input.value !== v) input.value = v;
  },
  hidden(element, hidden) {
    if (element.hidden !== hidden) element.hidden = hidden;
  },
};
