// The neighborhood catalogue: which folders are listed, in which order, with which texts, and what
// ends the program.
#include <gtest/gtest.h>

#include <algorithm>

#include "EnvironmentFixture.h"
#include "TestSupport.h"
#include "environment/Catalogue.h"
#include "package/Package.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// Items are rendered in the catalogue's own order, with no sorting here, so comparing the result
// checks the order as well as the wording.
std::vector<std::string> Texts(const Catalogue& c) {
  std::vector<std::string> out;
  for (const auto& n : c.Items) out.push_back(NeighborhoodItemText(n));
  return out;
}

// The folders are written as N002, N001, G001 and must come back as G001, N001, N002, so the
// expected list matches neither the order of creation nor the order of the masks.
TEST(Catalogue, ListsNeighborhoodFoldersInTextOrder) {
  test::TempDir dir;
  fs::path hoods = dir / "Neighborhoods";
  // Mask order is N, G, F; the list is in the order of the item texts all the same.
  test::WriteListedNeighborhood(hoods, {.folder = "N002", .texts = {{1, "  Zephyr  "}, {1, "z"}}});
  test::WriteListedNeighborhood(hoods, {.folder = "N001", .texts = {{1, "Riverblossom"}, {1, "r"}}});
  test::WriteListedNeighborhood(hoods, {.folder = "G001", .texts = {{1, "Ghost Hills"}, {1, "g"}}});
  fs::create_directories(hoods / "N003");                // no package: skipped silently
  fs::create_directories(hoods / "Tutorial");            // matches no mask
  test::WriteListedNeighborhood(hoods, {.folder = "X001"});    // matches no mask
  CollectingMessageSink messages;
  Catalogue catalogue = ScanCatalogue(hoods, 1, messages);
  // The stored name "  Zephyr  " must appear as "Zephyr": blanks around a name are dropped before
  // the item text is made.
  EXPECT_EQ(Texts(catalogue), (std::vector<std::string>{"G001 : Ghost Hills", "N001 : Riverblossom", "N002 : Zephyr"}));
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_TRUE(CatalogueUsable(catalogue, messages));
  const Neighborhood* n1 = catalogue.Find("N001");
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->PackagePath, hoods / "N001" / "N001_Neighborhood.package");
  // The first text of a language is the name and the second the description, so {1,
  // "Riverblossom"}, {1, "r"} gives "r" here.
  EXPECT_EQ(n1->Description, "r");
  // The fixture's default version strings "1" and "2" are joined with " - ".
  EXPECT_EQ(n1->VersionText, "1 - 2");
}

TEST(Catalogue, RecordFieldsFollowTheirRules) {
  test::TempDir dir;
  fs::path hoods = dir / "Neighborhoods";
  // Each text is a pair of language number and value. Language 1 supplies "Town" and "Desc",
  // language 3 supplies "Ville" and an empty description, so a scan for language 3 has to mix both
  // sets.
  test::WriteListedNeighborhood(hoods, {.folder = "N001",
                                  .texts = {{1, "Town"}, {1, "Desc"}, {3, "Ville"}, {3, ""}},
                                  .version0 = std::string(30, 'a'),
                                  .version1 = "bbbbbbbbbb"});
  test::WriteListedNeighborhood(hoods, {.folder = "N0001234567", .versionInfo = false});
  test::WriteListedNeighborhood(hoods, {.folder = "F001", .textSet = false});
  CollectingMessageSink messages;
  Catalogue catalogue = ScanCatalogue(hoods, 3, messages);
  // A missing version or a missing text set does not remove a neighborhood from the list: all
  // three folders are counted.
  ASSERT_EQ(catalogue.Items.size(), 3u);
  const Neighborhood* n1 = catalogue.Find("N001");
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->Name, "Ville");     // the game's language overrides a non-empty entry
  EXPECT_EQ(n1->Description, "Desc");  // an empty entry does not
  // Uncut, the text would have 30 + 3 + 10 = 43 characters. The limit of 36 leaves the 30 letters
  // a, the separator and three letters b.
  EXPECT_EQ(n1->VersionText, std::string(30, 'a') + " - bbb");  // cut to 36
  // The folder on disk has an 11-character name, and Find must be given the shortened form.
  EXPECT_NE(catalogue.Find("N0001234"), nullptr);  // FolderName cut to 8
  // Without version information the text is empty; the separator is not left standing alone.
  EXPECT_EQ(catalogue.Find("N0001234")->VersionText, "");
  // Without a text set the neighborhood is listed with an empty name, but it keeps its folder and
  // package so that choosing it opens it.
  const Neighborhood* f1 = catalogue.Find("F001");
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->Name, "");
  EXPECT_EQ(f1->PackagePath, NeighborhoodPackagePath(hoods, "F001"));
}

TEST(Catalogue, DamagedIndexSkipsOnlyThatNeighborhood) {
  test::TempDir dir;
  fs::path hoods = dir / "Neighborhoods";
  test::WriteListedNeighborhood(hoods, {.folder = "N001"});
  test::WriteListedNeighborhood(hoods, {.folder = "N002", .brokenIndex = true});
  // The package is first written whole and then replaced through the returned folder path.
  fs::path zeroIndex = test::WriteListedNeighborhood(hoods, {.folder = "N003"});
  // The file is just long enough for a header but holds only zeros, without even the "DBPF" mark
  // the fixture normally puts at the start. It must be reported in the same way as N002's bad
  // index offset.
  Bytes empty(kPackageHeaderSize, 0);
  test::WriteFileOrDie(zeroIndex / "N003_Neighborhood.package", empty);
  CollectingMessageSink messages;
  Catalogue catalogue = ScanCatalogue(hoods, 1, messages);
  // Unreadable speaks of the neighborhoods folder as a whole, so damage inside single packages
  // must leave it false.
  EXPECT_FALSE(catalogue.Unreadable);
  EXPECT_EQ(Texts(catalogue), std::vector<std::string>{"N001 : Pleasantview"});
  std::sort(messages.messages.begin(), messages.messages.end());  // in the file system's order
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{
                "An Index Error was found in N002_Neighborhood.package\r\nThis neighborhood will be ignored.",
                "An Index Error was found in N003_Neighborhood.package\r\nThis neighborhood will be ignored."}));
}

TEST(Catalogue, AnUnreadablePackageCostsOnlyItsNeighborhood) {
  test::TempDir dir;
  fs::path hoods = dir / "Neighborhoods";
  test::WriteListedNeighborhood(hoods, {.folder = "N001"});
  // A package that is a folder, and one its reader has no right to open.
  fs::create_directories(hoods / "N002" / "N002_Neighborhood.package");
  fs::path n003 = test::WriteListedNeighborhood(hoods, {.folder = "N003", .texts = {{1, "Third"}, {1, ""}}});
  test::WriteListedNeighborhood(hoods, {.folder = "N004", .brokenIndex = true});
  // Only the owner keeps the right to read. The scan made by this process is not the one meant to
  // fail; the scan by another user further down is.
  fs::permissions(n003 / "N003_Neighborhood.package", fs::perms::owner_read | fs::perms::owner_write);

  CollectingMessageSink messages;
  Catalogue catalogue = ScanCatalogue(hoods, 1, messages);
  EXPECT_FALSE(catalogue.Unreadable);
  EXPECT_TRUE(CatalogueUsable(catalogue, messages));
  ASSERT_NE(catalogue.FindSkipped("N002"), nullptr);
  EXPECT_EQ(catalogue.FindSkipped("N002")->Reason, "the neighborhood package cannot be read: it is a folder");
  // The text is searched for among all messages because N004 reports its index error too, and the
  // order follows the file system. The message is the folder name, a colon and the recorded
  // Reason.
  EXPECT_NE(std::find(messages.messages.begin(), messages.messages.end(),
                      "N002: the neighborhood package cannot be read: it is a folder"),
            messages.messages.end());
  ASSERT_NE(catalogue.FindSkipped("N004"), nullptr);
  // Read keeps the kind of failure apart from its wording, so an index error can be told from a
  // package that could not be opened.
  EXPECT_EQ(catalogue.FindSkipped("N004")->Read, NeighborhoodRead::IndexError);
  EXPECT_NE(catalogue.FindSkipped("N004")->Reason.find("the index runs past the end"), std::string::npos);
  EXPECT_EQ(catalogue.FindSkipped("N001"), nullptr);
  EXPECT_NE(catalogue.Find("N001"), nullptr);

  // Read by a user who may not open N003's package: it alone is left out, with its reason.
  auto result = test::RunAsUnprivilegedUser([&] {
    CollectingMessageSink seen;
    Catalogue c = ScanCatalogue(hoods, 1, seen);
    // The outcome travels back as a number: 1 means the wrong neighborhoods were listed, 2 that
    // N003's reason is missing or different, 0 that all is as expected.
    if (c.Unreadable || !c.Find("N001") || c.Find("N003")) return 1;
    const SkippedNeighborhood* skipped = c.FindSkipped("N003");
    if (!skipped || skipped->Reason != "the neighborhood package cannot be read: Permission denied") return 2;
    return 0;
  });
  // An empty result means that the other user could not be arranged, not that the scan failed. The
  // expectations above have already been checked by then.
  if (!result) GTEST_SKIP() << "no user without read rights could be arranged";
  EXPECT_EQ(*result, 0);
}

TEST(Catalogue, UnreadableOrEmptyFolderEndsTheProgramWithItsMessage) {
  test::TempDir dir;
  // A plain file in the folder's place is an access problem, while a missing folder is treated
  // like an empty one and gets the "Not Found" text.
  test::WriteFileOrDie(dir / "file-not-folder", AsBytes("x"));
  fs::create_directories(dir / "empty");
  struct Case {
    fs::path folder;
    const char* message;
  } cases[] = {
      {dir / "file-not-folder",
       "Unable to access game neighborhood files. Please close the game or any applications that may currently be "
       "using them and then restart this program."},
      {dir / "empty", "Unable to continue, Game User Data Not Found."},
      {dir / "missing", "Unable to continue, Game User Data Not Found."},
  };
  for (const Case& c : cases) {
    CollectingMessageSink messages;
    Catalogue catalogue = ScanCatalogue(c.folder, 1, messages);
    EXPECT_FALSE(CatalogueUsable(catalogue, messages)) << c.folder;
    // The scan and CatalogueUsable write to the same sink, so this also proves that the two
    // together report the problem once and not twice.
    EXPECT_EQ(messages.messages, std::vector<std::string>{c.message}) << c.folder;
  }
}

TEST(Catalogue, InsertKeepsTheListOrderForARestoredNeighborhood) {
  // Only the folder name is set, so nothing else can decide the order.
  auto named = [](const char* folder) {
    Neighborhood n;
    n.FolderName = folder;
    return n;
  };
  Catalogue catalogue;
  // Nothing sorts the list afterwards; each Insert has to find the right place itself.
  for (const char* f : {"N002", "g001", "N010", "F001"}) catalogue.Insert(named(f));
  catalogue.Insert(named("N001"));
  std::vector<std::string> names;
  for (const auto& n : catalogue.Items) names.push_back(n.FolderName);
  // "g001" stands between F001 and N001 because case is ignored. By character codes the small g
  // would come after every capital N.
  EXPECT_EQ(names, (std::vector<std::string>{"F001", "g001", "N001", "N002", "N010"}));
}

TEST(FileSearch, MasksAndRecursiveSearch) {
  // This stands at the top, so on Windows the mask cases are skipped along with the link cases.
  VANDREL_REQUIRE_SYMLINKS();
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"N001", "N*", true},       {"n001", "N*", true},      {"G001", "N*", false},
      {"a.package", "*.package", true}, {"a.packagex", "*.package", false}, {"noext", "*.*", true},
      {"ab", "a?", true},         {"abc", "a?", false},      {"x.package", "*.PACKAGE", true},
  };
  // Two rules are easy to miss: "*.*" also matches "noext", which has no dot, and "?" takes
  // exactly one character, so "a?" matches "ab" but not "abc".
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;

  test::TempDir dir;
  test::WriteFileOrDie(dir / "a.package", AsBytes("1"));
  test::WriteFileOrDie(dir / "b.txt", AsBytes("2"));
  test::WriteFileOrDie(dir / "sub" / "c.package", AsBytes("3"));
  test::WriteFileOrDie(dir / "sub" / "deeper" / "d.package", AsBytes("4"));
  // The link leads back to the top folder; following it would find a.package again below sub/loop,
  // and then go round once more.
  fs::create_directory_symlink(dir.path(), dir / "sub" / "loop");  // never followed
  std::vector<fs::path> flat, deep;
  FindFiles(dir.path(), "*.package", flat, false);
  FindFiles(dir.path(), "*.package", deep, true);
  // Only the set of files found by the deep search is checked, so it is sorted first. The flat
  // search can find one file at most and needs no sorting.
  std::sort(deep.begin(), deep.end());
  EXPECT_EQ(flat, std::vector<fs::path>{dir / "a.package"});
  EXPECT_EQ(deep, (std::vector<fs::path>{dir / "a.package", dir / "sub" / "c.package",
                                         dir / "sub" / "deeper" / "d.package"}));
  EXPECT_EQ(PathJoin(dir.path(), "x"), dir / "x");
}

}  // namespace
}  // namespace vandrel
