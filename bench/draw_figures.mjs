// The page's part of its frames as the benchmarks print it: from the page's
// own record (window.varnCockpit.drawTimes(): decode ms, draw ms, arrival to
// drawn ms, patches, for each frame drawn).
function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}

export function drawFigures(times) {
  if (times.length === 0) return 'no frames';
  const figure = (k) => {
    const sorted = times.map((t) => t[k]).sort((a, b) => a - b);
    return `p50 ${percentile(sorted, 50).toFixed(1)}, p95 ${percentile(sorted, 95).toFixed(1)}`;
  };
  const sum = times.map((t) => t[0] + t[1]).sort((a, b) => a - b);
  return `decode ${figure(0)} ms; draw ${figure(1)} ms; decode+draw p50 ${percentile(sum, 50).toFixed(1)}, ` +
    `p95 ${percentile(sum, 95).toFixed(1)} ms; arrival to drawn ${figure(2)} ms; patches ${figure(3)}`;
}
