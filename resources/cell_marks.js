// The cells of the result grid where the verification fails, with why:
// asked of the program whenever the document's validation changes, so that
// they are the program's judgement of the plan that was verified.

// show(cells): cells is teacher id → period id → the messages, {} for none.
export function watchCellMarks(store, call, show) {
  store.addEventListener('change', async ({ detail }) => {
    if (detail.doc.validation === detail.before.validation) return;
    const sent = detail.doc;
    const reply = await call('cell_problems', sent).catch(() => ({}));
    // A reply for a document that has changed since waits for the next one.
    if (store.doc === sent) show(reply.success ? reply.cells : {});
  });
}
