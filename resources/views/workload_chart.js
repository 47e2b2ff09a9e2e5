// A bar chart of each teacher's workload and number of duties, drawn as SVG
// so that no chart library is needed. Two bars a teacher, each scaled to the
// largest value of its kind.

const SVG = 'http://www.w3.org/2000/svg';
const ROW = 18;
const NAME_WIDTH = 80;
const BAR_WIDTH = 300;

function svg(tag, attributes, text) {
  const node = document.createElementNS(SVG, tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (text !== undefined) node.textContent = text;
  return node;
}

export function workloadChart(stats) {
  const most = (key) => Math.max(1, ...stats.map((row) => Number(row[key]) || 0));
  const maxWorkload = most('workload');
  const maxTotal = most('total');
  const height = stats.length * ROW + 24;
  const chart = svg('svg', { class: 'chart', width: NAME_WIDTH + BAR_WIDTH + 60, height, role: 'img', 'aria-label': '교사별 피로도와 감독 횟수' });
  chart.append(
    svg('rect', { class: 'chart__workload', x: NAME_WIDTH, y: 4, width: 10, height: 8 }),
    svg('text', { x: NAME_WIDTH + 14, y: 12 }, '피로도'),
    svg('rect', { class: 'chart__total', x: NAME_WIDTH + 70, y: 4, width: 10, height: 8 }),
    svg('text', { x: NAME_WIDTH + 84, y: 12 }, '감독 횟수'),
  );
  stats.forEach((row, index) => {
    const y = 24 + index * ROW;
    const workload = Number(row.workload) || 0;
    const total = Number(row.total) || 0;
    const longest = Math.max(workload / maxWorkload, total / maxTotal) * BAR_WIDTH;
    chart.append(
      svg('text', { class: 'chart__name', x: NAME_WIDTH - 6, y: y + 11 }, String(row.name ?? '')),
      svg('rect', { class: 'chart__workload', x: NAME_WIDTH, y, width: (workload / maxWorkload) * BAR_WIDTH, height: 7 }),
      svg('rect', { class: 'chart__total', x: NAME_WIDTH, y: y + 8, width: (total / maxTotal) * BAR_WIDTH, height: 7 }),
      svg('text', { class: 'chart__value', x: NAME_WIDTH + longest + 4, y: y + 11 }, `${workload} / ${total}회`),
    );
  });
  return chart;
}
