// A school-sized project document for the browser tests: 150 teachers, 3
// grades of 15 classes, 20 periods over 5 days. The roster is permissive
// enough that an assignment run on it succeeds.
export function schoolDocument() {
  const grades = [1, 2, 3];
  const perGrade = (value) => Object.fromEntries(grades.map((g) => [g, value]));
  const subjects = ['국어', '수학', '영어', '과학', '사회', '한국사'];
  const periods = [];
  for (let day = 1; day <= 5; day++) {
    for (let n = 1; n <= 4; n++) periods.push({ id: `p${day}${n}`, date: `2025-07-0${day}`, name: `${n}교시` });
  }
  const classSubjects = Object.fromEntries(
    periods.map((p, i) => [p.id, perGrade(i % 7 === 6 ? '수업' : subjects[i % subjects.length])]),
  );
  const teachers = Array.from({ length: 150 }, (_, i) => ({
    id: `t${i}`,
    name: `교사${String(i + 1).padStart(3, '0')}`,
    subject: subjects[i % subjects.length],
    homeroom: i < 45 ? `${Math.floor(i / 15) + 1}-${(i % 15) + 1}` : '',
    notes: '',
    isMain: true,
    isSub: true,
    isHallway: true,
    isSeparated: i % 3 !== 0,
    isSpecial: i % 3 !== 1,
    ...(i % 10 === 0 ? { absences: { p11: { type: 'ALL' } } } : {}),
  }));
  return {
    config: {
      grades,
      classes: perGrade(15),
      special: perGrade(1),
      separated: perGrade(1),
      hallways: perGrade(2),
      subjects,
      examDates: [],
      rules: {},
      invigCounts: {},
    },
    teachers,
    periods,
    classSubjects,
    assignments: {},
    validation: {},
  };
}
