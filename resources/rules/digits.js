// Decimal digits of every script, as the program reads them: "３" and "٣"
// are 3 as much as "3" is. The value rule of the program's digit runs
// (src/excel/area_order.h, src/labels/labels.h).

const DIGIT = /^\p{Nd}$/u;

// Unicode places each script's digits in a run of ten from zero, and runs
// that touch (the mathematical digits) start at zero each time, so a
// digit's value is the count of digits just before it, modulo ten.
function digitValue(character) {
  const code = character.codePointAt(0);
  let before = 0;
  while (DIGIT.test(String.fromCodePoint(code - before - 1))) before += 1;
  return before % 10;
}

// The value of a run of decimal digits, as a BigInt so that no run is too long.
export function digitsValue(run) {
  let value = 0n;
  for (const character of run) value = value * 10n + BigInt(digitValue(character));
  return value;
}
