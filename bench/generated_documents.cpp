/*
 * Builds a project document from a Size by arithmetic on the grade, period and teacher numbers
 * alone, so equal sizes give equal documents and timings stay comparable. The ids made by numbered
 * tie periods, class subjects and absences together.
 */
#include "bench/generated_documents.h"

#include <string>

namespace gamdok::bench {

namespace {

const char* const SUBJECTS[] = {"국어",     "수학",   "영어", "한국사", "통합사회",
                                "통합과학", "물리학", "화학", "정보",   "한문"};
constexpr int SUBJECT_COUNT = sizeof SUBJECTS / sizeof *SUBJECTS;

std::string text(int n) { return std::to_string(n); }

}  // namespace

// Appending spares GCC 12 a false -Wrestrict.
std::string numbered(std::string prefix, int n) { return prefix.append(text(n)); }

json make_document(const Size& size) {
  json document = EMPTY_DATA;
  json& config = document["config"];
  for (int grade = 1; grade <= 3; ++grade) {
    const std::string g = text(grade);
    config["grades"].push_back(grade);
    config["classes"][g] = size.classes;
    config["special"][g] = 1;
    config["separated"][g] = grade == 2 ? 1 : 0;
    config["hallways"][g] = 2;
    config["invigCounts"][g] = {{"class", 2}, {"special", 1}, {"separated", 1}};
  }
  config["rules"] = {{"maxConsecutive", size.max_consecutive}};

  for (int p = 0; p < size.periods; ++p) {
    const std::string id = numbered("p", p);
    // Period 5 falls on day 10 + 5 / 4 = 11 and is the second of that day.
    document["periods"].push_back(
        {{"id", id}, {"date", numbered("2025-07-", 10 + p / 4)}, {"name", text(p % 4 + 1) + "교시"}});
    for (int grade = 1; grade <= 3; ++grade) {
      // Period 4 is the first with classes for grade 3, since 4 % 5 is 4. Otherwise the grade
      // shifts the subject, so the three grades sit different exams in one period.
      const bool classes = grade == 3 && p % 5 == 4;
      document["classSubjects"][id][text(grade)] = classes ? "수업" : SUBJECTS[(p + grade) % SUBJECT_COUNT];
    }
  }

  for (int t = 0; t < size.teachers; ++t) {
    const bool special = t % size.special_every == 0;
    json teacher = {{"id", numbered("t", t)},
                    {"name", numbered("교사", t)},
                    {"subject", SUBJECTS[t % SUBJECT_COUNT]},
                    {"isMain", true},
                    {"isSub", true},
                    {"isHallway", true},
                    {"isSeparated", special},
                    {"isSpecial", special}};
    // With 15 classes, teacher 16 gets 16 / 15 + 1 and 16 % 15 + 1, homeroom 2-2; from teacher 45
    // on the key stays absent.
    if (t < 3 * size.classes) teacher["homeroom"] = numbered(text(t / size.classes + 1) + "-", t % size.classes + 1);
    if (t % 10 == 9) teacher["absences"]["p0"] = {{"type", "ALL"}};
    if (size.max_periods > 0) teacher["maxPeriods"] = size.max_periods;
    document["teachers"].push_back(std::move(teacher));
  }
  return document;
}

}  // namespace gamdok::bench
