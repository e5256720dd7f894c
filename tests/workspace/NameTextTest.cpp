// Names are checked where they enter: the characters that reorder or hide text, and empty household
// and neighborhood names, are refused with a reason, and the stored name stays.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "WorkspaceFixture.h"
#include "presentation/PageRules.h"
#include "workspace/Edits.h"

namespace vandrel::test {
namespace {

struct NameCase {
  const char* what;
  std::string text;
  const char* refusal;  // part of the reason; nullptr: accepted
};

const NameCase kNameCases[] = {
    {"plain", "Ann", nullptr},
    {"accented and other scripts", "Zo\u00eb \u0645\u0631\u064a\u0645 \u6731", nullptr},
    {"zero-width non-joiner", "Mi\u200Cchael", nullptr},
    {"zero-width joiner", "\u0915\u094D\u200D\u0937", nullptr},
    {"right-to-left override", "Ann\u202Egnp.exe", "bidirectional control character (U+202E)"},
    {"left-to-right embedding", "\u202AAnn", "bidirectional control character (U+202A)"},
    {"first strong isolate", "Ann\u2068", "bidirectional control character (U+2068)"},
    {"pop directional isolate", "Ann\u2069", "bidirectional control character (U+2069)"},
    {"right-to-left mark", "Ann\u200F", "bidirectional control character (U+200F)"},
    {"left-to-right mark", "\u200EAnn", "bidirectional control character (U+200E)"},
    {"arabic letter mark", "Ann\u061C", "bidirectional control character (U+061C)"},
    {"line separator", "Ann\u2028Lee", "line or paragraph separator (U+2028)"},
    {"paragraph separator", "Ann\u2029", "line or paragraph separator (U+2029)"},
    {"byte-order mark", "\uFEFFAnn", "byte-order mark (U+FEFF)"},
    {"noncharacter FDD0", "Ann\uFDD0", "noncharacter (U+FDD0)"},
    {"noncharacter FFFE", "Ann\xEF\xBF\xBE", "noncharacter (U+FFFE)"},
    {"noncharacter of plane 1", "Ann\xF0\x9F\xBF\xBF", "noncharacter (U+1FFFF)"},
    {"escape", "Ann\x1b[31m", "control character"},
    {"delete", "Ann\x7f", "control character"},
    {"C1 control", "Ann\xC2\x85", "control character"},
    {"line feed", "Ann\nLee", "single line"},
    {"not UTF-8", "Ann\xFF", "not valid UTF-8"},
    {"31 characters", std::string(31, 'a'), "longer than 30"},
};

TEST(NameTextTest, NamesRefuseWhatReordersOrHidesTextAndKeepTheJoiners) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.what);
    const Status s = CheckName(c.text, "The first name");
    EXPECT_EQ(s.ok(), c.refusal == nullptr) << s.message();
    if (c.refusal) {
      EXPECT_NE(s.message().find(c.refusal), std::string::npos) << s.message();
      EXPECT_EQ(s.message().rfind("The first name", 0), 0u) << s.message();
    }
  }
  // A biography may still hold line breaks.
  EXPECT_TRUE(CheckTypedText("Line one\r\nLine two", TextKind::MultiLine, kDescriptionLimit, "The biography").ok());
}

struct FitCase {
  const char* what;
  std::string typed;
  std::size_t limit;
  std::string shown;   // what the box keeps
  std::string stored;  // what the record gets
  bool cut;
};

const FitCase kFitCases[] = {
    {"fits", "ab\ncd", 6, "ab\ncd", "ab\r\ncd", false},
    {"a line break counts two", "ab\ncd", 5, "ab\nc", "ab\r\nc", true},
    {"a line break is never split", "abcd\nef", 5, "abcd", "abcd", true},
    {"a stored line break counts the same", "ab\r\ncd", 5, "ab\nc", "ab\r\nc", true},
    {"one character per code point", "\u00e9\u20ac\U0001F600x", 3, "\u00e9\u20ac\U0001F600", "\u00e9\u20ac\U0001F600", true},
    {"empty", "", 5, "", "", false},
};

TEST(NameTextTest, DescriptionsAreCutAtTheLimitAsStored) {
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(c.what);
    const DescriptionText fitted = FitDescription(c.typed, c.limit);
    EXPECT_EQ(fitted.Shown, c.shown);
    EXPECT_EQ(fitted.Stored, c.stored);
    EXPECT_EQ(fitted.Cut, c.cut);
  }
  // Whatever the boxes keep of a long text with line breaks, each of the three descriptions takes.
  EditorFixture f(TypicalNeighborhood());
  Editor& editor = f.editor();
  std::string typed;
  for (int line = 0; line < 60; ++line) typed += "Twenty characters!\n";
  const DescriptionText fitted = FitDescription(typed);
  ASSERT_TRUE(fitted.Cut);
  EXPECT_EQ(CharacterCount(fitted.Stored), kDescriptionLimit);
  EXPECT_TRUE(editor.SetCharacterText(f.Key("Ann"), CharacterText::Biography, fitted.Stored).ok());
  EXPECT_TRUE(editor.SetHouseholdDescription(1, fitted.Stored).ok());
  EXPECT_TRUE(editor.SetNeighborhoodDescription(fitted.Stored).ok());
}

TEST(NameTextTest, EveryNameTheEditorTakesIsCheckedAndARefusalKeepsTheOldName) {
  EditorFixture f(TypicalNeighborhood());
  Editor& editor = f.editor();
  const CharacterKey ann = f.Key("Ann");
  const std::string bidi = "Ann\u202Eeel";
  const Neighborhood& open = *editor.Current();
  const std::string oldNeighborhood = open.Name;
  const std::string oldHousehold = editor.Model().HouseholdWithInstance(1)->Name;

  EXPECT_FALSE(editor.SetCharacterText(ann, CharacterText::FirstName, bidi).ok());
  EXPECT_FALSE(editor.SetCharacterText(ann, CharacterText::LastName, "Lee\u2066").ok());
  const std::pair<std::string, std::string> assignment{"LastName", "\uFEFFLee"};
  EXPECT_FALSE(editor.SetFromText(ann, {&assignment, 1}).ok());
  EXPECT_FALSE(editor.SetHouseholdName(1, bidi).ok());
  EXPECT_FALSE(editor.SetNeighborhoodName(bidi).ok());
  // Household and neighborhood names cannot be emptied (blanks count as empty).
  const Status emptyHousehold = editor.SetHouseholdName(1, "");
  EXPECT_NE(emptyHousehold.message().find("cannot be empty"), std::string::npos) << emptyHousehold.message();
  const Status blankNeighborhood = editor.SetNeighborhoodName("   ");
  EXPECT_NE(blankNeighborhood.message().find("cannot be empty"), std::string::npos) << blankNeighborhood.message();

  EXPECT_EQ(f.Named("Ann").LastName, "Lee");
  EXPECT_EQ(editor.Model().HouseholdWithInstance(1)->Name, oldHousehold);
  EXPECT_EQ(editor.Current()->Name, oldNeighborhood);
  EXPECT_FALSE(editor.HasUnsavedChanges());

  // The joiners stay allowed where names are set.
  EXPECT_TRUE(editor.SetHouseholdName(1, "\u0915\u094D\u200D\u0937 Family").ok());
  EXPECT_TRUE(editor.SetNeighborhoodName("Mi\u200Cchael's Town").ok());
  EXPECT_TRUE(editor.SetCharacterText(ann, CharacterText::LastName, "").ok());  // a last name may be empty
}

}  // namespace
}  // namespace vandrel::test
