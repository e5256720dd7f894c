/*
 * Runs the custom gene scan over two folder trees, a demo game and a hand-made one full of links,
 * odd names and an empty file, and checks how subtype texts become numbers. The scan tests write
 * real packages into a temporary folder, then compare genes, messages and file counts with exact
 * expectations. The genes are compared in sequence, so the order in which folders are searched is
 * part of what is tested. CollectGenePackages is also called directly, to see that order without
 * reading any genes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "EnvironmentFixture.h"
#include "TestSupport.h"
#include "demo/DemoCast.h"
#include "demo/DemoGame.h"
#include "environment/GeneScan.h"
#include "formats/ResourceTypes.h"
#include "package/PackageWriter.h"

namespace vandrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A reduced form of a found gene, with its file as text, so that whole lists can be compared in
// one expectation.
struct Gene {
  std::string kind, family, file, name;
  bool operator==(const Gene&) const = default;
};
// GoogleTest finds this function through the argument's namespace, so it must stay beside Gene;
// without it a failed comparison would print raw bytes.
void PrintTo(const Gene& g, std::ostream* os) { *os << g.kind << " " << g.family << " " << g.file << " " << g.name; }

// The temporary folder has a different name on each run, so paths are made relative to it, with
// forward slashes on every platform. The order of the genes is kept.
std::vector<Gene> Simplify(const GeneScanResult& result, const fs::path& root) {
  std::vector<Gene> genes;
  for (const FoundGene& g : result.Genes)
    genes.push_back({g.Kind, g.Family, fs::relative(g.SourceFile, root).generic_string(), g.DisplayName});
  return genes;
}

TEST(GeneScanTest, DemoDownloadsGiveTheirGenesInFolderOrderAndOneMessageForTheDamagedPackage) {
  TempDir dir;
  demo::DemoWriteResult written;
  ASSERT_TRUE(demo::WriteDemoGame(dir.path(), &written));
  const fs::path userData = written.userDataFolder;

  std::vector<std::pair<std::size_t, std::size_t>> progress;
  std::mutex lock;  // the callback may be called from any thread
  const GeneScanResult result = ScanCustomGenes(userData, [&](std::size_t done, std::size_t total) {
    std::lock_guard<std::mutex> guard(lock);
    progress.emplace_back(done, total);
  });
  const std::vector<Gene> expected = {
      {"8C1580B5", demo::kCopperglowHair, "Downloads/CopperglowHair.package", "Copperglow Hair"},
      {"2C1FD8A1", demo::kSeaglassEyes, "Downloads/Eyes/SeaglassEyes.package", "SeaglassEyes"},
      {"2C1FD8A1", demo::kStormEyes, "Downloads/Eyes/StormEyes.package", "Storm Grey Eyes"},
      {"4C158081", demo::kMoonpaleSkin, "Downloads/Skins/MoonpaleSkin.package", "Moonpale Skin"},
  };
  EXPECT_EQ(Simplify(result, userData), expected);  // the wrong-subtype eye gene is not among them
  EXPECT_EQ(result.Messages, (std::vector<std::string>{"Data Read Error Found in:\r\n\"" +
                                                       (userData / "Downloads" / "DamagedHair.package").string() +
                                                       "\"\r\nThis file will be ignored."}));
  // Downloads' own two files, its subfolders, then the body package in SavedSims.
  const std::vector<fs::path> files = CollectGenePackages(userData);
  ASSERT_EQ(files.size(), 7u);
  EXPECT_EQ(files.front(), userData / "Downloads" / "CopperglowHair.package");
  EXPECT_EQ(files[1], userData / "Downloads" / "DamagedHair.package");
  EXPECT_EQ(files.back(), userData / "SavedSims" / "ThessalyWinterbourne.package");
  // The damaged package counts as read, although it yields a message and no gene.
  EXPECT_EQ(result.FilesRead, 7u);
  // One call announces the total before any file is done, and one follows for each of the seven
  // files: 1 + 7 = 8.
  ASSERT_EQ(progress.size(), 8u);
  EXPECT_EQ(progress.front(), std::make_pair(std::size_t{0}, std::size_t{7}));
  EXPECT_EQ(progress.back(), std::make_pair(std::size_t{7}, std::size_t{7}));
}

// Makes the smallest hair gene the scan accepts: one property set with the single property
// "family". There is no string table, which is why the display names are expected to be empty
// later.
Bytes HairPackage(const std::string& family) {
  Bytes props;
  AppendLE32(props, 0xCBE750E0);
  AppendLE16(props, 0);
  AppendLE32(props, 1);
  AppendLE32(props, 0x0B8BEA18);
  // This is the length of "family" and must change along with that text.
  AppendLE32(props, 6);
  AppendText(props, "family");
  AppendLE32(props, static_cast<std::uint32_t>(family.size()));
  AppendText(props, family);
  PackageWriter writer;
  writer.Add(kHairGeneType, 1, 1, props);
  return writer.Build();
}

TEST(GeneScanTest, SurvivesHostileFoldersAndMatchesExtensionsWithoutCase) {
  VANDREL_REQUIRE_SYMLINKS();
  TempDir dir;
  const fs::path downloads = dir / "Downloads";
  test::WriteFileOrDie(downloads / "b" / "Inner.package", HairPackage("inner"));
  test::WriteFileOrDie(downloads / "Z.PACKAGE", HairPackage("upper"));
  test::WriteFileOrDie(downloads / "a.Package", HairPackage("mixed"));
  test::WriteFileOrDie(downloads / "notes.package.txt", HairPackage("not a package name"));
  test::WriteFileOrDie(downloads / "Empty.package", Bytes{});
  test::WriteFileOrDie(dir / "Teleport" / "Last.package", HairPackage("teleport"));
  // A link back to Downloads inside it, and a link that points nowhere.
  fs::create_directory_symlink(downloads, downloads / "b" / "loop");
  // A link without a target must be passed over and must not end the search of the remaining
  // entries.
  fs::create_directory_symlink(dir / "missing", downloads / "dangling");
  // Links leading out of the folder, to a folder and to a package elsewhere: never followed.
  test::WriteFileOrDie(dir / "elsewhere" / "Outside.package", HairPackage("outside"));
  fs::create_directory_symlink(dir / "elsewhere", downloads / "out");
  fs::create_symlink(dir / "elsewhere" / "Outside.package", downloads / "Linked.package");
  // Following this one would send the scan through the whole file system.
  fs::create_directory_symlink("/", downloads / "root");
  // Many packages that hold no gene.
  const Bytes noGene = PackageWriter().Add(0x1C4A276C, 1, 1, Bytes(10, 0)).Build();
  // These files raise the count without adding genes, so a file lost or read twice among many
  // shows up in FilesRead.
  for (int i = 0; i < 300; ++i) test::WriteFileOrDie(downloads / "many" / ("f" + std::to_string(i) + ".package"), noGene);

  const GeneScanResult result = ScanCustomGenes(dir.path());
  std::vector<std::string> families;
  for (const FoundGene& g : result.Genes) families.push_back(g.Family);
  // A folder's own files come before its subfolders, and Downloads comes before Teleport. Case is
  // ignored in sorting: "a.Package" precedes "Z.PACKAGE", although a capital Z has the lower
  // character code.
  EXPECT_EQ(families, (std::vector<std::string>{"mixed", "upper", "inner", "teleport"}));
  // The sum is 300 files in "many", three packages directly in Downloads with the empty one
  // included, one in "b" and one in Teleport. The .txt file and everything behind links are left
  // out.
  EXPECT_EQ(result.FilesRead, 305u);  // the looped folder is searched once
  // An empty file cannot even hold a header: it is reported, and the scan goes on.
  EXPECT_EQ(result.Messages, (std::vector<std::string>{GeneReadErrorMessage(downloads / "Empty.package")}));
  for (const FoundGene& g : result.Genes) EXPECT_EQ(g.DisplayName, "");  // no string table

  // A scan cancelled before it starts reads nothing.
  const std::atomic<bool> cancelled{true};
  EXPECT_TRUE(CollectGenePackages(dir.path(), &cancelled).empty());
  // The empty braces pass no progress callback, which the scan must accept.
  EXPECT_EQ(ScanCustomGenes(dir.path(), {}, &cancelled).FilesRead, 0u);
}

// Both "0x" and "$" introduce hexadecimal, so "$1F" is 16 + 15 = 31. The whole text must be a
// number: a trailing blank gives 0, and so does a value too large for 32 bits, which is neither
// cut nor wrapped. A result of 0 therefore does not tell a real zero from an unusable text.
TEST(GeneScanTest, SubtypeTexts) {
  const std::pair<const char*, std::uint32_t> cases[] = {{"3", 3},   {"0x3", 3}, {"$1F", 31}, {"0X10", 16},
                                                          {"", 0},    {"3 ", 0},  {"x3", 0},   {"99999999999", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseSubtypeText(text), value) << text;
}

}  // namespace
}  // namespace vandrel
