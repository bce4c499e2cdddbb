// SPDX-License-Identifier: MIT
#include "numeric/failure.h"

#include <gtest/gtest.h>

#include <set>

namespace hg {
namespace {

// Each case runs the template and its arguments through withArguments. %N takes the Nth argument,
// counting from one; %% gives a single %; a % with no digit after it stays as it is; a mark with
// no matching argument gives nothing. Text put in from an argument is not scanned again.
TEST(Failure, ArgumentsTakeTheirPlacesInOnePass) {
  struct Case {
    std::string_view text;
    std::vector<std::string> arguments;
    std::string expected;
  };
  const Case cases[] = {
      {"%1 and %2", {"a", "b"}, "a and b"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"%1", {"%2"}, "%2"},  // an argument's own marks stay as they are
      {"at 100 %: %1", {"x"}, "at 100 %: x"},
      {"100%% of %1", {"x"}, "100% of x"},
      {"%3 missing", {"a"}, " missing"},
      {"ends with %", {}, "ends with %"},
  };
  for (const Case& c : cases) EXPECT_EQ(withArguments(c.text, c.arguments), c.expected) << c.text;
}

// Quoted puts text through the entry fields' rule. The test asks only that the escape byte and the
// trailing three-byte sequence are gone, and that a 10000-character text comes out shorter than
// 200 bytes.
TEST(Failure, QuotedTextsGoThroughTheEntryFieldsRule) {
  const Quoted hostile("1\x1b[2J\xe2\x80\xae");
  EXPECT_EQ(hostile.text().find('\x1b'), std::string::npos);
  EXPECT_EQ(hostile.text().find("\xe2\x80\xae"), std::string::npos);
  const Quoted longName(std::string(10000, 'M'));
  EXPECT_LT(longName.text().size(), 200u);
}

// The outer failure's english() is its own wording only; the reason given to it adds nothing to
// that text. outcomeOf turns a thrown FailureError into a failed Outcome that keeps the same code.
TEST(Failure, ReasonsAreWordedInTheSameLanguage) {
  const Failure reason(FailureCode::SheetNameEmpty);
  const Failure outer(FailureCode::SheetNameNotUtf8, {reason});
  EXPECT_EQ(outer.english(), "the name is not UTF-8 text");
  const Outcome<int> failed = Failure(FailureCode::SheetNameEmpty);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.failure().english(), "no sheet is named");
  const Outcome<int> done = 3;
  EXPECT_EQ(done.value(), 3);
  const auto caught = outcomeOf([]() -> int { throw FailureError(Failure(FailureCode::SheetNameEmpty)); });
  EXPECT_EQ(caught.failure().code(), FailureCode::SheetNameEmpty);
}

// A library's message (PROJ's reason, a parser's) keeps its length up to
// 1000 characters, every character through the rule.
TEST(Failure, ALibrarysMessageIsShownWholeUpToAThousandCharacters) {
  // The two characters the rule rejects each become U+FFFD, and everything else passes unchanged.
  // The 1500-character message keeps its first 1000 characters plus an ellipsis.
  EXPECT_EQ(Quoted::message("PROJ: a\x1b[2J\u202Eb").text(), "PROJ: a\uFFFD[2J\uFFFDb");
  EXPECT_EQ(Quoted::message(std::string(60, 'n')).text(), std::string(60, 'n'));
  EXPECT_EQ(Quoted::message(std::string(1500, 'w')).text(), std::string(1000, 'w') + "\u2026");
}

// A duplicate name fails the insert, so no two codes may share a name. Each code must also have a
// non-empty English template.
TEST(Failure, TheCatalogueNamesEachCodeOnceWithWords) {
  std::set<std::string_view> names, texts;
  for (FailureCode code : allFailureCodes()) {
    EXPECT_TRUE(names.insert(failureName(code)).second) << failureName(code);
    EXPECT_FALSE(englishTemplate(code).empty()) << failureName(code);
  }
}

}  // namespace
}  // namespace hg
