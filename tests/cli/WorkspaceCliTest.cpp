/*
 * Runs the tool's neighborhood commands (set, household, neighborhood, delete, show, check)
 * against a generated user-data folder. Each test starts from the folder SetUp writes, and Run
 * points the tool at it. A change made by one run reaches the next only through the files on disk,
 * so a later show proves that it was saved. Tests of refused or read-only commands compare file
 * bytes before and after.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WorkspaceFixture.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

class WorkspaceCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plan is kept because its character file names are needed later to find the files on
    // disk.
    plan_ = TypicalNeighborhood();
    package_ = WriteNeighborhood(dir_.path() / "Neighborhoods", plan_);
  }
  CliResult Run(std::vector<std::string> args) {
    // The folder option goes in front of the command name, so tests pass only the command and its
    // own arguments.
    args.insert(args.begin(), {"--user-data", dir_.path().string()});
    return RunCli(args);
  }
  TempDir dir_;
  NeighborhoodPlan plan_;
  fs::path package_;
};

TEST_F(WorkspaceCliTest, SetChangesOneFieldAndShowReportsIt) {
  CliResult set = Run({"set", "N001", "Ann Lee", "SkillBody=750", "Nice=10"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  // Changing a character reports two written files, the neighborhood's package and the character's
  // own.
  EXPECT_NE(set.out.find("wrote " + package_.string()), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("N001_User00003.package"), std::string::npos) << set.out;
  CliResult show = Run({"show", "N001", "--json"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("\"SkillBody\":750"), std::string::npos);
  EXPECT_NE(show.out.find("\"Nice\":10"), std::string::npos);
  // A field that was not part of the request must still read as before.
  EXPECT_NE(show.out.find("\"Household\":\"Lee Family\""), std::string::npos);
  // By file name too.
  ASSERT_EQ(Run({"set", "N001", "N001_User00004", "FirstName=Robert"}).exitCode, 0);
  CliResult text = Run({"show", "N001"});
  ASSERT_EQ(text.exitCode, 0);
  // Only the first name was set, so the old last name Stone must still follow it.
  EXPECT_NE(text.out.find("Robert Stone : N001_User00004"), std::string::npos) << text.out;
}

TEST_F(WorkspaceCliTest, HouseholdAndNeighborhoodCommands) {
  // The household is looked up by its old name and renamed in the same request, so both values
  // must land on the same household.
  ASSERT_EQ(Run({"household", "N001", "Lee Family", "cash=123", "name=The Lees"}).exitCode, 0);
  ASSERT_EQ(Run({"neighborhood", "N001", "name=Hilltop", "description=Windy"}).exitCode, 0);
  CliResult show = Run({"show", "N001", "--json"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  // Households and the neighborhood both print a Name key, so the checks go by the value and not
  // by the key alone.
  EXPECT_NE(show.out.find("\"Name\":\"The Lees\""), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("\"Cash\":123"), std::string::npos);
  EXPECT_NE(show.out.find("\"Name\":\"Hilltop\""), std::string::npos);
  EXPECT_NE(show.out.find("\"Description\":\"Windy\""), std::string::npos);
}

TEST_F(WorkspaceCliTest, DeleteRemovesTheCharacterAndShowNamesWhoIsLeft) {
  CliResult before = Run({"show", "N001"});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  // Relationships and ties by name, with the ids after them.
  EXPECT_NE(before.out.find("Ann Lee \u2192 Bob Stone: short 50, long 80"), std::string::npos) << before.out;
  EXPECT_NE(before.out.find("Cid Marsh: First Parent Ann Lee"), std::string::npos) << before.out;

  CliResult deleted = Run({"delete", "N001", "Bob Stone"});
  ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
  // The counts cover every place that refers to the character, not just his own file.
  EXPECT_NE(deleted.out.find("2 relationship record(s), 2 family tie(s), 1 household membership(s)"), std::string::npos)
      << deleted.out;
  EXPECT_NE(deleted.out.find("backed up N001 to "), std::string::npos) << deleted.out;
  EXPECT_FALSE(fs::exists(package_.parent_path() / "Characters" / "N001_User00004.package"));
  CliResult after = Run({"show", "N001"});
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(after.out.find("Bob Stone"), std::string::npos) << after.out;
  // show prints "no character" in place of an id that belongs to nobody, as the check test below
  // expects for id 9. Its absence here means no reference to the deleted character was left
  // behind.
  EXPECT_EQ(after.out.find("no character"), std::string::npos) << after.out;
  // The relationship that does not involve Bob Stone has to survive the delete.
  EXPECT_NE(after.out.find("Relationships (1)"), std::string::npos) << after.out;
  // Gone is gone: a second delete finds nobody.
  CliResult again = Run({"delete", "N001", "Bob Stone"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("no character 'Bob Stone'"), std::string::npos) << again.err;
}

TEST_F(WorkspaceCliTest, CheckExitsOneWithFindingsAndWritesNothing) {
  CliResult healthy = Run({"check", "N001"});
  EXPECT_EQ(healthy.exitCode, 0) << healthy.out << healthy.err;
  EXPECT_NE(healthy.out.find("N001: 3 character files"), std::string::npos) << healthy.out;
  EXPECT_NE(healthy.out.find("No problems found."), std::string::npos) << healthy.out;

  NeighborhoodPlan plan = TypicalNeighborhood();
  // Adds a record from character 3, Ann Lee, to id 9, which no character has, with 1 for both the
  // short and the long value.
  plan.relationships.push_back({3, 9, 1, 1, 0, 0});
  // Written over the folder from SetUp, so the next run sees the same neighborhood with one fault
  // added.
  package_ = WriteNeighborhood(dir_.path() / "Neighborhoods", plan);
  // Taken after the rewrite, so the comparison at the end covers both check runs and the show
  // between them.
  const Bytes before = ReadFileOrDie(package_);
  CliResult text = Run({"check", "N001"});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_NE(text.out.find("Ann Lee (N001_User00003.package) has a relationship record with 9, who does not exist."),
            std::string::npos) << text.out;
  // show names who it can and keeps the id of nobody as an id.
  CliResult shown = Run({"show", "N001"});
  EXPECT_NE(shown.out.find("Ann Lee \u2192 [9: no character]: short 1, long 1  (3 \u2192 9)"), std::string::npos)
      << shown.out;
  CliResult json = Run({"check", "N001", "--json"});
  // Findings set the exit code in JSON mode as well, so a script need not parse the output to
  // learn of them.
  EXPECT_EQ(json.exitCode, 1);
  EXPECT_NE(json.out.find("\"Healthy\":false"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"Kind\":\"dangling-relationship\""), std::string::npos) << json.out;
  // The dangling id does not count as a character: the number of files stays at 3.
  EXPECT_NE(json.out.find("\"CharacterFiles\":3"), std::string::npos) << json.out;
  EXPECT_EQ(ReadFileOrDie(package_), before);
}

// Refused requests: a clear message, exit status 1, and no file touched.
TEST_F(WorkspaceCliTest, RefusedRequestsWriteNothing) {
  // Each case fails for a different reason: an unknown name, an unknown field, a value out of
  // range, or a field that cannot be set. SkillBody=1 with Zodiac=13 mixes a good and a bad value,
  // and the good one must not be saved alone. The cash value 99999999999 is beyond any 32-bit
  // number, and the name of 31 characters is one over its limit of 30.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"set", "N009", "Ann Lee", "SkillBody=1"}, "no neighborhood 'N009'"},
      {{"set", "N001", "Zed Zero", "SkillBody=1"}, "no character 'Zed Zero'"},
      {{"set", "N001", "Ann Lee", "Wisdom=1"}, "unknown field 'Wisdom'"},
      {{"set", "N001", "Ann Lee", "SkillBody=1001"}, "not a valid value for SkillBody"},
      {{"set", "N001", "Ann Lee", "SkillBody=1", "Zodiac=13"}, "not a valid value for Zodiac"},
      {{"set", "N001", "Ann Lee", "CareerId=12345"}, "not a valid value for CareerId"},
      {{"set", "N001", "Cid Marsh", "Talent=204"}, "not stored in version 32"},
      {{"set", "N001", "Ann Lee", "Species=1"}, "never written back"},
      {{"set", "N001", "Ann Lee", "LotJobValue1=1"}, "written only by a change of CareerId"},
      {{"household", "N001", "Nobody", "cash=1"}, "no household 'Nobody'"},
      {{"household", "N001", "Lee Family", "cash=99999999999"}, "not a valid value for cash"},
      // Household 2 has no string table: there is nowhere to store a name.
      {{"household", "N001", "42", "name=Lot Forty-Two"}, "has no string table"},
      {{"neighborhood", "N001", "name=" + std::string(31, 'x')}, "longer than 30"},
  };
  const Bytes before = ReadFileOrDie(package_);
  std::vector<Bytes> characters;
  // Stored in plan order, so index i here matches plan_.characters[i] in the loop at the end.
  for (const auto& c : plan_.characters) characters.push_back(ReadFileOrDie(package_.parent_path() / "Characters" / c.fileName));
  for (const auto& c : cases) {
    // The cases have no names of their own, so the command and its last argument label a failure.
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    CliResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A refusal prints nothing on standard output, so no "wrote" line can suggest that a file
    // changed.
    EXPECT_EQ(r.out, "");
  }
  // Compared once after all cases, since a write by any of them would still show.
  EXPECT_EQ(ReadFileOrDie(package_), before);
  for (std::size_t i = 0; i < characters.size(); ++i)
    EXPECT_EQ(ReadFileOrDie(package_.parent_path() / "Characters" / plan_.characters[i].fileName), characters[i]);
  // Leaving out the character and the fields is a usage error with exit code 2, unlike the
  // well-formed but refused requests above.
  EXPECT_EQ(Run({"set", "N001"}).exitCode, 2);
}

}  // namespace
}  // namespace vandrel::test
