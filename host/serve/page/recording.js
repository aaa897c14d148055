// Saving what was done in the cockpit: the server keeps every click, hold,
// control and command with its cycle as a script; the page asks for it and
// offers it as a file for `varn-panel run --script`, which replays it to the
// same dumps.
'use strict';

window.Varn = window.Varn || {};
window.Varn.recording = (() => {
  const waiting = [];
  let last = null;

  // Asks the server (through the page's own connection) for the script.
  function request(control) {
    return new Promise((resolve, reject) => {
      waiting.push(resolve);
      if (!control('recording')) {
        waiting.splice(waiting.indexOf(resolve), 1);
        reject(new Error('not connected'));
      }
    });
  }

  function onRecording(m) {
    last = m;
    document.body.dataset.recorded = m.cycle;
    for (const resolve of waiting.splice(0)) resolve(m.script);
  }

  // The script as a file the browser saves.
  async function save(control) {
    const script = await request(control);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([script], { type: 'text/plain' }));
    link.download = `varn-cockpit-cycle-${last.cycle}.txt`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    return script;
  }

  return { request, onRecording, save };
})();
