// The page behind `gamdok --print-pdf`: draws the printout named after the
// "#" of its address from the program's current document, then tells the
// program through its title: "ready" once drawn, "failed:" and the reason
// otherwise. The program then prints the page.

import { call } from '../bridge.js';
import { $ } from '../dom.js';
import { drawPrintView } from './print_views.js';

try {
  drawPrintView($('#print-sheet'), location.hash.slice(1), await call('get_initial_data'));
  // The fonts must be in before the program lays the pages out.
  await document.fonts.ready;
  document.title = 'ready';
} catch (error) {
  document.title = `failed:${error.message}`;
}
