// Measures the page in headless Chromium.
//   node tests/web/bench.js [N] [more query, such as hold=SPACE@1-3000]
//       ?frames=N&bench: the program's report, then the present's (its time and long tasks)
//   node tests/web/bench.js present [SECONDS]
//       the present at the sizes people use, through WebGL2 and the 2D way, at 60 frames a
//       second plain and melting: its time on the page's thread and the long tasks
'use strict';
const { serveSite, launchBrowser, openPage, waitFor } = require('./harness');

// Makes the page find no WebGL2, so that it shows the picture the 2D way.
function withoutWebgl() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
  };
}

const sizes = [
  { name: 'desktop 1366x768', viewport: { width: 1366, height: 768 } },
  { name: 'desktop 1920x1080', viewport: { width: 1920, height: 1080 } },
  { name: 'phone 390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: 'phone 844x390', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
];

async function presentTable(browser, url, seconds) {
  const frames = 60 * seconds;
  console.log('| size | present | run | presents | mean ms | worst ms | long tasks (longest ms) | frames a second |');
  console.log('|---|---|---|---|---|---|---|---|');
  for (const size of sizes) {
    for (const webgl of [true, false]) {
      for (const melting of [false, true]) {
        const { name, ...options } = size;
        const query = 'frames=' + frames + (melting ? '&hold=SPACE@1-' + frames : '');
        const page = await openPage(browser, url, query, { ...options, init: webgl ? () => window.localStorage.setItem('vortan-present', 'webgl') : withoutWebgl });
        try {
          await waitFor(page, () => window.vortan.frame >= 1, null, 600000);
          const start = await page.evaluate(() => performance.now());
          await waitFor(page, () => window.vortan.done, null, 600000);
          const [stats, end] = await page.evaluate(() => [window.vortan.present, performance.now()]);
          const rate = (frames - 1) / ((end - start) / 1000);
          console.log('| ' + name + ' | ' + stats.way + ' ' + stats.width + 'x' + stats.height + ' | ' + (melting ? 'melting' : 'plain') + ' | ' +
            stats.presents + ' | ' + stats.mean.toFixed(2) + ' | ' + stats.worst.toFixed(1) + ' | ' + stats.longTasks +
            (stats.longTasks > 0 ? ' (' + stats.longestTask.toFixed(0) + ')' : '') + ' | ' + rate.toFixed(1) + ' |');
        } finally {
          await page.close();
        }
      }
    }
  }
}

(async () => {
  const server = await serveSite();
  const browser = await launchBrowser();
  try {
    if (process.argv[2] === 'present') {
      await presentTable(browser, server.url, Number(process.argv[3] || 5));
      return;
    }
    const frames = process.argv[2] || '3000';
    const extra = process.argv[3] ? '&' + process.argv[3] : '';
    const page = await openPage(browser, server.url, 'frames=' + frames + '&bench' + extra);
    await waitFor(page, () => window.vortan.done, null, 600000);
    console.log(page.output.join('\n'));
    if (page.errors.length > 0) throw new Error('console errors: ' + page.errors.join('; '));
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
