// End to end on the demo game: the CLI finds the game through its Wine prefix, changes one field,
// and the saved neighborhood package differs from its flattened original only where Save rewrites.
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "demo/DemoGame.h"
#include "environment/GameInstall.h"
#include "formats/Texts.h"
#include "workspace/WorkspaceSaver.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

// One load of the demo game with what it needs. The test keeps one from before the CLI run and one
// from after it, so old values can still be compared once the files have changed.
struct DemoWorkspace {
  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
};

// Loads `folder` of the demo game the way the CLI does.
void LoadDemo(const fs::path& prefix, const std::string& folder, DemoWorkspace& demo) {
  // A failed ASSERT leaves only this helper, not the test that called it. The caller notices
  // through its own checks: an empty character list, or a character that is not found again.
  DiscoveryOptions options;
  options.winePrefix = prefix;
  GameEnvironment env = DiscoverGame(Settings::ForCurrentUser(), options);
  ASSERT_FALSE(env.NeighborhoodsFolder.empty());
  ASSERT_EQ(OpenAndLoad(demo.ws, env.NeighborhoodsFolder, folder, demo.images, demo.messages, SortOrder::First,
                        static_cast<int>(env.GameLanguage))
                .result,
            LoadResult::Loaded);
  demo.ws.UserDataFolder = env.UserDataFolder;
}

TEST(WorkspaceDemoGameTest, CliFieldChangeRewritesOnlyWhatSaveRewrites) {
  TempDir dir;
  const fs::path prefix = dir / "prefix";
  ASSERT_TRUE(demo::WriteDemoGame(prefix).ok());

  DemoWorkspace before;
  LoadDemo(prefix, "N001", before);
  ASSERT_FALSE(before.ws.Characters.empty());
  const Character* target = nullptr;
  for (const Character& c : before.ws.Characters)
    if (c.DescriptionFound && !target) target = &c;
  ASSERT_NE(target, nullptr);
  // The new value must differ from the stored one, or no byte would change: 555 becomes 556,
  // anything else becomes 555.
  const std::int16_t newValue = target->Record.SkillBody == 555 ? 556 : 555;
  const fs::path packagePath = before.ws.Current()->PackagePath;
  NullMessageSink quiet;
  // The bytes are read and flattened before the CLI runs, because the command writes to this same
  // path and the original would be gone.
  const Bytes original = ReadFileOrDie(packagePath);
  Result<FlatPackage> flat = FlattenImage(original, quiet);
  ASSERT_TRUE(flat.ok());

  CliResult set = RunCli({"--wine-prefix", prefix.string(), "set", "N001", target->FileName,
                          "SkillBody=" + std::to_string(newValue)});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_NE(set.out.find("wrote " + packagePath.string()), std::string::npos) << set.out;

  DemoWorkspace after;
  LoadDemo(prefix, "N001", after);
  const Character* reloaded = nullptr;
  for (const Character& c : after.ws.Characters)
    if (c.FileName == target->FileName) reloaded = &c;
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->Record.SkillBody, newValue);

  // Compare the saved package with its flattened original, resource by resource.
  const Bytes saved = ReadFileOrDie(packagePath);
  const std::vector<IndexEntry> oldIndex = flat->entries;
  const std::vector<IndexEntry> newIndex = IndexOf(saved);
  // Entries are compared by position, so the counts must match first; the loop below then checks
  // type, group and instance of each pair before reading their bytes.
  ASSERT_EQ(newIndex.size(), oldIndex.size());
  // Header: only the index fields may change.
  for (std::size_t i = 0; i < kPackageHeaderSize; ++i) {
    if (i >= kHeaderIndexCount && i < kHeaderHoleSize + 4) continue;
    EXPECT_EQ(saved[i], flat->image[i]) << "header byte " << i;
  }
  std::set<std::uint32_t> relationshipsSeen;
  std::size_t changedDescriptions = 0;
  for (std::size_t i = 0; i < newIndex.size(); ++i) {
    const IndexEntry& o = oldIndex[i];
    const IndexEntry& n = newIndex[i];
    ASSERT_EQ(n.TypeId, o.TypeId);
    ASSERT_EQ(n.GroupId, o.GroupId);
    ASSERT_EQ(n.InstanceId, o.InstanceId);
    const ByteSpan oldBytes = ByteSpan(flat->image).subspan(o.Offset, o.Size);
    const ByteSpan newBytes = ByteSpan(saved).subspan(n.Offset, n.Size);
    const std::uint32_t type = n.TypeId;
    SCOPED_TRACE(type + " " + TypeText(n.InstanceId));
    if (type == kTextSetType) {
      // The expected bytes are made from the names loaded before the change, so the record is
      // checked against its values, not against its old bytes.
      EXPECT_EQ(Bytes(newBytes.begin(), newBytes.end()),
                WriteNeighborhoodTexts(before.ws.Current()->Name, before.ws.Current()->Description,
                                       before.ws.GameLanguage));
    } else if (type == kFamilyTiesType) {
      EXPECT_EQ(Bytes(newBytes.begin(), newBytes.end()), WriteFamilyTies(before.ws.FamilyTies));
    } else if (type == kCharacterDescriptionType && DescriptionCharacterId(oldBytes) == target->CharacterId) {
      ASSERT_EQ(newBytes.size(), oldBytes.size());
      std::vector<std::size_t> changed;
      for (std::size_t k = 0; k < newBytes.size(); ++k)
        if (newBytes[k] != oldBytes[k]) changed.push_back(k);
      // SkillBody is a 16-bit value at bytes 46 and 47 of the record. Going from 555 (0x022B) to
      // 556 (0x022C) changes only one of them, so either byte may differ but no other.
      for (std::size_t k : changed) EXPECT_TRUE(k == 46 || k == 47) << "description byte " << k;
      changedDescriptions += !changed.empty();
    } else if (type == kRelationshipType && relationshipsSeen.count(n.InstanceId)) {
      // A second record of the same two characters is written with the first one's values.
    } else {
      EXPECT_TRUE(std::equal(newBytes.begin(), newBytes.end(), oldBytes.begin(), oldBytes.end()));
    }
    // Added after the comparison, so the first record of a pair is still compared byte for byte
    // and only the later ones are let through.
    if (type == kRelationshipType) relationshipsSeen.insert(n.InstanceId);
  }
  // Guards against a loop that met no changed record: without this, a save that wrote nothing new
  // would pass the byte checks above.
  EXPECT_GE(changedDescriptions, 1u);
}

TEST(WorkspaceDemoGameTest, ShowListsEveryNeighborhoodOfTheDemo) {
  TempDir dir;
  const fs::path prefix = dir / "prefix";
  ASSERT_TRUE(demo::WriteDemoGame(prefix).ok());
  for (const char* folder : {"N001", "N002", "G001", "F001"}) {
    CliResult show = RunCli({"--wine-prefix", prefix.string(), "show", folder, "--json"});
    EXPECT_EQ(show.exitCode, 0) << folder << ": " << show.err;
    // The name is searched with its quotes and key, so N001 appearing elsewhere, such as in a
    // path, does not count.
    EXPECT_NE(show.out.find("\"FolderName\":\"" + std::string(folder) + "\""), std::string::npos) << folder;
  }
}

}  // namespace
}  // namespace vandrel::test
