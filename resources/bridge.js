// The one way from the pages to the program. call(name, ...args) runs the
// bridge operation `name` and returns a Promise of its JSON reply; an error
// that leaves the operation rejects the Promise with the error's text.
//
// Arguments and replies cross the web channel as JSON text, so that the
// program reads them with its own document code and keeps the keys' order.

const pending = new Map();
let nextId = 1;
const host = connect();

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src}을(를) 불러오지 못했습니다.`));
    document.head.append(script);
  });
}

async function connect() {
  // The channel's page-side script is a classic script that defines the
  // global QWebChannel; the program serves it beside the pages.
  await loadScript('qwebchannel.js');
  return new Promise((resolve) => {
    new QWebChannel(qt.webChannelTransport, (channel) => {
      const gamdokHost = channel.objects.gamdokHost;
      gamdokHost.replied.connect(settle);
      resolve(gamdokHost);
    });
  });
}

function settle(id, ok, payload) {
  const request = pending.get(id);
  if (!request) return;
  pending.delete(id);
  if (ok) {
    request.resolve(JSON.parse(payload));
  } else {
    request.reject(new Error(payload));
  }
}

export async function call(name, ...args) {
  const gamdokHost = await host;
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject });
    gamdokHost.call(id, name, JSON.stringify(args));
  });
}
