// The bridge operations behind the toolbar and the teachers view: one call,
// the store updated from its reply, and the outcome as a status in Korean
// ({ text, tone }, tone "ok", "error" or "info"). A toolbar action (app.js)
// may use several.

import { call } from './bridge.js';
import { countLabels, isMap, listOf, localDateText, mapOf } from './document_model.js';
import { seatPlan } from './rules/seat_plan.js';

// The statuses, by tone.
export const ok = (text) => ({ text, tone: 'ok' });
export const info = (text) => ({ text, tone: 'info' });
export const failed = (text) => ({ text, tone: 'error' });

// "시험감독배정_2025-07-01.json" with today's local date.
const proposedFileName = (today = new Date()) => `시험감독배정_${localDateText(today)}.json`;

const baseName = (path) => path.split(/[\\/]/).pop();

// "저장을", "열기를": the object particle that the word's last syllable takes.
function asObject(word) {
  const last = word.charCodeAt(word.length - 1) - 0xac00;
  return `${word}${last >= 0 && last < 11172 && last % 28 !== 0 ? '을' : '를'}`;
}

// `status` followed by what the reply adds for the user to note, if anything.
const noting = (status, note) => (note ? info(`${status.text} ${note}`) : status);

// The status of a reply that did not succeed: the action `what` cancelled,
// or failed with the reply's error.
export function unsuccessful(reply, what) {
  return reply.canceled ? info(`${asObject(what)} 취소했습니다.`) : failed(`${what} 실패: ${reply.error}`);
}

// The status of a reply of the file operations: cancelled, failed, or done,
// with what the program noted about the written file (a split hard link).
export function outcome(reply, what, done) {
  if (!reply.success) return unsuccessful(reply, what);
  return noting(ok(done(reply)), reply.notice);
}

// The status of a reply of run_algorithm (or of one with its keys).
export function describeRun(reply) {
  if (reply.success) {
    const verdict = mapOf(reply.validation, 'verify').all_pass ? '모든 검사 통과' : '검증에서 위반 사항이 있습니다';
    return ok(`자동 배정을 마쳤습니다: ${countLabels(mapOf(reply, 'assignments'))}건 배정, ${verdict}.`);
  }
  if (reply.error_type === 'CAPACITY') {
    const { required, available } = mapOf(reply, 'validation');
    return failed(`감독 가능 인원이 부족해 배정하지 않았습니다 (필요 ${required}자리, 가능 ${available}자리).`);
  }
  return failed(`자동 배정 실패: ${reply.error}`);
}

// Saves to the document's own file, which the program keeps; with `as`, or
// when there is none yet, to the file chosen in the save dialog.
export async function saveDocument(store, { as = false } = {}) {
  const name = store.fileName.endsWith('.json') ? store.fileName : proposedFileName();
  const reply = await call(as ? 'save_document_as' : 'save_document', store.doc, name);
  if (reply.success) store.markSaved(baseName(reply.path));
  return outcome(reply, '저장', ({ path }) => `문서를 저장했습니다: ${path}`);
}

// Opens a document file; the program refuses a file that holds no project
// document, keeping the current one.
export async function openDocument(store) {
  const reply = await call('open_document');
  if (reply.success) store.load(reply.data, baseName(reply.path));
  return noting(outcome(reply, '열기', () => '문서를 불러왔습니다.'), reply.warning);
}

// The file name of the document the program started with: that of the file
// it was last opened from or saved to, '' when it is none.
export async function startingFileName() {
  return baseName(await call('document_path'));
}

// A new document has no file of its own until it is saved.
export const forgetDocumentFile = () => call('forget_document_path');

// What the document lacks for an assignment run, or '' when it has seats
// and teachers to assign.
export function missingForRun(doc) {
  if (listOf(doc, 'periods').length === 0) return '시험 교시가 없어 배정할 자리가 없습니다. 설정 탭에서 시험일과 교시를 추가하세요.';
  if (seatPlan(doc).required === 0) return '배정할 감독 자리가 없습니다. 설정 탭에서 학년별 학급 수와 교시별 과목을 정하세요.';
  if (listOf(doc, 'teachers').length === 0) return '교사가 없어 배정할 수 없습니다. 교사 탭에서 교사를 추가하거나 명단을 가져오세요.';
  return '';
}

// Runs the automatic assignment; a document with nothing to assign is not
// run, and the outcome says what is missing.
export async function runAssignment(store) {
  const missing = missingForRun(store.doc);
  if (missing) return failed(`자동 배정을 하지 않았습니다: ${missing}`);
  const reply = await call('run_algorithm', store.doc);
  if (reply.success) store.update({ assignments: reply.assignments, validation: reply.validation }, 'run');
  else if (isMap(reply.validation)) store.update({ validation: reply.validation }, 'validation');
  return describeRun(reply);
}

// Rebuilds the statistics and the verification of the document; a reply
// for a document that has changed meanwhile is dropped (null).
export async function revalidate(store) {
  const sent = store.doc;
  const reply = await call('revalidate', sent);
  if (!reply.success) return failed(`검증 실패: ${reply.error}`);
  if (store.doc !== sent) return null;
  store.update({ validation: reply.validation }, 'validation');
  return mapOf(reply.validation, 'verify').all_pass ? ok('다시 검증했습니다: 모든 검사 통과.') : failed('다시 검증했습니다: 위반 사항이 있습니다.');
}

// What the changes [{ teacherId, periodId, label }] of the document's plan
// break, one reason a line; [] when nothing.
export async function reasonsAgainst(doc, changes) {
  const sent = changes.map(({ teacherId, periodId, label }) => ({ teacher_id: teacherId, period_id: periodId, label }));
  const reply = await call('check_manual_change', doc, sent);
  return reply.valid ? [] : String(reply.reason ?? '').split('\n');
}

export async function exportWorkbook(store) {
  const reply = await call('export_excel', store.doc, '시험감독배정_최종결과.xlsx');
  return outcome(reply, '엑셀 내보내기', ({ path }) => `결과 엑셀을 저장했습니다: ${path}`);
}

export async function saveTemplate() {
  const reply = await call('download_template');
  return outcome(reply, '명단 양식 저장', ({ path }) => `명단 양식을 저장했습니다: ${path}`);
}

// Reads a roster workbook: { status, records }, records the rows read or
// null when nothing was read.
export async function readRoster() {
  const reply = await call('upload_excel');
  const records = reply.success ? listOf(reply, 'teachers').filter(isMap) : null;
  return { records, status: outcome(reply, '명단 가져오기', () => `명단에서 ${records.length}명을 읽었습니다.`) };
}
