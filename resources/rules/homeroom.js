// A homeroom as the program stores it: "1학년 3반", "1 - 3" and "1/3" give
// "1-3", the digits copied as typed; a text without such a place stays as it
// is. A copy of the roster import's normalize_homeroom (src/excel/roster.cpp),
// so that a homeroom typed by hand is read as one imported; both are tested
// against tests/homeroom_cases.json.

const HOMEROOM = /(\p{Nd}+)\s*(?:[-/]|학|년)+\s*(\p{Nd}+)/u;

export function normalizeHomeroom(text) {
  const found = HOMEROOM.exec(text);
  return found ? `${found[1]}-${found[2]}` : text;
}
