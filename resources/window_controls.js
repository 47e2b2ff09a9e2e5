// The title bar's window controls: minimise, maximise/restore (also by a
// double click), close after mayClose() agrees, and moving the window by
// dragging the bar.

import { WindowDrag } from './window_drag.js';

// call: the bridge's call(name, ...args); report(error) shows a failure.
export function wireWindowControls(titleBar, call, { mayClose, report }) {
  const drag = new WindowDrag(call);
  // Whether this page last maximised the window; a maximised window is not
  // dragged.
  let maximized = false;

  const toggleMaximize = () =>
    call('toggle_maximize').then(() => {
      maximized = !maximized;
      titleBar.showMaximized(maximized);
    }, report);
  const windowActions = {
    minimize: () => call('minimize_window').catch(report),
    maximize: toggleMaximize,
    close: async () => {
      if (await mayClose()) await call('close_window').catch(report);
    },
  };

  titleBar.bindWindowButton((action) => windowActions[action]());
  titleBar.bindDoubleClick(toggleMaximize);
  titleBar.bindDrag(
    () => {
      if (!maximized) drag.start().catch(report);
    },
    (dx, dy) => {
      if (!maximized) drag.moveBy(dx, dy).catch(report);
    },
  );
}
