/*
 * Checks that the resource command finds a character description in a package by type and instance
 * and prints its decoded fields as JSON. Description51 builds the raw bytes in memory, the test
 * stores them compressed in a temporary package, and the values set there are looked for in the
 * output. A table of bad requests then separates failed lookups, exit code 1, from unusable
 * command lines, exit code 2.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "formats/CharacterDescription.h"
#include "package/PackageWriter.h"

namespace vandrel {
namespace {

using test::RunCli;
using test::TempDir;

constexpr std::uint32_t kCharacterDescriptionType = 0xAACE2EFB;
constexpr std::uint32_t kGroup = 0x7F000001;

// A version 51 description of character 5D 00 01 58 with SkillBody 777, stored compressed.
Bytes Description51() {
  const DescriptionVersion* version = FindDescriptionVersion(51);
  Bytes data(DescriptionMinimumSize(*version), 0);
  // The version goes in as a little-endian 16-bit number at offset 4, so 51 becomes the bytes 33
  // 00. It is stamped first because the write below is given no version of its own.
  StoreLE16(data.data() + 4, 51);
  const Id4 id{0x5D, 0x00, 0x01, 0x58};
  // The id is copied straight into the buffer, at a place that depends on the version.
  std::copy(id.begin(), id.end(), data.begin() + static_cast<std::ptrdiff_t>(version->CharacterIdPosition));
  CharacterDescription description;
  description.SkillBody = 777;
  description.CareerId = description.CareerIdAtLoad = Id4{0x0A, 0x40, 0x8F, 0xD0};
  // An ASSERT would return without a value, which a function returning Bytes cannot do, so a
  // failure is only recorded here.
  EXPECT_TRUE(WriteCharacterDescription(data, description));
  return data;
}

TEST(ResourceCommand, DecodesADescriptionByItsFieldNames) {
  TempDir dir;
  PackageWriter writer;
  writer.Add(kCharacterDescriptionType, kGroup, 0x00000007, Description51(), /*compressed=*/true);
  test::WriteFileOrDie(dir / "n.package", writer.Build());
  const std::string file = (dir / "n.package").string();

  auto r = RunCli({"resource", file, "AACE2EFB", "00000007", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"SkillBody\":777"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"Version\":51"), std::string::npos) << r.out;
  // The four id bytes are printed in stored order, 5D 00 01 58, with no byte swapping.
  EXPECT_NE(r.out.find("\"CharacterId\":\"5D000158\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"CareerId\":\"0A408FD0\""), std::string::npos) << r.out;

  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case failures[] = {
      {{"resource", file, "AACE2EFB", "00000008"}, 1},                    // no such instance
      {{"resource", file, "AACE2EFB", "00000007", "--group", "1"}, 1},    // wrong group
      {{"resource", (dir / "missing.package").string(), "AACE2EFB", "7"}, 1},
      {{"resource", file, "NOTATYPE", "00000007"}, 2},
      {{"resource", file}, 2},
  };
  for (const Case& c : failures) {
    // No case passes --json, so the errors are checked in the plain output mode.
    auto f = RunCli(c.args);
    EXPECT_EQ(f.exitCode, c.exitCode) << c.args.back() << ": " << f.err;
    EXPECT_FALSE(f.err.empty());
  }
}

}  // namespace
}  // namespace vandrel
