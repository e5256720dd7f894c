// What the command line prints of names read from disk, and the names it takes.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "platform/FileIo.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

// The folder option goes in front, so each test passes just the command and its own arguments.
CliResult RunOn(const fs::path& userData, std::vector<std::string> args) {
  args.insert(args.begin(), {"--user-data", userData.string()});
  return RunCli(args);
}

// Tells whether text still holds something a terminal would act on: a control byte other than line
// feed and tab, DEL, or the right-to-left override. The bytes are taken as unsigned because UTF-8
// bytes from 0x80 up could be negative as plain char and would then count as below 0x20.
bool HasRawControl(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return true;
  // U+202E takes several bytes in UTF-8, none of them below 0x20, so the loop above cannot see it.
  return text.find("\u202E") != std::string::npos;
}

TEST(CliTextTest, FolderAndNamesWithControlCharactersArePrintedEscaped) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows allows no control characters in file names, so no such folder can reach the program";
#endif
  TempDir dir;
  NeighborhoodPlan plan = TypicalNeighborhood();
  // ESC [2J clears a terminal's screen. The name below adds ESC ]0;...BEL, which sets the window
  // title, and an override that reverses the text after it.
  plan.folder = "N\x1b[2J9";
  plan.name = "Red\x1b]0;title\x07Town\u202E";
  WriteNeighborhood(dir / "Neighborhoods", plan);

  const CliResult list = RunOn(dir.path(), {"neighborhoods"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_FALSE(HasRawControl(list.out)) << list.out;
  EXPECT_NE(list.out.find("N\\x1b[2J9"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\\u202e"), std::string::npos) << list.out;

  // JSON stays JSON: its own escapes, and none of the terminal's that JSON lacks.
  const CliResult json = RunOn(dir.path(), {"neighborhoods", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_FALSE(HasRawControl(json.out)) << json.out;
  EXPECT_NE(json.out.find("N\\u001b[2J9"), std::string::npos) << json.out;
  // JSON has no \x escape, so one in this output would make it unparsable.
  EXPECT_EQ(json.out.find("\\x"), std::string::npos) << json.out;

  // Messages and errors on standard error too.
  const CliResult missing = RunOn(dir.path(), {"show", "N\x1b[2Jnone"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_FALSE(HasRawControl(missing.err)) << missing.err;
  EXPECT_NE(missing.err.find("N\\x1b[2Jnone"), std::string::npos) << missing.err;
}

TEST(CliTextTest, RefusedNamesWriteNothing) {
  TempDir dir;
  const fs::path package = WriteNeighborhood(dir / "Neighborhoods", TypicalNeighborhood());
  const Bytes before = *ReadWholeFile(package);
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // Each row pairs a command with part of the reason it must give. A name of two spaces is refused
  // with the same words as an empty one.
  const Case cases[] = {
      {{"neighborhood", "N001", "name=Hill\u202Etop"}, "bidirectional control character (U+202E)"},
      {{"neighborhood", "N001", "name="}, "cannot be empty"},
      {{"household", "N001", "Lee Family", "name=  "}, "cannot be empty"},
      {{"household", "N001", "Lee Family", "name=Lee\u2028Clan"}, "line or paragraph separator"},
      {{"set", "N001", "Ann Lee", "LastName=\uFEFFLee"}, "byte-order mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliResult r = RunOn(dir.path(), c.args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    // The rows share one package, so it is compared after each of them; a write then shows under
    // the row that caused it.
    EXPECT_EQ(*ReadWholeFile(package), before);
  }
}

}  // namespace
}  // namespace vandrel::test
