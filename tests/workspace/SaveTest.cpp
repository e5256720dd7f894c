#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "formats/PropertySet.h"
#include "formats/Texts.h"
#include "package/PackageWriter.h"
#include "platform/FileIo.h"
#include "platform/Journal.h"
#include "workspace/Editor.h"
#include "workspace/WorkspaceSaver.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

// Hidden items below `folder`: temporary files, kept copies, journals.
std::vector<fs::path> HiddenItemsIn(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path());
  return found;
}

class WorkspaceSaveTest : public ::testing::Test {
 protected:
  void Open(const NeighborhoodPlan& plan, int gameLanguage = 1) {
    plan_ = plan;
    package_ = WriteNeighborhood(dir_.path(), plan);
    ws_ = Workspace();
    ASSERT_EQ(OpenAndLoad(ws_, dir_.path(), plan.folder, images_, messages_, SortOrder::First, gameLanguage).result,
              LoadResult::Loaded);
    messages_.messages.clear();
  }
  SaveOutcome Save() { return SaveWorkspace(ws_, {images_, messages_}); }
  fs::path CharacterFile(const std::string& name) const { return dir_.path() / plan_.folder / "Characters" / name; }
  Character& Named(const std::string& first) { return *CharacterNamed(ws_, first); }

  TempDir dir_;
  NeighborhoodPlan plan_;
  fs::path package_;
  Workspace ws_;
  BuiltInImageLibrary images_;
  CollectingMessageSink messages_;
};

TEST_F(WorkspaceSaveTest, FieldEditChangesOnlyThatFieldAndClearsEveryFlag) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  Open(plan);
  const Bytes before = ReadFileOrDie(package_);
  NullMessageSink quiet;
  const Bytes flattened = FlattenImage(before, quiet)->image;
  std::map<fs::path, Bytes> characterFiles;
  for (const auto& c : plan.characters) characterFiles[CharacterFile(c.fileName)] = ReadFileOrDie(CharacterFile(c.fileName));

  Character& ann = Named("Ann");
  ann.Record.SkillBody = 750;
  ann.Modified = true;
  ws_.Relations[0].Modified = true;
  ws_.Households[0].Modified = true;
  ws_.Dna[0].Modified = true;
  ws_.Current()->Modified = true;
  SaveOutcome outcome = Save();
  ASSERT_TRUE(outcome.ok());
  ASSERT_EQ(outcome.packages.size(), 2u);  // the neighborhood and Ann
  EXPECT_FALSE(ws_.HasUnsavedChanges());

  // The rebuilt package equals its flattened original but for SkillBody's two bytes in Ann's
  // description (every other resource is rewritten to the bytes it held).
  const Bytes after = ReadFileOrDie(package_);
  ASSERT_EQ(after.size(), flattened.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < after.size(); ++i)
    if (after[i] != flattened[i]) changed.push_back(i);
  std::size_t annOffset = 0;
  for (const IndexEntry& e : IndexOf(after))
    if (e.TypeId == kCharacterDescriptionType && e.InstanceId == 3) annOffset = e.Offset;
  EXPECT_EQ(changed, (std::vector<std::size_t>{annOffset + 46, annOffset + 47}));
  EXPECT_EQ(LoadLE16(after.data() + annOffset + 46), 750);

  // Only Ann's package was rewritten; its text set now has 132 entries.
  for (const auto& [path, bytes] : characterFiles) {
    if (path.filename() == "N001_User00003.package") continue;
    EXPECT_EQ(ReadFileOrDie(path), bytes) << path;
  }
  auto texts = ReadTextEntries(*StoredResource(ReadFileOrDie(CharacterFile("N001_User00003.package")), kTextSetType));
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->size(), 132u);

  // Reloading shows the new value.
  Workspace reloaded;
  ASSERT_EQ(OpenAndLoad(reloaded, dir_.path(), "N001", images_, messages_).result, LoadResult::Loaded);
  EXPECT_EQ(CharacterNamed(reloaded, "Ann")->Record.SkillBody, 750);
  EXPECT_EQ(CharacterNamed(reloaded, "Ann")->FirstName, "Ann");
}

TEST_F(WorkspaceSaveTest, RewrittenRecordsAreRebuiltFromTheModel) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  // Family ties whose unread fields are not 1, and a neighborhood text set with entries of other
  // languages: both are rebuilt, so their lengths change and the offsets after them move.
  plan.ties = FamilyTieList{{3, kTieSpouse, 4}, {4, kTieSpouse, 3}, {3, 7, 4}};
  Open(plan, 5);
  ws_.Current()->Name = "Renamed";
  ws_.Current()->Modified = true;
  ws_.FamilyTies.push_back({4, kTieChild, 3});
  ASSERT_TRUE(Save().ok());
  const Bytes after = ReadFileOrDie(package_);
  EXPECT_EQ(*StoredResource(after, kTextSetType), WriteNeighborhoodTexts("Renamed", "A quiet town", 5));
  auto entries = ReadTextEntries(*StoredResource(after, kTextSetType));
  ASSERT_EQ(entries->size(), 4u);
  EXPECT_EQ((*entries)[2].Language, 5);
  EXPECT_EQ(*StoredResource(after, kFamilyTiesType), WriteFamilyTies(ws_.FamilyTies));
  // Every resource not rewritten keeps its bytes; the index lists the same resources in order.
  const auto original = IndexOf(NeighborhoodPackage(plan));
  const auto saved = IndexOf(after);
  ASSERT_EQ(saved.size(), original.size());
  const Bytes source = NeighborhoodPackage(plan);
  for (std::size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(saved[i].TypeId, original[i].TypeId);
    EXPECT_EQ(saved[i].InstanceId, original[i].InstanceId);
    if (saved[i].TypeId == kTextSetType || saved[i].TypeId == kFamilyTiesType) continue;
    EXPECT_TRUE(std::equal(after.begin() + saved[i].Offset, after.begin() + saved[i].Offset + saved[i].Size,
                           source.begin() + original[i].Offset, source.begin() + original[i].Offset + original[i].Size))
        << TypeText(saved[i].TypeId);
  }
  EXPECT_EQ(LoadLE32(after.data() + kHeaderIndexOffset) + saved.size() * 24, after.size());
  EXPECT_EQ(LoadLE32(after.data() + kHeaderHoleCount), 0u);
}

TEST_F(WorkspaceSaveTest, NameChangeAloneRewritesNoCharacterPackage) {
  Open(TypicalNeighborhood());
  std::vector<Bytes> before;
  for (const auto& c : plan_.characters) before.push_back(ReadFileOrDie(CharacterFile(c.fileName)));
  ws_.Current()->Name = "New Name";
  ws_.Current()->Modified = true;
  SaveOutcome outcome = Save();
  ASSERT_TRUE(outcome.ok());
  ASSERT_EQ(outcome.packages.size(), 1u);
  EXPECT_EQ(outcome.packages[0].path, package_);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(ReadFileOrDie(CharacterFile(plan_.characters[i].fileName)), before[i]);
  Workspace reloaded;
  ASSERT_EQ(OpenAndLoad(reloaded, dir_.path(), "N001", images_, messages_).result, LoadResult::Loaded);
  EXPECT_EQ(reloaded.Current()->Name, "New Name");
}

TEST_F(WorkspaceSaveTest, CompressedPackagesAreSavedUncompressedWithoutDirectory) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.compressed = true;
  for (auto& c : plan.characters) c.compressed = true;
  Open(plan);
  ASSERT_TRUE(StoredResource(ReadFileOrDie(package_), kCompressionDirectoryId).has_value());
  Named("Bob").Modified = true;
  ASSERT_TRUE(Save().ok());
  for (const fs::path& path : {package_, CharacterFile("N001_User00004.package")}) {
    const Bytes after = ReadFileOrDie(path);
    for (const IndexEntry& e : IndexOf(after)) {
      EXPECT_NE(e.TypeId, kCompressionDirectoryId) << path;
      EXPECT_FALSE(IsCompressed(after, e)) << path << " " << TypeText(e.TypeId);
    }
  }
  Workspace reloaded;
  ASSERT_EQ(OpenAndLoad(reloaded, dir_.path(), "N001", images_, messages_).result, LoadResult::Loaded);
  EXPECT_EQ(reloaded.Characters.size(), 3u);
  EXPECT_EQ(CharacterNamed(reloaded, "Bob")->Record.SkillBody, 100);
  EXPECT_EQ(reloaded.Households.size(), 2u);
}

// A gene set is rewritten only when its character and its DNA record are both marked.
TEST_F(WorkspaceSaveTest, GeneSetRewrittenOnlyWhenBothFlagsAreSet) {
  for (bool characterModified : {false, true}) {
    for (bool dnaModified : {false, true}) {
      SCOPED_TRACE(testing::Message() << "character " << characterModified << " dna " << dnaModified);
      Open(TypicalNeighborhood());
      DNA* dna = ws_.DnaOf(Named("Ann"));
      ASSERT_NE(dna, nullptr);
      dna->Genes.Key5 = "00000009-0000-0000-0000-000000000000";
      dna->Modified = dnaModified;
      Named("Ann").Modified = characterModified;
      const Bytes original = *StoredResource(ReadFileOrDie(package_), kGenePropertySetType, 3u);
      ASSERT_TRUE(Save().ok());
      const Bytes saved = *StoredResource(ReadFileOrDie(package_), kGenePropertySetType, 3u);
      if (characterModified && dnaModified)
        EXPECT_EQ(saved, WriteDna(dna->Genes));
      else
        EXPECT_EQ(saved, original);
      EXPECT_FALSE(dna->Modified);
    }
  }
}

TEST_F(WorkspaceSaveTest, HouseholdsRelationshipsAndStringTables) {
  Open(TypicalNeighborhood());
  Household& lee = ws_.Households[0];
  lee.Record.Cash = 50000;
  lee.Record.Members.pop_back();
  lee.Name = "Lees";
  lee.Modified = true;
  ws_.Relations[1].ShortTerm = 99;
  ws_.Relations.erase(ws_.Relations.begin() + 2);  // its record is dropped from the package
  const Bytes before = ReadFileOrDie(package_);
  const Bytes otherHousehold = *StoredResource(before, kHouseholdType, 2u);
  ASSERT_TRUE(Save().ok());
  const Bytes after = ReadFileOrDie(package_);
  const Bytes record = *StoredResource(after, kHouseholdType, 1u);
  EXPECT_EQ(record.size(), StoredResource(before, kHouseholdType, 1u)->size() - 4);
  EXPECT_EQ(static_cast<std::int32_t>(LoadLE32(record.data() + 28)), 50000);
  EXPECT_EQ(LoadLE32(record.data() + 40), 1u);
  EXPECT_EQ(*StoredResource(after, kHouseholdType, 2u), otherHousehold);
  EXPECT_EQ(*StoredResource(after, kStringTableType, 1u), WriteHouseholdTexts("Lees", "They moved in", 1));
  EXPECT_FALSE(StoredResource(after, kRelationshipType, (3u << 16) | 0x8005u).has_value());
  EXPECT_EQ(IndexOf(after).size(), IndexOf(before).size() - 1);
  Workspace reloaded;
  ASSERT_EQ(OpenAndLoad(reloaded, dir_.path(), "N001", images_, messages_).result, LoadResult::Loaded);
  EXPECT_EQ(HouseholdListText(reloaded.Households[0]), "Lees");
  EXPECT_EQ(reloaded.Households[0].Record.Cash, 50000);
  ASSERT_EQ(reloaded.Relations.size(), 2u);
  EXPECT_EQ(reloaded.Relations[1].ShortTerm, 99);
  EXPECT_EQ(reloaded.Relations[1].RelBitTwo, 0x80);
}

// Two records for one owner and target: each is written from the first entry the list holds for
// the pair. The record whose entry the list lost goes.
TEST_F(WorkspaceSaveTest, EveryRecordOfAPairIsWrittenFromItsFirstEntry) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.relationships = {{3, 4, 50, 80, 0x19, 0x3F}, {4, 3, -20, 10, 0x01, 0x80}, {3, 4, -7, -8, 0, 0}};
  Open(plan);
  ASSERT_EQ(ws_.Relations.size(), 3u);
  ws_.Relations[0].ShortTerm = 77;
  ws_.Relations.erase(ws_.Relations.begin() + 1);  // 4 -> 3 has no entry now
  ASSERT_TRUE(Save().ok());
  const Bytes after = ReadFileOrDie(package_);
  std::vector<std::int32_t> shortTerms;
  int reverse = 0;
  for (const IndexEntry& e : IndexOf(after)) {
    if (e.TypeId != kRelationshipType) continue;
    const ByteSpan record = ByteSpan(after).subspan(e.Offset, e.Size);
    if (e.InstanceId == ((3u << 16) | 4u)) shortTerms.push_back(static_cast<std::int32_t>(LoadLE32(record.data() + 8)));
    reverse += e.InstanceId == ((4u << 16) | 3u);
  }
  EXPECT_EQ(shortTerms, (std::vector<std::int32_t>{77, 77}));
  EXPECT_EQ(reverse, 0);
}

TEST_F(WorkspaceSaveTest, FamilyTiesRecordThatCouldNotBeReadWholeIsKept) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  Bytes ties = WriteFamilyTies(*plan.ties);
  StoreLE32(ties.data() + 4, 40);  // claims more blocks than it holds
  plan.tiesRecord = ties;
  Open(plan);
  EXPECT_EQ(ws_.TiesState, FamilyTiesState::Incomplete);
  EXPECT_EQ(ws_.FamilyTies.size(), 4u);
  ASSERT_TRUE(Save().ok());
  EXPECT_EQ(*StoredResource(ReadFileOrDie(package_), kFamilyTiesType), ties);
}

TEST_F(WorkspaceSaveTest, CharacterPackageRebuild) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.characters[2].thumbnails = {{1, 128, 90, true}, {2, 128, 80, true}};
  plan.characters[1].hair = "short";  // a stored colour text of another length
  Open(plan, 3);
  Character& cid = Named("Cid");
  cid.ThumbnailStale = true;
  cid.PropSkinColor = std::string(36, 'S');
  cid.Modified = true;
  Character& bob = Named("Bob");
  bob.PropHairColor = std::string(36, 'H');
  bob.PropEyeColor = "not 36 long";
  bob.Modified = true;
  ASSERT_TRUE(Save().ok());
  EXPECT_EQ(messages_.messages, std::vector<std::string>{"Data Length Mismatch (chHairColor)"});

  const Bytes cidPackage = ReadFileOrDie(CharacterFile("N001_User00005.package"));
  EXPECT_EQ(LoadLE32(cidPackage.data() + kHeaderIndexSize) / LoadLE32(cidPackage.data() + kHeaderIndexCount), 20u);
  EXPECT_FALSE(StoredResource(cidPackage, kThumbnailTypeId).has_value());
  EXPECT_FALSE(cid.ThumbnailStale);
  EXPECT_EQ(cid.Picture->Pixels, PlaceholderPicture()->pixels);
  auto texts = ReadTextEntries(*StoredResource(cidPackage, kTextSetType));
  ASSERT_EQ(texts->size(), 132u);
  EXPECT_EQ((*texts)[2 * 3].Value, "Cid");  // language 3 carries the names too
  EXPECT_EQ((*texts)[3].Value, "");         // language 2 does not
  CharacterProperties props;
  ReadCharacterProperties(*StoredResource(cidPackage, kCharacterPropertiesType), props);
  EXPECT_EQ(props.SkinColor, std::string(36, 'S'));

  const Bytes bobPackage = ReadFileOrDie(CharacterFile("N001_User00004.package"));
  EXPECT_EQ(LoadLE32(bobPackage.data() + kHeaderIndexSize) / LoadLE32(bobPackage.data() + kHeaderIndexCount), 24u);
  CharacterProperties bobProps;
  ReadCharacterProperties(*StoredResource(bobPackage, kCharacterPropertiesType), bobProps);
  EXPECT_EQ(bobProps.HairColor, "short");
  EXPECT_EQ(bobProps.EyeColor, std::string(36, 'e'));
}

// A donor package holding all nine body types (the fixture's packages hold two of them), or all but
// the type `missing` (0 for none).
Bytes DonorPackage(const CharacterPlan& plan, std::uint32_t missing = 0) {
  const Bytes base = CharacterPackage(plan);
  PackageWriter writer;
  std::vector<std::uint32_t> present;
  for (const IndexEntry& e : IndexOf(base)) {
    if (e.TypeId == kCompressionDirectoryType || e.TypeId == missing) continue;
    Bytes data;
    NullMessageSink quiet;
    EXPECT_EQ(ExtractResource(base, e, data, quiet), ExtractResult::Ok);
    writer.Add({e.TypeId, e.GroupId, e.InstanceId, e.InstanceHi}, data, true);
    present.push_back(e.TypeId);
  }
  for (std::uint32_t type : kBodyResourceTypes)
    if (type != missing && std::find(present.begin(), present.end(), type) == present.end())
      writer.Add(type, 1, 1, AsBytes("body part " + TypeText(type)), true);
  return writer.Build();
}

TEST_F(WorkspaceSaveTest, CloneTakesTheDonorsBodyResources) {
  Open(TypicalNeighborhood());
  // The donor: a package with its own body resources, a thumbnail and a property set.
  CharacterPlan donorPlan = plan_.characters[1];
  donorPlan.skin = std::string(36, 'D');
  const fs::path donor = dir_.path() / "donor.package";
  WriteFileOrDie(donor, DonorPackage(donorPlan));
  const Bytes donorBefore = ReadFileOrDie(donor);
  Character& ann = Named("Ann");
  ann.CloneSource = donor.string();
  ann.ClonePending = true;
  ann.Modified = true;
  ASSERT_TRUE(Save().ok());
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(ReadFileOrDie(donor), donorBefore);  // the donor is read, never written
  const Bytes annPackage = ReadFileOrDie(CharacterFile("N001_User00003.package"));
  std::vector<std::string> types;
  for (const IndexEntry& e : IndexOf(annPackage)) types.push_back(TypeText(e.TypeId));
  // Own resources not replaced, in order, then the donor's body types in its own order.
  EXPECT_EQ(types, (std::vector<std::string>{"4F424A44", "EBFEE342", "43545353", "AC598EAC", "CCCEF852", "AC506764",
                                             "EBCF3E27", "AC4F8687", "7BA3838C", "49596978", "E519C933", "FC6EB1F7"}));
  CharacterProperties props;
  ReadCharacterProperties(*StoredResource(annPackage, kCharacterPropertiesType), props);
  EXPECT_EQ(props.SkinColor, std::string(36, 's'));  // patched with Ann's own colour text
  EXPECT_TRUE(ann.CloneSource.empty());
  EXPECT_FALSE(ann.ClonePending);
  EXPECT_EQ(ann.Picture->Pixels, PlaceholderPicture()->pixels);
}

// A body is never lost: a clone source that lacks a body type by the time Save runs is dropped, the
// character keeps its own body, and the player is told.
TEST_F(WorkspaceSaveTest, CloneFromAnIncompleteSourceKeepsTheOwnBody) {
  Open(TypicalNeighborhood());
  const fs::path donor = dir_.path() / "donor.package";
  WriteFileOrDie(donor, DonorPackage(plan_.characters[1], 0xE519C933));
  const Bytes annBefore = ReadFileOrDie(CharacterFile("N001_User00003.package"));
  Character& ann = Named("Ann");
  ann.CloneSource = donor.string();
  ann.ClonePending = true;
  ann.Modified = true;
  ASSERT_TRUE(Save().ok());
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_NE(messages_.messages[0].find("keeps its own body"), std::string::npos) << messages_.messages[0];
  const Bytes annAfter = ReadFileOrDie(CharacterFile("N001_User00003.package"));
  EXPECT_EQ(*StoredResource(annAfter, kBodyType), *StoredResource(annBefore, kBodyType));
  EXPECT_FALSE(StoredResource(annAfter, 0xAC506764));
  EXPECT_TRUE(ann.CloneSource.empty());
  EXPECT_FALSE(ann.ClonePending);
}

// A save is all or nothing across its files: a failure at any step, while a temporary file is
// written or while the files are renamed into place, leaves every file as it was and no temporary
// file behind, and keeps every edit for another try.
TEST(WorkspaceSaveAllOrNothingTest, AFailureAtAnyStepReplacesNoFile) {
  struct Case {
    AtomicWriteStage stage;
    int nth;   // which time the stage is reached
    int file;  // the file the message names: 1 the neighborhood package, 2 Ann's package
  };
  // The save's journal is written (created, flushed) after both images are prepared and before the
  // first package is renamed; the group renames it into place itself, so the first rename and
  // folder flush the hook counts are the neighborhood package's.
  const Case cases[] = {{AtomicWriteStage::Create, 1, 1},      {AtomicWriteStage::Create, 2, 2},
                        {AtomicWriteStage::HalfWritten, 2, 2}, {AtomicWriteStage::Flush, 1, 1},
                        {AtomicWriteStage::Create, 3, 1},      {AtomicWriteStage::Flush, 3, 1},
                        {AtomicWriteStage::Rename, 1, 1},      {AtomicWriteStage::Rename, 2, 2},
                        {AtomicWriteStage::SyncFolder, 1, 1},  {AtomicWriteStage::SyncFolder, 2, 2}};
  // On a file system without hard links the old contents are kept as copies: the same holds.
  for (bool hardLinks : {true, false})
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << static_cast<int>(c.stage) << ", nth " << c.nth
                                    << (hardLinks ? "" : ", without hard links"));
    SetHardLinksRefusedForTesting(!hardLinks);
    TempDir dir;
    NeighborhoodPlan plan = TypicalNeighborhood();
    plan.compressed = true;
    const fs::path package = WriteNeighborhood(dir.path(), plan);
    const fs::path annFile = dir.path() / "N001" / "Characters" / "N001_User00003.package";
    const Bytes before = ReadFileOrDie(package), annBefore = ReadFileOrDie(annFile);
    Workspace ws;
    BuiltInImageLibrary images;
    CollectingMessageSink messages;
    ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
    messages.messages.clear();
    Character& ann = *CharacterNamed(ws, "Ann");
    ann.Record.SkillBody = 999;
    ann.FirstName = "Anna";
    ann.Modified = true;
    ws.Current()->Modified = true;

    SetAtomicWriteFaultHookForTesting(FailNthAtomicWriteStage(c.stage, c.nth));
    SaveOutcome outcome = SaveWorkspace(ws, {images, messages});
    SetAtomicWriteFaultHookForTesting(nullptr);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(ReadFileOrDie(package), before);
    EXPECT_EQ(ReadFileOrDie(annFile), annBefore);
    EXPECT_TRUE(StrayTemporaryFiles(dir.path()).empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    const fs::path failed = c.file == 1 ? package : annFile;
    EXPECT_NE(messages.messages[0].find(failed.string()), std::string::npos) << messages.messages[0];
    EXPECT_NE(messages.messages[0].find("The file was left as it was."), std::string::npos) << messages.messages[0];
    EXPECT_TRUE(HiddenItemsIn(dir.path()).empty()) << "no kept copy or journal stays";
    ASSERT_EQ(outcome.packages.size(), 2u);
    EXPECT_FALSE(outcome.packages[0].status.ok());
    EXPECT_FALSE(outcome.packages[1].status.ok());
    // Every edit stays marked, so the player can save again.
    EXPECT_TRUE(ann.Modified);
    EXPECT_TRUE(ws.Current()->Modified);
    ASSERT_TRUE(SaveWorkspace(ws, {images, messages}).ok());
    EXPECT_FALSE(ws.HasUnsavedChanges());
    SetHardLinksRefusedForTesting(false);
    Workspace reloaded;
    ASSERT_EQ(OpenAndLoad(reloaded, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
    EXPECT_EQ(CharacterNamed(reloaded, "Anna")->Record.SkillBody, 999);
  }
  SetHardLinksRefusedForTesting(false);
}

// A save stopped by a version that fingerprinted files byte at a time (64-bit FNV-1a, records
// tagged "file") is still settled: finished when every new image is whole, undone otherwise.
TEST(WorkspaceSaveAllOrNothingTest, AJournalOfTheByteAtATimeDigestIsStillSettled) {
  auto fnv = [](ByteSpan data) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : data) h = (h ^ b) * 0x100000001b3ull;
    return std::to_string(data.size()) + "\t" + std::to_string(h);
  };
  auto bytes = [](std::string_view text) {
    const ByteSpan span = AsBytes(text);
    return Bytes(span.begin(), span.end());
  };
  for (bool secondImageWhole : {true, false}) {
    SCOPED_TRACE(secondImageWhole ? "finished" : "undone");
    TempDir dir;
    const Bytes oldA = bytes("old contents of a"), newA = bytes("new contents of a, longer");
    const Bytes oldB = bytes("old b"), newB = bytes("new contents of b");
    const fs::path a = dir.path() / "a.package", b = dir.path() / "b.package";
    const fs::path keptA = dir.path() / ".a.package~kept", keptB = dir.path() / ".b.package~kept";
    const fs::path newImageA = dir.path() / ".a.package~new", newImageB = dir.path() / ".b.package~new";
    // Stopped after a was replaced: a holds its new contents and its old ones are kept; b still
    // holds its old contents, its new image beside it (whole, or cut short).
    WriteFileOrDie(a, newA);
    WriteFileOrDie(keptA, oldA);
    WriteFileOrDie(b, oldB);
    WriteFileOrDie(keptB, oldB);
    WriteFileOrDie(newImageB, secondImageWhole ? newB : Bytes(newB.begin(), newB.begin() + 5));
    auto record = [&](const fs::path& target, const fs::path& kept, const fs::path& image, const Bytes& o,
                      const Bytes& n) {
      return "file\t" + PathText(target) + "\t" + PathText(kept) + "\t" + PathText(image) + "\t" + fnv(o) + "\t" +
             fnv(n) + "\n";
    };
    const fs::path journal = JournalPath(dir.path(), "save");
    WriteFileOrDie(journal, bytes("vandrel-journal 1\nreplace\n" + record(a, keptA, newImageA, oldA, newA) +
                                      record(b, keptB, newImageB, oldB, newB) + "end\n"));

    const GroupRecovery recovery = RecoverGroup(journal);
    EXPECT_EQ(recovery.Result, secondImageWhole ? RecoveryResult::Finished : RecoveryResult::RolledBack);
    EXPECT_TRUE(recovery.Problems.empty());
    EXPECT_EQ(ReadFileOrDie(a), secondImageWhole ? newA : oldA);
    EXPECT_EQ(ReadFileOrDie(b), secondImageWhole ? newB : oldB);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_FALSE(fs::exists(keptA) || fs::exists(keptB) || fs::exists(newImageB));
  }
}

TEST_F(WorkspaceSaveTest, UnreadableSourceIsReportedAndNothingIsWritten) {
  Open(TypicalNeighborhood());
  Character& bob = Named("Bob");
  bob.Modified = true;
  // A character package whose index now points outside the file.
  const fs::path bobFile = CharacterFile("N001_User00004.package");
  Bytes broken = ReadFileOrDie(bobFile);
  broken.resize(broken.size() - 30);
  WriteFileOrDie(bobFile, broken);
  const Bytes neighborhoodBefore = ReadFileOrDie(package_);
  SaveOutcome outcome = Save();
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(ReadFileOrDie(bobFile), broken);
  // The neighborhood package, whose image was ready, is not replaced either: no half-saved neighborhood.
  EXPECT_EQ(ReadFileOrDie(package_), neighborhoodBefore);
  EXPECT_TRUE(bob.Modified);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_NE(messages_.messages[0].find("N001_User00004.package"), std::string::npos);
}

// `package` rebuilt with `tail` appended to the first resource of `type`.
Bytes WithTail(const Bytes& package, std::uint32_t type, ByteSpan tail) {
  const auto entries = IndexOf(package);
  PackageWriter writer(static_cast<std::int32_t>(LoadLE32(&package[kHeaderIndexSize]) / entries.size()));
  bool done = false;
  for (const IndexEntry& e : entries) {
    Bytes data(package.begin() + e.Offset, package.begin() + e.Offset + e.Size);
    if (e.TypeId == type && !done) {
      AppendBytes(data, tail);
      done = true;
    }
    writer.Add({e.TypeId, e.GroupId, e.InstanceId, e.InstanceHi}, data);
  }
  EXPECT_TRUE(done);
  return writer.Build();
}

TEST_F(WorkspaceSaveTest, BytesAfterTextsAndTiesSurviveAnEditAndSave) {
  const Bytes tail{0xDE, 0xAD, 0x00, 0xBE, 0xEF, 0x00, 0x07};
  struct Case {
    const char* name;
    std::uint32_t type;
    bool inCharacterPackage;
    std::function<void(Workspace&)> edit;
    std::function<Bytes(const Workspace&)> rewritten;  // the record as written, before the tail
  };
  const std::vector<Case> cases = {
      {"neighborhood text set", kTextSetType, false,
       [](Workspace& ws) {
         ws.Current()->Name = "Renamed";
         ws.Current()->Modified = true;
       },
       [](const Workspace&) { return WriteNeighborhoodTexts("Renamed", "A quiet town", 1); }},
      {"household string table", kStringTableType, false,
       [](Workspace& ws) {
         ws.Households[0].Name = "Lees";
         ws.Households[0].Modified = true;
       },
       [](const Workspace& ws) { return WriteHouseholdTexts("Lees", ws.Households[0].Description, 1); }},
      {"family ties", kFamilyTiesType, false,
       [](Workspace& ws) { ws.FamilyTies.push_back({4, kTieChild, 3}); },
       [](const Workspace& ws) { return WriteFamilyTies(ws.FamilyTies); }},
      {"character text set", kTextSetType, true,
       [](Workspace& ws) {
         Character& ann = *CharacterNamed(ws, "Ann");
         ann.FirstName = "Annie";
         ann.Modified = true;
       },
       [](const Workspace&) { return WriteCharacterTexts("Annie", "Likes gardens", "Lee", 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NeighborhoodPlan plan = TypicalNeighborhood();
    plan.ties = FamilyTieList{{3, kTieSpouse, 4}, {4, kTieSpouse, 3}};
    TempDir dir;
    const fs::path package = WriteNeighborhood(dir.path(), plan);
    const fs::path file =
        c.inCharacterPackage ? dir.path() / plan.folder / "Characters" / "N001_User00003.package" : package;
    WriteFileOrDie(file, WithTail(ReadFileOrDie(file), c.type, tail));
    ws_ = Workspace();
    ASSERT_EQ(OpenAndLoad(ws_, dir.path(), plan.folder, images_, messages_).result, LoadResult::Loaded);

    c.edit(ws_);
    ASSERT_TRUE(Save().ok());
    Bytes expected = c.rewritten(ws_);
    AppendBytes(expected, tail);
    EXPECT_EQ(*StoredResource(ReadFileOrDie(file), c.type), expected);
    // A second save keeps it byte for byte.
    ws_.Current()->Modified = true;
    ASSERT_TRUE(Save().ok());
    EXPECT_EQ(*StoredResource(ReadFileOrDie(file), c.type), expected);
  }
}

}  // namespace
}  // namespace vandrel::test

namespace vandrel::test {
namespace {

// Two descriptions with one character's id are both written from that character; a description
// of an unknown version is carried as stored.
TEST(WorkspaceSaveDescriptionsTest, DuplicatesWrittenFromOneCharacterUnknownVersionCarried) {
  TempDir dir;
  NeighborhoodPlan plan = TypicalNeighborhood();
  const Id4 annId = plan.characters[0].id;
  CharacterDescription first;
  first.SkillBody = 900;
  const Bytes unknown = DescriptionBytes(99, annId, {});
  plan.extraDescriptions = {{0x50, unknown}, {0x51, DescriptionBytes(51, annId, first)}};
  const fs::path package = WriteNeighborhood(dir.path(), plan);
  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  Character& ann = *CharacterNamed(ws, "Ann");
  ASSERT_EQ(ann.Record.SkillBody, 900);  // the first in index order
  ann.Record.SkillBody = 10;
  ann.Modified = true;
  ASSERT_TRUE(SaveWorkspace(ws, {images, messages}).ok());
  const Bytes after = ReadFileOrDie(package);
  EXPECT_EQ(LoadLE16(StoredResource(after, kCharacterDescriptionType, 0x51u)->data() + 46), 10);
  EXPECT_EQ(LoadLE16(StoredResource(after, kCharacterDescriptionType, 3u)->data() + 46), 10);
  EXPECT_EQ(*StoredResource(after, kCharacterDescriptionType, 0x50u), unknown);
  // Bob's description, not modified, is untouched.
  EXPECT_EQ(*StoredResource(after, kCharacterDescriptionType, 4u),
            DescriptionBytes(plan.characters[1].version, plan.characters[1].id, plan.characters[1].fields));
}

}  // namespace
}  // namespace vandrel::test

namespace vandrel::test {
namespace {

// A compressed neighborhood package is rebuilt from its resources as they decode; the image must be
// the one rebuilt from its flattened form, and a package that does not decode cleanly must fail as
// flattening it does.
TEST_F(WorkspaceSaveTest, ACompressedPackageRebuildsAsItsFlattenedForm) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.compressed = true;
  Open(plan);
  Named("Bob").Record.SkillBody = 321;
  Named("Bob").Modified = true;
  ws_.Households[0].Record.Cash = 777;
  ws_.Households[0].Modified = true;
  const Bytes compressed = ReadFileOrDie(package_);
  const Result<FlatPackage> flat = FlattenImage(compressed, messages_);
  ASSERT_TRUE(flat.ok());

  // The same resources with a second compression directory in front: it is reported and left out.
  const std::vector<IndexEntry> entries = IndexOf(compressed);
  const auto directory = std::find_if(entries.begin(), entries.end(),
                                      [](const IndexEntry& e) { return e.TypeId == kCompressionDirectoryId; });
  ASSERT_NE(directory, entries.end());
  PackageWriter twice(static_cast<std::int32_t>(LoadLE32(&compressed[kHeaderIndexSize]) / entries.size()));
  twice.WriteCompressionDirectory(false);
  twice.AddStored({directory->TypeId, directory->GroupId, directory->InstanceId, directory->InstanceHi},
                  ByteSpan(compressed).subspan(directory->Offset, directory->Size));
  for (const IndexEntry& e : entries)
    twice.AddStored({e.TypeId, e.GroupId, e.InstanceId, e.InstanceHi}, ByteSpan(compressed).subspan(e.Offset, e.Size));
  const Bytes twoDirectories = twice.Build();

  for (const Bytes* source : {&compressed, &twoDirectories}) {
    SaveJob fromFile = PrepareSave(ws_);
    SaveJob fromFlat = PrepareSave(ws_);
    messages_.messages.clear();
    const Result<Bytes> rebuilt = RebuildNeighborhoodPackage(fromFile, *source, messages_);
    const std::vector<std::string> shown = messages_.messages;
    const Result<Bytes> expected = RebuildNeighborhoodPackage(fromFlat, flat->image, messages_);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.status().message();
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(*rebuilt, *expected);
    EXPECT_EQ(LoadLE16(StoredResource(*rebuilt, kCharacterDescriptionType, 4u)->data() + 46), 321);
    EXPECT_EQ(shown.size(), source == &twoDirectories ? 1u : 0u);
  }

  // A compressed resource whose data runs short of its stated size.
  Bytes damaged = compressed;
  const auto packed = std::find_if(entries.begin(), entries.end(), [&](const IndexEntry& e) {
    return e.TypeId != kCompressionDirectoryId && IsCompressed(compressed, e);
  });
  ASSERT_NE(packed, entries.end());
  damaged[packed->Offset + 6] ^= 0x7F;
  const Result<FlatPackage> failed = FlattenImage(damaged, messages_);
  ASSERT_FALSE(failed.ok());
  SaveJob job = PrepareSave(ws_);
  const Result<Bytes> refused = RebuildNeighborhoodPackage(job, damaged, messages_);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().message(), failed.status().message());
}

}  // namespace
}  // namespace vandrel::test
