// Measures the page: ?frames=N&bench in headless Chromium, printing the program's report.
//   node tests/web/bench.js [N] [more query, such as hold=SPACE@1-3000]
'use strict';
const { serveSite, launchBrowser, openPage, waitFor } = require('./harness');

(async () => {
  const frames = process.argv[2] || '3000';
  const extra = process.argv[3] ? '&' + process.argv[3] : '';
  const server = await serveSite();
  const browser = await launchBrowser();
  try {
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
