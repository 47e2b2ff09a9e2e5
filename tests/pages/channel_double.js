// Served to the pages in place of the program's qwebchannel.js: a
// QWebChannel whose gamdokHost hands every call to the test (the exposed
// function gamdokForward), which passes it to `gamdok-cli bridge` and gives
// back { ok, payload } as the program's bridge would emit it.

window.qt = { webChannelTransport: {} };

window.QWebChannel = class {
  constructor(transport, ready) {
    const listeners = [];
    const gamdokHost = {
      replied: { connect: (listener) => listeners.push(listener) },
      call(id, name, argsJson) {
        window.gamdokForward(name, argsJson).then(({ ok, payload }) => {
          for (const listener of listeners) listener(id, ok, payload);
        });
      },
    };
    setTimeout(() => ready({ objects: { gamdokHost } }), 0);
  }
};
