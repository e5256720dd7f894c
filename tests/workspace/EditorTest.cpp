#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "formats/Bmp.h"
#include "formats/Jpeg.h"
#include "formats/Png.h"
#include "formats/Texts.h"
#include "workspace/Editor.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

const CharacterKey kAnn{"N001_User00003.package"};  // version 51, household 1
const CharacterKey kBob{"N001_User00004.package"};  // version 42, household 1
const CharacterKey kCid{"N001_User00005.package"};  // version 32, no household

class EditorTest : public ::testing::Test {
 protected:
  void Open(const NeighborhoodPlan& plan, GameEnvironment env = {}) {
    plan_ = plan;
    package_ = WriteNeighborhood(dir_.path(), plan);
    env.NeighborhoodsFolder = dir_.path();
    editor_ = std::make_unique<Editor>(Settings::InFile(settingsDir_ / "settings.ini"), images_);
    ASSERT_EQ(editor_->Open(env, messages_), OpenResult::Ready);
    ASSERT_EQ(editor_->OpenNeighborhood(plan.folder, messages_).result, LoadResult::Loaded);
    listenerId_ = editor_->AddListener([this](const Change& c) { changes_.push_back(c); });
    messages_.messages.clear();
  }
  const Character& Get(const CharacterKey& key) { return *editor_->FindCharacter(key); }
  fs::path CharacterFile(const CharacterKey& key) const { return dir_.path() / plan_.folder / "Characters" / key.FileName; }

  TempDir dir_, settingsDir_;
  NeighborhoodPlan plan_;
  fs::path package_;
  BuiltInImageLibrary images_;
  CollectingMessageSink messages_;
  std::unique_ptr<Editor> editor_;
  std::vector<Change> changes_;
  int listenerId_ = 0;
};

TEST_F(EditorTest, FieldEditsAreCheckedStoredMarkedAndHeard) {
  Open(TypicalNeighborhood());
  struct Case {
    CharacterKey key;
    std::string field;
    long long value;
    bool accepted;
    std::string reason;  // part of the refusal
  };
  const Case cases[] = {
      {kAnn, "SkillBody", 1000, true, ""},
      {kAnn, "SkillBody", 1001, false, "0..1000"},
      {kAnn, "Talent", 205, true, ""},                     // free-time field of a version 51 description
      {kBob, "Talent", 205, false, "not stored in version 42"},
      {kCid, "MajorId", 1, false, "not stored in version 32"},
      {kAnn, "Species", 1, false, "never written back"},
      {kAnn, "LotJobValue1", 3, false, "written only by a change of CareerId"},
      {kAnn, "NoSuchField", 3, false, "unknown field"},
      {kAnn, "CareerId", 3, false, "holds an id"},
      {CharacterKey{"Nobody.package"}, "SkillBody", 3, false, "no character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.FileName + " " + c.field);
    changes_.clear();
    const bool wasModified = editor_->FindCharacter(c.key) && editor_->FindCharacter(c.key)->Modified;
    Status s = editor_->SetField(c.key, c.field, c.value);
    EXPECT_EQ(s.ok(), c.accepted) << s.message();
    if (c.accepted) {
      EXPECT_EQ(GetFieldNumber(Get(c.key), *FindDescriptionField(c.field)), c.value);
      EXPECT_TRUE(Get(c.key).Modified);
      ASSERT_EQ(changes_.size(), 1u);
      EXPECT_EQ(changes_[0].Kind, ChangeKind::CharacterField);
      EXPECT_EQ(changes_[0].Character, c.key);
      EXPECT_EQ(changes_[0].What, c.field);
    } else {
      EXPECT_NE(s.message().find(c.reason), std::string::npos) << s.message();
      EXPECT_EQ(s.kind(), c.reason == "no character" ? StatusKind::NotFound : StatusKind::Refused);
      EXPECT_TRUE(changes_.empty());
      if (editor_->FindCharacter(c.key)) {
        EXPECT_EQ(editor_->FindCharacter(c.key)->Modified, wasModified);
      }
    }
  }
  // Storing the value a field already holds is no edit.
  changes_.clear();
  ASSERT_TRUE(editor_->SetField(kBob, "Nice", Get(kBob).Nice).ok());
  EXPECT_FALSE(Get(kBob).Modified);
  EXPECT_TRUE(changes_.empty());
}

TEST_F(EditorTest, CharacterWithoutDescriptionCannotBeEdited) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.characters[1].description = false;
  Open(plan);
  EXPECT_FALSE(editor_->CanEditDescription(kBob));
  EXPECT_NE(editor_->CanEditField(kBob, "SkillBody").Reason.find("no character description was found"),
            std::string::npos);
  EXPECT_FALSE(editor_->SetField(kBob, "SkillBody", 5).ok());
  EXPECT_FALSE(editor_->HasUnsavedChanges());
}

TEST(TypedTextTest, LimitsEncodingAndControlCharacters) {
  struct Case {
    std::string text;
    TextKind kind;
    bool accepted;
  };
  const Case cases[] = {
      {std::string(30, 'a'), TextKind::SingleLine, true},
      {std::string(31, 'a'), TextKind::SingleLine, false},
      {"\xC3\xA9" + std::string(29, 'a'), TextKind::SingleLine, true},   // 30 characters in 31 bytes
      {"\xC3", TextKind::SingleLine, false},                                // cut UTF-8
      {"\xC0\xAF", TextKind::SingleLine, false},                            // overlong form
      {"\xED\xA0\x80", TextKind::SingleLine, false},                        // a surrogate
      {"two\nlines", TextKind::SingleLine, false},
      {"two\r\nlines", TextKind::MultiLine, true},
      {"tab\there", TextKind::MultiLine, false},
      {"bell\x07", TextKind::SingleLine, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Status s = CheckTypedText(c.text, c.kind, 30, "The name");
    EXPECT_EQ(s.ok(), c.accepted) << s.message();
    if (!c.accepted) {
      EXPECT_EQ(s.message().rfind("The name", 0), 0u);
    }
  }
}

TEST_F(EditorTest, NamesFollowTheSortOrderAndKeepTheCharacter) {
  Open(TypicalNeighborhood());
  ASSERT_EQ(editor_->CycleSort(), SortOrder::File);
  ASSERT_EQ(editor_->CycleSort(), SortOrder::Last);  // from the order the list was built in, not its texts
  ASSERT_TRUE(editor_->SetCharacterText(kCid, CharacterText::FirstName, "Abe").ok());
  ASSERT_TRUE(editor_->SetCharacterText(kCid, CharacterText::LastName, "Aaron").ok());
  EXPECT_EQ(Get(kCid).ListText, "Aaron, Abe : N001_User00005");
  // The list is sorted again: Cid, now Abe Aaron, comes first.
  EXPECT_EQ(editor_->CharacterKeys().front(), kCid);
  EXPECT_TRUE(Get(kCid).Modified);
  EXPECT_FALSE(editor_->SetCharacterText(kCid, CharacterText::FirstName, "  ").ok());  // cannot be emptied
  EXPECT_TRUE(editor_->SetCharacterText(kCid, CharacterText::LastName, "").ok());      // a last name can
  EXPECT_FALSE(editor_->SetCharacterText(kAnn, CharacterText::Biography, std::string(1001, 'x')).ok());
  EXPECT_EQ(Get(kAnn).Description, "Likes gardens");
  EXPECT_FALSE(Get(kAnn).Modified);
}

TEST_F(EditorTest, HouseholdEditsNeedAStringTableAndFitTheirFields) {
  Open(TypicalNeighborhood());
  EXPECT_TRUE(editor_->CanEditHouseholdTexts(1));
  EXPECT_FALSE(editor_->CanEditHouseholdTexts(2));  // no string table
  EXPECT_EQ(editor_->SetHouseholdName(2, "Nobody").kind(), StatusKind::Refused);
  EXPECT_EQ(editor_->SetHouseholdCash(1, 2147483648LL).kind(), StatusKind::Refused);
  EXPECT_FALSE(editor_->HasUnsavedChanges());
  ASSERT_TRUE(editor_->SetHouseholdCash(2, 2147483647LL).ok());
  ASSERT_TRUE(editor_->SetHouseholdName(1, "The Lees").ok());
  EXPECT_TRUE(editor_->HasUnsavedChanges());
  ASSERT_TRUE(editor_->Save(messages_).ok());
  EXPECT_FALSE(editor_->HasUnsavedChanges());
  Workspace reloaded;
  ASSERT_EQ(OpenAndLoad(reloaded, dir_.path(), "N001", images_, messages_).result, LoadResult::Loaded);
  EXPECT_EQ(reloaded.HouseholdWithInstance(2)->Cash, 2147483647);
  EXPECT_EQ(reloaded.HouseholdWithInstance(1)->Name, "The Lees");
}

TEST_F(EditorTest, FamilyTieEditsAreUnsavedChangesAndNeedAWholeRecord) {
  Open(TypicalNeighborhood());
  FamilyTieList ties = editor_->Model().FamilyTies;
  ties.push_back({4, kTieChild, 0x8005});
  ASSERT_TRUE(editor_->SetFamilyTies(ties).ok());
  EXPECT_TRUE(editor_->HasUnsavedChanges());  // ties alone count
  ASSERT_TRUE(editor_->Save(messages_).ok());
  EXPECT_FALSE(editor_->HasUnsavedChanges());
  EXPECT_EQ(*StoredResource(ReadFileOrDie(package_), kFamilyTiesType), WriteFamilyTies(ties));

  NeighborhoodPlan noTies = TypicalNeighborhood();
  noTies.folder = "N002";
  noTies.ties.reset();
  WriteNeighborhood(dir_.path(), noTies);
  GameEnvironment env;
  env.NeighborhoodsFolder = dir_.path();
  ASSERT_EQ(editor_->Open(env, messages_), OpenResult::Ready);
  ASSERT_EQ(editor_->OpenNeighborhood("N002", messages_).result, LoadResult::Loaded);
  EXPECT_NE(editor_->CanEditFamilyTies().Reason.find("no family ties record"), std::string::npos);
  EXPECT_FALSE(editor_->SetFamilyTies(ties).ok());
  EXPECT_FALSE(editor_->HasUnsavedChanges());
}

TEST_F(EditorTest, GeneEditMarksTheGeneSetAndItsCharacterSoSaveWritesIt) {
  Open(TypicalNeighborhood());
  ASSERT_TRUE(editor_->SetGene(kAnn, "DomEyeColor", "12d4f3e1-fdbe-4fe7-ace3-46dd9ff52b51").ok());
  EXPECT_TRUE(Get(kAnn).Modified);
  EXPECT_FALSE(editor_->SetGene(kCid, "DomEyeColor", "x").ok());  // Cid has no gene set
  EXPECT_FALSE(editor_->SetGene(kAnn, "NoSuchGene", "x").ok());
  ASSERT_TRUE(editor_->Save(messages_).ok());
  const Bytes after = ReadFileOrDie(package_);
  DnaGenes genes = ReadDna(ByteSpan(*StoredResource(after, kGenePropertySetType, 3u)));
  EXPECT_EQ(genes.DomEyeColor, "12d4f3e1-fdbe-4fe7-ace3-46dd9ff52b51");
  EXPECT_EQ(genes.SkinTone, "00000001-0000-0000-0000-000000000000");  // the others as they were
}

TEST_F(EditorTest, RelationshipEditsReachEveryRecordOfThePair) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.relationships.push_back({3, 4, 1, 1, 0, 0});  // a second record for Ann -> Bob
  Open(plan);
  EXPECT_EQ(editor_->SetRelationshipValue(3, 4, RelationValue::LongTerm, 101).kind(), StatusKind::Refused);
  ASSERT_TRUE(editor_->SetRelationshipValue(3, 4, RelationValue::LongTerm, -100).ok());
  ASSERT_TRUE(editor_->SetRelationshipFlag(3, 4, RelationFlag::Married, true).ok());
  EXPECT_EQ(editor_->SetRelationshipFlag(9, 9, RelationFlag::Married, true).kind(), StatusKind::NotFound);
  int pairs = 0;
  for (const Relationship& r : editor_->Model().Relations) {
    if (r.OwnerId != 3 || r.TargetId != 4) continue;
    ++pairs;
    EXPECT_EQ(r.LongTerm, -100);
    EXPECT_TRUE(HasFlag(r, RelationFlag::Married));
    EXPECT_TRUE(r.Modified);
  }
  EXPECT_EQ(pairs, 2);
}

TEST_F(EditorTest, DeleteMovesThePackageToTheTrashAndKeepsTheOthers) {
  Open(TypicalNeighborhood());
  const Bytes neighborhoodBefore = ReadFileOrDie(package_);
  ASSERT_TRUE(editor_->DeleteCharacter(kBob).ok());
  EXPECT_FALSE(fs::exists(CharacterFile(kBob)));
  EXPECT_EQ(editor_->FindCharacter(kBob), nullptr);
  EXPECT_EQ(editor_->CharacterKeys(), (std::vector<CharacterKey>{kAnn, kCid}));
  ASSERT_FALSE(changes_.empty());
  EXPECT_EQ(changes_.back().Kind, ChangeKind::CharacterRemoved);
  // It went to the trash, from which the player can take it back.
  const fs::path trashed = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files" / kBob.FileName;
  EXPECT_TRUE(fs::exists(trashed));
  fs::remove(trashed);
  EXPECT_EQ(ReadFileOrDie(package_), neighborhoodBefore);  // its description, ties and membership stay
  // A character whose file is already gone: nothing is done.
  fs::remove(CharacterFile(kCid));
  EXPECT_EQ(editor_->DeleteCharacter(kCid).kind(), StatusKind::NotFound);
  EXPECT_NE(editor_->FindCharacter(kCid), nullptr);
}

TEST_F(EditorTest, MoveInMovesTheIdAndMarksBothHouseholds) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  Open(plan);
  ASSERT_TRUE(editor_->MoveIn(kBob, 2).ok());
  const Household& lee = *editor_->Model().HouseholdWithInstance(1);
  const Household& other = *editor_->Model().HouseholdWithInstance(2);
  EXPECT_EQ(lee.Members, std::vector<Id4>{plan.characters[0].id});
  EXPECT_EQ(other.Members, std::vector<Id4>{plan.characters[1].id});
  EXPECT_TRUE(lee.Modified);
  EXPECT_TRUE(other.Modified);
  EXPECT_EQ(Get(kBob).FamilyNumber, 1);  // unchanged by moving in
  EXPECT_EQ(editor_->MoveIn(kBob, 77).kind(), StatusKind::NotFound);
}

// The open neighborhood is known by its package, not its place in the list: a neighborhood that is
// listed before it later (a restored backup) must not receive its save.
TEST_F(EditorTest, SaveWritesTheOpenNeighborhoodAfterAnotherIsListedBeforeIt) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.folder = "N002";
  Open(plan);
  NeighborhoodPlan earlier = TypicalNeighborhood();
  earlier.folder = "N001";
  const fs::path earlierPackage = WriteNeighborhood(dir_.path(), earlier);
  Neighborhood record;
  ASSERT_EQ(ReadNeighborhood(dir_.path(), "N001", 1, messages_, record), NeighborhoodRead::Listed);
  editor_->AddNeighborhood(record);
  ASSERT_EQ(editor_->Neighborhoods().front().FolderName, "N001");
  ASSERT_EQ(editor_->Current()->FolderName, "N002");
  const Bytes earlierBefore = ReadFileOrDie(earlierPackage);
  const Bytes openBefore = ReadFileOrDie(package_);
  ASSERT_TRUE(editor_->SetNeighborhoodName("Renamed").ok());
  ASSERT_TRUE(editor_->Save(messages_).ok());
  EXPECT_EQ(ReadFileOrDie(earlierPackage), earlierBefore);
  EXPECT_NE(ReadFileOrDie(package_), openBefore);
  Workspace reloaded;
  ASSERT_EQ(OpenAndLoad(reloaded, dir_.path(), "N002", images_, messages_).result, LoadResult::Loaded);
  EXPECT_EQ(reloaded.Current()->Name, "Renamed");
}

TEST_F(EditorTest, LoadingInStepsKeepsTheOpenNeighborhoodUntilAdopted) {
  Open(TypicalNeighborhood());
  NeighborhoodPlan other = TypicalNeighborhood();
  other.folder = "N002";
  other.characters.pop_back();
  WriteNeighborhood(dir_.path(), other);
  Neighborhood record;
  ASSERT_EQ(ReadNeighborhood(dir_.path(), "N002", 1, messages_, record), NeighborhoodRead::Listed);
  editor_->AddNeighborhood(record);
  auto request = editor_->PrepareLoad("N002");
  ASSERT_TRUE(request);
  LoadedNeighborhood loaded = Editor::RunLoad(*request, images_, messages_);
  EXPECT_EQ(editor_->Current()->FolderName, "N001");
  EXPECT_EQ(editor_->Model().Characters.size(), 3u);
  editor_->Adopt(std::move(loaded));
  EXPECT_EQ(editor_->Current()->FolderName, "N002");
  EXPECT_EQ(editor_->Model().Characters.size(), 2u);
  EXPECT_EQ(changes_.back().Kind, ChangeKind::Opened);
}

TEST_F(EditorTest, ReplacingThePictureDecodesByContentAndFitsTheBox) {
  Open(TypicalNeighborhood());
  const fs::path picture = dir_.path() / "N001" / "N001_Neighborhood.png";
  // A JPEG saved under a PNG name is still read as a JPEG.
  Bitmap wide(800, 200);
  std::fill(wide.Pixels.begin(), wide.Pixels.end(), std::uint8_t{90});
  const fs::path chosen = dir_.path() / "chosen.png";
  WriteFileOrDie(chosen, EncodeJpeg(wide));
  ASSERT_TRUE(editor_->ReplaceNeighborhoodPicture(chosen).ok());
  auto written = DecodePng(ReadFileOrDie(picture));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->Width, 266);
  EXPECT_EQ(written->Height, 200);
  EXPECT_EQ(changes_.back().Kind, ChangeKind::NeighborhoodPicture);
  // A file that is no picture leaves the old one as it was.
  const Bytes before = ReadFileOrDie(picture);
  const fs::path junk = dir_.path() / "junk.bmp";
  WriteFileOrDie(junk, AsBytes("BMnot really a bitmap"));
  Status s = editor_->ReplaceNeighborhoodPicture(junk);
  EXPECT_EQ(s.kind(), StatusKind::Damaged);
  EXPECT_NE(s.message().find("junk.bmp"), std::string::npos);
  EXPECT_EQ(ReadFileOrDie(picture), before);
  // A JPEG cut short is named damaged, not used half grey.
  const Bytes whole = EncodeJpeg(wide);
  const fs::path cut = dir_.path() / "cut.jpg";
  WriteFileOrDie(cut, Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
  s = editor_->ReplaceNeighborhoodPicture(cut);
  EXPECT_EQ(s.kind(), StatusKind::Damaged);
  EXPECT_NE(s.message().find("damaged JPEG image"), std::string::npos) << s.message();
  EXPECT_EQ(ReadFileOrDie(picture), before);
}

}  // namespace
}  // namespace vandrel::test
