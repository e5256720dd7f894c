/*
 * Runs the command-line tool's package subcommands on small packages and checks the exit code, the
 * printed text and the files left on disk. SetUp builds a package of two resources, one of them
 * compressed, afresh for each test and keeps its bytes in image, so a test can tell later whether
 * the file was touched. Exit code 1 stands for work that failed and 2 for a command line that
 * could not be understood. The last tests cover output that cannot be written: a linked or unusual
 * target, a closed pipe and a full device.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "package/Package.h"
#include "package/PackageWriter.h"
#include "package/Qfs.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// The search resumes one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
  return n;
}

class PackageCli : public ::testing::Test {
 protected:
  void SetUp() override {
    package = dir / "N001_Neighborhood.package";
    PackageWriter writer;
    // Both resources share a group but differ in type, instance and high instance word. The
    // compressed one adds a third index entry of type E86B1EEF to the built package, which the
    // record counts below depend on.
    writer.Add(ResourceKey{0xAACE2EFB, 0x7FD46CD0, 0x0000000A, 0x1}, test::RepeatedText("description ", 50), true)
        .Add(ResourceKey{0x43545353, 0x7FD46CD0, 0x0000000B, 0x2}, test::RepeatedText("name", 3), false);
    // Kept in memory as the reference for checks that the file on disk is unchanged.
    image = writer.Build();
    test::WriteFileOrDie(package, image);
  }
  test::TempDir dir;
  fs::path package;
  Bytes image;
};

TEST_F(PackageCli, BadInputFailsWithOneLineAndWritesNothing) {
  fs::path text = dir / "notes.package";
  test::WriteFileOrDie(text, test::RepeatedText("just some words, no package here. ", 10));
  // A copy, so image stays whole while the damaged version is written under another name.
  Bytes cut = image;
  cut.resize(cut.size() - 10);  // the index runs past the end
  fs::path truncated = dir / "truncated.package";
  test::WriteFileOrDie(truncated, cut);
  const std::string out = (dir / "out.bin").string();

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  // The table pairs each command line with its exit code and a piece of the message. Instance C is
  // in neither resource, so that lookup fails with 1, while ZZZZ is not a usable type and is
  // refused with 2.
  const Case cases[] = {
      {"missing file", {"package", "info", (dir / "missing.package").string()}, 1, "cannot read"},
      {"not a package", {"package", "list", text.string()}, 1, "is not a package"},
      {"truncated index", {"package", "verify", truncated.string()}, 1, "index runs past the end"},
      {"truncated index, flatten", {"package", "flatten", truncated.string()}, 1, "index runs past the end"},
      {"unknown type text", {"package", "extract", package.string(), "ZZZZ", "A", "-o", out}, 2, "TYPE must be"},
      {"no such resource", {"package", "extract", package.string(), "AACE2EFB", "C", "-o", out}, 1, "no resource"},
      {"no subcommand", {"package"}, 2, "needs a subcommand"},
      {"unknown subcommand", {"package", "shrink", package.string()}, 2, "unknown package subcommand"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::CliResult r = test::RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(r.out.empty()) << r.out;
    ASSERT_FALSE(r.err.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.err.rfind("vandrel-cli: ", 0), 0u) << r.err;
    // Only the first line has to carry the reason. If there is no newline, find gives npos and
    // substr takes the whole text.
    EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.says), std::string::npos) << r.err;
    // The path is shared by all cases, so a file left by one case would also show up in the later
    // ones.
    EXPECT_FALSE(fs::exists(out));
  }
  // The flatten case was given no -o and so aimed at the truncated file itself; its bytes must be
  // the same afterwards.
  EXPECT_EQ(test::ReadFileOrDie(truncated), cut);
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
}

TEST_F(PackageCli, InfoAndListPrintRecords) {
  // The option comes after the file here and before it in the list call below, so both positions
  // are exercised.
  test::CliResult info = test::RunCli({"package", "info", package.string(), "--json"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  // Three entries are expected for two added resources, because the E86B1EEF entry is counted as
  // well. Only the description counts as compressed.
  for (const char* field : {"\"signature\":\"DBPF\"", "\"indexEntryCount\":3", "\"entrySize\":24", "\"entries\":3",
                            "\"compressed\":1", "\"types\":{\"43545353\":1,\"AACE2EFB\":1,\"E86B1EEF\":1}"}) {
    EXPECT_NE(info.out.find(field), std::string::npos) << field << " in " << info.out;
  }

  test::CliResult list = test::RunCli({"package", "list", "--json", package.string()});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out.front(), '[');
  // Each record prints its key names once, so counting a key counts the records.
  EXPECT_EQ(Count(list.out, "\"TypeId\""), 3u);
  EXPECT_EQ(Count(list.out, "\"InstanceHi\""), 3u);
  EXPECT_NE(list.out.find("{\"TypeId\":\"AACE2EFB\",\"GroupId\":\"7FD46CD0\",\"InstanceId\":\"0000000A\","
                          "\"InstanceHi\":\"00000001\",\"Offset\":96,"),
            std::string::npos)
      << list.out;
  // The size is that of the expanded text: "description " has 12 characters, repeated 50 times
  // makes 600.
  EXPECT_NE(list.out.find("\"Compressed\":true,\"UncompressedSize\":600}"), std::string::npos) << list.out;
  // The uncompressed name and the E86B1EEF entry make up the two.
  EXPECT_EQ(Count(list.out, "\"Compressed\":false"), 2u);
}

TEST_F(PackageCli, ExtractVerifyAndFlatten) {
  const fs::path out = dir / "description.bin";
  // The instance is written 0xA here and as a bare hexadecimal C in the failure table; the prefix
  // is optional.
  test::CliResult r = test::RunCli({"package", "extract", package.string(), "AACE2EFB", "0xA", "-o", out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(test::ReadFileOrDie(out), test::RepeatedText("description ", 50));

  r = test::RunCli({"package", "verify", package.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;

  const fs::path flat = dir / "flat.package";
  r = test::RunCli({"package", "flatten", package.string(), "-o", flat.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(flat.string()), std::string::npos);
  EXPECT_EQ(test::ReadFileOrDie(package), image);  // the source is left alone with -o
  r = test::RunCli({"package", "info", "--json", flat.string()});
  // Once nothing is compressed the E86B1EEF entry goes as well, so three entries become two.
  EXPECT_NE(r.out.find("\"entries\":2,\"compressed\":0"), std::string::npos) << r.out;

  // A damaged resource: verify names it and fails; flatten in place refuses and keeps the file.
  Bytes broken = QfsEncode(test::RepeatedText("gene ", 40));
  // Cutting the tail leaves a compressed stream that ends too early. AddStored then takes these
  // bytes as they are and marks them compressed, so the index is sound and only the resource is
  // damaged.
  broken.resize(broken.size() - 4);
  const Bytes damaged = PackageWriter().Add(1, 1, 1, test::RepeatedText("fine", 2)).AddStored(ResourceKey{2, 3, 4}, broken, true).Build();
  test::WriteFileOrDie(package, damaged);
  r = test::RunCli({"package", "verify", package.string()});
  EXPECT_EQ(r.exitCode, 1);
  // The damaged resource was added second and is reported as resource 2, so the numbering starts
  // at one.
  EXPECT_NE(r.out.find("resource 2 (type 00000002, group 00000003, instance 00000004)"), std::string::npos) << r.out;
  r = test::RunCli({"package", "flatten", package.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
  EXPECT_EQ(Count(r.err, "\n"), 1u) << "one message per problem: " << r.err;
  // One resource could have been flattened, but a single bad one stops the whole rewrite and the
  // file keeps its exact bytes.
  EXPECT_EQ(test::ReadFileOrDie(package), damaged);
  r = test::RunCli({"package", "extract", package.string(), "2", "4", "-o", out.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Count(r.err, "\n"), 1u) << "one message per problem: " << r.err;
}

TEST_F(PackageCli, FlattenThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
#ifdef _WIN32
  // The skip returns from the test body, so nothing below runs on Windows although it is still
  // compiled.
  GTEST_SKIP() << "symbolic links need a privilege on Windows that a player's account does not have";
#endif
  const fs::path link = dir / "link.package";
  // The target is a bare file name, which the system resolves against the link's own folder, where
  // the package also lies.
  fs::create_symlink(package.filename(), link);
  test::CliResult r = test::RunCli({"package", "flatten", link.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Renaming a finished file onto the link's path would replace the link with a regular file. The
  // new contents have to land at the link's target instead.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(test::ReadFileOrDie(package), image);
  r = test::RunCli({"package", "info", "--json", package.string()});
  EXPECT_NE(r.out.find("\"compressed\":0"), std::string::npos) << r.out;
}

TEST_F(PackageCli, AFolderOrADeviceAsTheOutputIsRefusedAndStaysWhatItWas) {
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/null";
#endif
  fs::create_directory(dir / "folder.package");
  for (const std::string& target : {test::Utf8(dir / "folder.package"), device}) {
    // Both targets exist already but neither is a regular file, so the command has to refuse
    // before it puts anything in their place.
    const test::CliResult r = test::RunCli({"package", "flatten", test::Utf8(package), "-o", target});
    EXPECT_EQ(r.exitCode, 1) << target << ": " << r.out << r.err;
    EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder.package"));
#ifndef _WIN32
  // A rename onto the path would leave a regular file where the device was, which this check would
  // notice.
  EXPECT_TRUE(fs::is_character_file(device));  // Windows' NUL is no item of a folder
#endif
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
}

TEST_F(PackageCli, OutputThatCannotBeWrittenFailsTheCommand) {
  // A reader that has gone: more output than a pipe holds, to a pipe whose reading end is closed.
  PackageWriter many;
  // Instances 0 to 3999 give every resource a key of its own.
  for (std::uint32_t i = 0; i < 4000; ++i) many.Add(1, 1, i, test::RepeatedText("x", 1));
  test::WriteFileOrDie(package, many.Build());
  EXPECT_EQ(test::RunCli({"package", "list", test::Utf8(package)}, {.output = test::Output::ReaderGone}).exitCode, 1);
  // Help reads no package, so this shows that the failed write is noticed outside the package
  // commands too.
  EXPECT_EQ(test::RunCli({"--help"}, {.output = test::Output::ReaderGone}).exitCode, 1);
}

TEST_F(PackageCli, OutputToAFullDeviceFailsTheCommand) {
  // The standard output on a device that refuses every write for want of room.
  const std::vector<std::string> fullOutput{"sh", "-c", "exec \"$0\" \"$@\" >/dev/full", VANDREL_CLI_PATH};
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no device that is always full; the pipe without a reader shows the failed write";
#endif
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // The shell takes the first word after its script as $0 and the rest as $@. With --help this
  // runs sh -c script, the tool's path, --help, and the script executes the tool with its output
  // on the full device. Because of exec the exit code is the tool's own.
  auto run = [&](std::vector<std::string> args) {
    // Starts at the second element because sh itself is passed separately as the program to run.
    args.insert(args.begin(), fullOutput.begin() + 1, fullOutput.end());
    return test::RunProgram(fullOutput[0], args).exitCode;
  };
  EXPECT_EQ(run({"package", "info", package.string()}), 1);
  EXPECT_EQ(run({"--help"}), 1);
}

}  // namespace
}  // namespace vandrel
