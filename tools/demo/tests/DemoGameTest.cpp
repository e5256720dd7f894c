// The demo game: deterministic, readable through the program's own readers, and found by the
// program the way a real installation is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "TestSupport.h"
#include "demo/DemoGame.h"
#include "environment/Catalogue.h"
#include "environment/GameInstall.h"
#include "formats/CharacterDescription.h"
#include "formats/PropertySet.h"
#include "formats/Texts.h"
#include "package/Package.h"
#include "platform/FileIo.h"
#include "platform/ImageLibrary.h"
#include "presentation/NeighborhoodChoice.h"
#include "workspace/NeighborhoodLoader.h"

namespace vandrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Keys are paths relative to root with forward slashes, so trees under different roots can be
// compared and a key matches the generic path of a built file. Folders are not recorded, so an
// empty one goes unnoticed.
std::map<std::string, Bytes> ReadTree(const fs::path& root) {
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = test::ReadFileOrDie(e.path());
  return files;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // The order of a directory_iterator is unspecified, so the names are sorted before they are
  // compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DemoGameTest, EveryRunWritesTheSameTreeAndNothingElse) {
  TempDir dir;
  fs::create_directory(dir / "b");  // an existing empty folder is taken as well
  demo::DemoWriteResult result;
  ASSERT_TRUE(demo::WriteDemoGame(dir / "a", &result));
  ASSERT_TRUE(demo::WriteDemoGame(dir / "b"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a", "b"}));  // no staging folder left
  EXPECT_EQ(result.userDataFolder, fs::absolute(dir / "a") / demo::DemoUserDataFolder());

  const auto a = ReadTree(dir / "a");
  const auto b = ReadTree(dir / "b");
  const auto built = demo::BuildDemoGame();
  // Equal counts matter here: the loop below only shows that each built file is on disk, and with
  // distinct built paths the count then rules out extra files.
  ASSERT_EQ(a.size(), built.size());
  ASSERT_EQ(b.size(), built.size());
  EXPECT_EQ(result.fileCount, built.size());
  for (const auto& file : built) {
    const std::string path = file.path.generic_string();
    ASSERT_TRUE(a.count(path)) << path;
    // Contents are compared with == inside EXPECT_TRUE, so a mismatch prints the path and not the
    // bytes of the file.
    EXPECT_TRUE(a.at(path) == file.data) << path;
    EXPECT_TRUE(b.at(path) == file.data) << path;
  }
}

TEST(DemoGameTest, RefusesAFolderThatIsNotEmptyAndChangesNothing) {
  TempDir dir;
  // The file keep.txt makes the target non-empty; the checks below want it left alone and nothing
  // new beside its folder.
  test::WriteFileOrDie(dir / "full" / "keep.txt", AsBytes("mine"));
  Status status = demo::WriteDemoGame(dir / "full");
  EXPECT_FALSE(status);
  EXPECT_NE(status.message().find("not empty"), std::string::npos) << status.message();
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"full"}));
  EXPECT_EQ(Names(dir / "full"), (std::vector<std::string>{"keep.txt"}));

  // A refused write part way leaves nothing behind either.
  SetAtomicWriteFaultHookForTesting([n = 0](AtomicWriteStage stage) mutable {
    // The counter lives in the lambda and rises only at the Rename stage, so nine renames are let
    // through and the tenth fails, once some files are already written.
    return stage == AtomicWriteStage::Rename && ++n == 10;
  });
  status = demo::WriteDemoGame(dir / "new");
  // Cleared straight after the write, so a counter that had not yet reached ten cannot fail a
  // write in a later test.
  SetAtomicWriteFaultHookForTesting(nullptr);
  EXPECT_FALSE(status);
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"full"}));
}

// The records of a compression directory: type, group, instance (and second instance in 24-byte
// packages) mapped to the uncompressed size.
std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::uint32_t> DirectoryRecords(ByteSpan data,
                                                                                               std::int32_t entrySize) {
  // Returns the directory as a map, with a failed expectation if the data ends inside a record. A
  // record takes 16 bytes, or 20 in packages with 24-byte index entries.
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::uint32_t> records;
  ByteReader reader(data);
  while (!reader.AtEnd()) {
    const std::uint32_t type = reader.U32(), group = reader.U32(), instance = reader.U32();
    // The second instance word is read to stay in step and then dropped, so two resources that
    // differ only there would share one key.
    if (entrySize == kIndexEntrySize24) reader.U32();
    const std::uint32_t size = reader.U32();
    // A record cut short leaves the reader failed; it is not stored, and the check after the loop
    // reports it.
    if (!reader) break;
    records[{type, group, instance}] = size;
  }
  EXPECT_TRUE(reader.ok());
  return records;
}

TEST(DemoGameTest, EveryPackageReadsBackAndEveryCompressedResourceIsListedAndDecodes) {
  std::set<std::int32_t> entrySizes;
  std::size_t packages = 0, compressedTotal = 0, damaged = 0;
  for (const auto& file : demo::BuildDemoGame()) {
    const std::string ext = file.path.extension().string();
    if (ext != ".package" && ext != ".clone") continue;
    SCOPED_TRACE(file.path.generic_string());
    std::vector<IndexEntry> entries;
    Status error;
    const std::int32_t entrySize = ReadIndex(file.data, entries, &error);
    if (file.path.filename() == "DamagedHair.package") {
      EXPECT_EQ(entrySize, 0);  // its index runs past the end of the file
      // A Status tests false when it carries an error, so the reader must explain the failure as
      // well as return 0.
      EXPECT_FALSE(error);
      ++damaged;
      continue;
    }
    ASSERT_TRUE(entrySize == kIndexEntrySize20 || entrySize == kIndexEntrySize24) << entrySize;
    ASSERT_FALSE(entries.empty());
    entrySizes.insert(entrySize);
    ++packages;

    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::uint32_t> listed;
    std::size_t directories = 0;
    for (const auto& e : entries)
      if (e.TypeId == kCompressionDirectoryType) {
        ++directories;
        listed = DirectoryRecords(ByteSpan(file.data).subspan(e.Offset, e.Size), entrySize);
      }
    // A package without compressed resources may do without a directory, while a second one would
    // overwrite listed and hide the first.
    EXPECT_LE(directories, 1u);

    std::size_t compressed = 0;
    for (const auto& e : entries) {
      if (e.TypeId == kCompressionDirectoryType) continue;
      CollectingMessageSink messages;
      Bytes out;
      ASSERT_EQ(ExtractResource(file.data, e, out, messages), ExtractResult::Ok) << TypeText(e.TypeId);
      EXPECT_TRUE(messages.messages.empty());
      const auto key = std::make_tuple(e.TypeId, e.GroupId, e.InstanceId);
      if (IsCompressed(file.data, e)) {
        ++compressed;
        ASSERT_TRUE(listed.count(key)) << TypeText(e.TypeId) << " compressed but not listed";
        // The directory records the size after decompression, so it must equal the length of the
        // extracted bytes.
        EXPECT_EQ(listed.at(key), out.size());
      } else {
        EXPECT_FALSE(listed.count(key)) << TypeText(e.TypeId) << " listed but stored plainly";
      }
    }
    // Each compressed resource was found in the directory above; equal counts also rule out
    // records for resources the package does not hold.
    EXPECT_EQ(compressed, listed.size());
    compressedTotal += compressed;

    CollectingMessageSink messages;
    EXPECT_TRUE(FlattenImage(file.data, messages).status());
  }
  // Lower bounds leave room for the demo to grow, yet fail if the loop quietly skips the packages.
  EXPECT_GT(packages, 30u);
  EXPECT_EQ(damaged, 1u);
  EXPECT_GT(compressedTotal, 40u);
  // Both index entry sizes must occur, or one of the two layouts would go untested.
  EXPECT_EQ(entrySizes, (std::set<std::int32_t>{kIndexEntrySize20, kIndexEntrySize24}));
}

TEST(DemoGameTest, CloneFileHasTheHeaderSectionsAndNineBodyResources) {
  const auto files = demo::BuildDemoGame();
  auto it = std::find_if(files.begin(), files.end(), [](const auto& f) { return f.path.extension() == ".clone"; });
  ASSERT_NE(it, files.end());
  // A reference into files, which therefore has to outlive the checks.
  const Bytes& clone = it->data;
  ASSERT_GE(clone.size(), kPackageHeaderSize);
  EXPECT_EQ(ToString(ByteSpan(clone).first(4)), "DBPF");
  EXPECT_EQ(LoadLE32(clone.data() + 4), 1u);
  EXPECT_EQ(LoadLE32(clone.data() + 8), 1u);
  EXPECT_EQ(LoadLE32(clone.data() + 32), 7u);
  EXPECT_EQ(LoadLE32(clone.data() + 60), 2u);

  std::vector<IndexEntry> entries;
  ASSERT_EQ(ReadIndex(clone, entries), kIndexEntrySize24);
  // Section number -> size, as the importer expects them.
  const std::map<std::uint32_t, std::uint32_t> expectedSizes = {
      {1, 22}, {2, 8}, {3, 14}, {4, 36}, {5, 28}, {6, 22}, {0x100, 14}, {0x102, 12}, {0x105, 22}, {0x106, 14}};
  std::map<std::uint32_t, std::uint32_t> sections;
  std::set<std::uint32_t> bodyTypes;
  for (const auto& e : entries) {
    // A section keeps its number in the group id; only its size is recorded.
    if (e.TypeId == kCloneSectionType) {
      EXPECT_EQ(e.InstanceId, 0u);
      sections[e.GroupId] = e.Size;
    } else {
      bodyTypes.insert(e.TypeId);
    }
  }
  // Looking up a missing section with [] inserts a 0, which then shows up as a size mismatch.
  for (const auto& [section, size] : expectedSizes) EXPECT_EQ(sections[section], size) << "section " << section;
  // Section 7 depends on the name: six letters and 3 further bytes make 9.
  EXPECT_EQ(sections[7], std::string("Mirela").size() + 3);
  // Only presence is asked of 0x104. It is not in expectedSizes, so no [] lookup above can have
  // inserted it and count gives a true answer.
  EXPECT_TRUE(sections.count(0x104));
  // A set counts different types, so two resources of one type would not make up for a missing
  // one.
  EXPECT_EQ(bodyTypes.size(), 9u);
}

// What the program's own readers find in each custom gene package of Downloads.
struct GeneFound {
  // The subtype is kept as text so that both encodings can be compared: a number from a binary set
  // becomes decimal, while a text set gives it as written.
  std::string kind, family, subtype, displayName;
  bool operator==(const GeneFound&) const = default;
};

GeneFound ReadGenePackage(ByteSpan package) {
  GeneFound found;
  std::vector<IndexEntry> entries;
  // The ASSERT macros cannot be used in a function that returns a value, so a failure is recorded
  // and the reading goes on.
  EXPECT_NE(ReadIndex(package, entries), 0);
  NullMessageSink quiet;
  for (const auto& e : entries) {
    const std::uint32_t type = e.TypeId;
    Bytes data;
    EXPECT_EQ(ExtractResource(package, e, data, quiet), ExtractResult::Ok);
    if (type == kHairGeneType || type == kSkinGeneType || type == kEyeGeneType) {
      found.kind = TypeText(type);
      if (IsBinaryPropertySet(data)) {
        for (const auto& p : WalkPropertySet(data)) {
          // Name and kind must both match; a family stored as another kind leaves the field empty.
          if (p.Name == "family" && p.Kind == PropertyKind::String) found.family = p.Text;
          if (p.Name == "subtype" && p.Kind == PropertyKind::UInt32) found.subtype = std::to_string(p.Number);
        }
      } else {
        const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
        EXPECT_TRUE(IsTextPropertySet(data));
        // A key that is not found reads as an empty string, the same as a key with an empty value.
        found.family = LookUpTextValue(text, "family", TextValueKind::AnyString).value_or("");
        found.subtype = LookUpTextValue(text, "subtype", TextValueKind::AnyUint32).value_or("");
      }
    } else if (type == kStringTableType) {
      auto texts = ReadTextEntries(data);
      EXPECT_TRUE(texts && texts->size() == 1u);
      // The expectation above does not stop the function, so front() needs its own guard.
      if (texts && !texts->empty()) found.displayName = texts->front().Value;
    }
  }
  return found;
}

TEST(DemoGameTest, CustomGenesReadBackThroughTheProgramsReaders) {
  // An empty subtype or display name means the reader finds none: hair and skin carry no subtype
  // here, and SeaglassEyes has no name. StormEyes keeps 0x3 as written in its text set.
  const std::map<std::string, GeneFound> expected = {
      {"Downloads/CopperglowHair.package", {"8C1580B5", "c0ffee01-7a2b-4c3d-9e8f-a1b2c3d4e5f6", "", "Copperglow Hair"}},
      {"Downloads/Skins/MoonpaleSkin.package", {"4C158081", "600dd00d-5eed-4bad-8ace-0123456789ab", "", "Moonpale Skin"}},
      {"Downloads/Eyes/SeaglassEyes.package", {"2C1FD8A1", "5ea91a55-e7e5-4b1d-a2c3-d4e5f6a7b8c9", "3", ""}},
      {"Downloads/Eyes/StormEyes.package", {"2C1FD8A1", "57033e7e-0b1c-4d2e-8f3a-4b5c6d7e8f90", "0x3", "Storm Grey Eyes"}},
      {"Downloads/Eyes/WrongSubtypeEyes.package", {"2C1FD8A1", "bad5ab70-0000-4000-8000-000000000001", "2", "Not Really Eyes"}},
  };
  std::size_t seen = 0;
  for (const auto& file : demo::BuildDemoGame()) {
    const std::string path = fs::relative(file.path, demo::DemoUserDataFolder()).generic_string();
    if (!expected.count(path)) continue;
    SCOPED_TRACE(path);
    const GeneFound found = ReadGenePackage(file.data);
    const GeneFound& want = expected.at(path);
    EXPECT_EQ(found.kind, want.kind);
    EXPECT_EQ(found.family, want.family);
    EXPECT_EQ(found.subtype, want.subtype);
    EXPECT_EQ(found.displayName, want.displayName);
    ++seen;
  }
  // Files outside the table are skipped, so without this count a missing or renamed package would
  // pass unnoticed.
  EXPECT_EQ(seen, expected.size());
}

TEST(DemoGameTest, BodyshopPackageHoldsTheNineBodyTypes) {
  const auto files = demo::BuildDemoGame();
  auto it = std::find_if(files.begin(), files.end(),
                         [](const auto& f) { return f.path.parent_path().filename() == "SavedSims"; });
  ASSERT_NE(it, files.end());
  std::vector<IndexEntry> entries;
  ASSERT_NE(ReadIndex(it->data, entries), 0);
  std::set<std::string> types;
  for (const auto& e : entries) types.insert(TypeText(e.TypeId));
  // Further types are allowed; only the absence of one of these nine fails.
  for (const char* body : {"AC598EAC", "AC506764", "EBCF3E27", "CCCEF852", "AC4F8687", "7BA3838C", "49596978",
                           "E519C933", "FC6EB1F7"})
    EXPECT_TRUE(types.count(body)) << body;
}

struct DemoPrefix {
  TempDir dir;
  GameEnvironment env;
  DemoPrefix() {
    EXPECT_TRUE(demo::WriteDemoGame(dir / "prefix"));
    // The settings file lies in the temporary folder beside the prefix, so discovery starts from
    // settings of its own and not those of the person running the test.
    Settings settings = Settings::InFile(dir / "settings.ini");
    DiscoveryOptions options;
    options.winePrefix = dir / "prefix";
    env = DiscoverGame(settings, options);
  }
};

TEST(DemoGameTest, DiscoveryAndTheCatalogueFindTheGameAndEveryNeighborhood) {
  DemoPrefix demo;
  const GameEnvironment& env = demo.env;
  // Both sides are made canonical, since the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(fs::weakly_canonical(env.UserDataFolder),
            fs::weakly_canonical(demo.dir / "prefix" / demo::DemoUserDataFolder()));
  EXPECT_EQ(env.DisplayName, demo::kDemoDisplayName);
  EXPECT_TRUE(env.DisplayNameFromCurrentUser);
  EXPECT_EQ(env.UserDataSource, "registry");
  EXPECT_TRUE(env.HasUniversity && env.HasNightlife && env.HasBusiness && env.HasPets && env.HasSeasons &&
              env.HasBonVoyage && env.HasFreeTime);
  EXPECT_EQ(env.GameLanguage, 1u);
  EXPECT_EQ(env.LanguageName, "English US");

  CollectingMessageSink messages;
  Catalogue catalogue = ScanCatalogue(env.NeighborhoodsFolder, env.GameLanguage, messages);
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_FALSE(catalogue.Unreadable);
  std::vector<std::string> items;
  for (const auto& n : catalogue.Items) items.push_back(NeighborhoodItemText(n) + " | " + n.VersionText);
  // F001 has no version text, so its line ends right after the separator.
  EXPECT_EQ(items, (std::vector<std::string>{"F001 : Newer Game Data | ", "G001 : Lanternside | 1.7.0.29 - Sims2 EP2",
                                             "N001 : Harrowmere | 1.17.0.66 - Sims2 EP9",
                                             "N002 : Brackenfold | 1.2.0.144 - Sims2 EP1"}));
  // A newcomer's first start offers Harrowmere, which shows every pack and fills every page, not
  // the examples of data the program cannot show, which sort first.
  EXPECT_EQ(PreselectedNeighborhood(catalogue.Items, ""), "N001");

  // The second neighborhood carries a French name as well.
  Catalogue french = ScanCatalogue(env.NeighborhoodsFolder, 3, messages);
  ASSERT_NE(french.Find("N002"), nullptr);
  EXPECT_EQ(french.Find("N002")->Name, "Brackenfold-le-Vieux");
  EXPECT_EQ(french.Find("N001")->Name, "Harrowmere");
}

TEST(DemoGameTest, EveryNeighborhoodLoadsWithEachCharacterMatchedToItsRecords) {
  DemoPrefix demo;
  BuiltInImageLibrary images;
  NullMessageSink quiet;
  const std::shared_ptr<const Bitmap> placeholder = LoadPlaceholderPicture(images, quiet);
  ASSERT_TRUE(placeholder);

  Workspace ws;
  ws.UserDataFolder = demo.env.UserDataFolder;
  ws.NeighborhoodsFolder = demo.env.NeighborhoodsFolder;
  ws.Neighborhoods = ScanCatalogue(ws.NeighborhoodsFolder, 1, quiet).Items;
  ASSERT_EQ(ws.Neighborhoods.size(), 4u);

  struct Expected {
    std::size_t characters, households, relations, ties, genes;
  };
  const std::map<std::string, Expected> expected = {
      {"N001", {13, 3, 22, 24, 10}}, {"N002", {4, 2, 6, 6, 3}}, {"G001", {3, 1, 3, 2, 2}}, {"F001", {2, 1, 0, 2, 0}}};
  std::set<std::int16_t> versions;
  for (std::size_t i = 0; i < ws.Neighborhoods.size(); ++i) {
    const std::string folder = ws.Neighborhoods[i].FolderName;
    SCOPED_TRACE(folder);
    CollectingMessageSink messages;
    ASSERT_EQ(LoadNeighborhood(ws, folder, LoadOptions{images, messages, SortOrder::First, {}}).result, LoadResult::Loaded);
    const Expected& want = expected.at(folder);
    // One workspace takes each neighborhood in turn, so exact counts also catch leftovers: F001's
    // 2 characters staying on would make G001's 3 into 5.
    EXPECT_EQ(ws.Characters.size(), want.characters);
    EXPECT_EQ(ws.Households.size(), want.households);
    EXPECT_EQ(ws.Relations.size(), want.relations);
    EXPECT_EQ(ws.FamilyTies.size(), want.ties);
    EXPECT_EQ(ws.Dna.size(), want.genes);

    for (const Character& c : ws.Characters) {
      SCOPED_TRACE(c.ListText);
      const bool unknownVersion = folder == "F001" && c.FirstName == "Bram";
      EXPECT_EQ(c.DescriptionFound, !unknownVersion);
      if (!c.DescriptionFound) continue;
      versions.insert(c.Record.Version);
      // Household membership agrees in both directions.
      const Household* household = ws.HouseholdOf(c);
      // Family number 0 means no household, and a nonzero one must lead to one.
      EXPECT_EQ(household != nullptr, c.Record.FamilyNumber != 0);
      if (household) {
        EXPECT_NE(std::find(household->Record.Members.begin(), household->Record.Members.end(), c.CharacterId),
                  household->Record.Members.end());
      }
      EXPECT_EQ(c.HasBody, c.FirstName != "Odo");
      // A picture from the thumbnail, except where there is none or it is not a JPEG.
      const bool placeholderExpected = c.FirstName == "Odo" || c.FirstName == "Nico";
      ASSERT_TRUE(c.Picture);
      // The pictures are compared by content, so a copy of the placeholder counts as the
      // placeholder.
      EXPECT_EQ(*c.Picture == *placeholder, placeholderExpected);
      // Pim's package holds a grey thumbnail at an instance whose low byte is 0 after the coloured
      // one: the picture must be the coloured one.
      if (c.FirstName == "Pim") {
        // Pixels are taken as three bytes each. In a grey pixel the first two are equal, so one
        // pixel where they differ shows colour.
        bool colour = false;
        for (std::size_t p = 0; p + 2 < c.Picture->Pixels.size(); p += 3)
          colour = colour || c.Picture->Pixels[p] != c.Picture->Pixels[p + 1];
        EXPECT_TRUE(colour);
      }
      EXPECT_EQ(c.PropSkinColor.size(), 36u);
    }
    for (const Household& h : ws.Households)
      for (const Id4& member : h.Record.Members) {
        // The other direction: starting from the household, each member must exist, even one whose
        // description was not found.
        const Character* c = ws.CharacterWithId(member);
        ASSERT_NE(c, nullptr);
        if (!c->DescriptionFound) continue;  // its description is of a version the program does not know
        EXPECT_EQ(static_cast<std::uint32_t>(c->Record.FamilyNumber), h.InstanceId);
      }
    for (const auto& r : ws.Relations) {
      EXPECT_NE(ws.CharacterWithInstance(r.OwnerId), nullptr);
      EXPECT_NE(ws.CharacterWithInstance(r.TargetId), nullptr);
    }
    for (const DNA& d : ws.Dna) EXPECT_NE(ws.CharacterWithInstance(d.InstanceId), nullptr);

    const bool unknownMessage =
        std::count(messages.messages.begin(), messages.messages.end(), kUnknownCharacterFormatMessage) > 0;
    EXPECT_EQ(unknownMessage, folder == "F001");
    if (folder != "F001") {
      // The text after << is evaluated only when the check fails, so front() is never called on an
      // empty list.
      EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();
    }

    if (folder == "N001") {
      const Character* pet = nullptr;
      for (const Character& c : ws.Characters)
        if (c.Record.Species != 0) pet = &c;
      ASSERT_NE(pet, nullptr);
      EXPECT_EQ(pet->FirstName, "Biscuit");
    }
  }
  // The demo holds a description of every version the program knows.
  std::set<std::int16_t> allKnown;
  for (const auto& v : DescriptionVersions()) allKnown.insert(v.Version);
  // Equality means that a version added to DescriptionVersions() also needs a demo character that
  // uses it.
  EXPECT_EQ(versions, allKnown);
}

TEST(DemoGameTest, CommandWritesThePrefixAndRefusesToWriteOverFiles) {
  TempDir dir;
  auto run = test::RunCli({"demo", (dir / "prefix").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find((fs::absolute(dir / "prefix") / demo::DemoUserDataFolder()).string()), std::string::npos)
      << run.out;
  auto env = test::RunCli({"--wine-prefix", (dir / "prefix").string(), "neighborhoods"});
  EXPECT_EQ(env.exitCode, 0) << env.err;
  EXPECT_NE(env.out.find("N001 : Harrowmere"), std::string::npos) << env.out;

  // Taken before the refused run, so the comparison covers each file's bytes and not just the exit
  // code.
  const auto before = ReadTree(dir / "prefix");
  auto again = test::RunCli({"demo", (dir / "prefix").string()});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("not empty"), std::string::npos) << again.err;
  EXPECT_TRUE(ReadTree(dir / "prefix") == before);
  // A missing folder argument gives 2, apart from the 1 of a refused write.
  EXPECT_EQ(test::RunCli({"demo"}).exitCode, 2);
}

}  // namespace
}  // namespace vandrel
