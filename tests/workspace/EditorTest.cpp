/*
 * Tests the editor through its public calls: edits are checked, stored, marked as unsaved and
 * announced to listeners, and a save or delete is then judged by the bytes on disk. EditorTest
 * writes a planned neighborhood to a temporary folder, opens an editor on it and gathers its
 * messages and changes. DeleteTest adds a documents folder, where backups and restore points
 * appear, and a look into the trash. Several tests load the files into a separate workspace or
 * count references straight from the package, so that the editor's memory cannot vouch for itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "formats/Bmp.h"
#include "formats/Jpeg.h"
#include "formats/Png.h"
#include "formats/Texts.h"
#include "environment/RestorePoints.h"
#include "workspace/Editor.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

// The three stand in plan order, so characters[1] of a plan is Bob. Their instances in the package
// are 3, 4 and 0x8005.
const CharacterKey kAnn{"N001_User00003.package"};  // version 51, household 1
const CharacterKey kBob{"N001_User00004.package"};  // version 42, household 1
const CharacterKey kCid{"N001_User00005.package"};  // version 32, no household

// A test must call Open before anything else: until then editor_ is null and Get would dereference
// it.
class EditorTest : public ::testing::Test {
 protected:
  // Writes the plan, opens the editor on it and only then adds the listener and clears the
  // messages, so a test sees the effects of its own calls. A second call replaces the editor and
  // rewrites the package, but leaves changes_ as it was. The neighborhoods folder given in env is
  // always overwritten.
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
  // The rows run in order on one editor, so Ann is already modified when her refused rows come.
  // SkillBody takes 1000 and refuses 1001, one above its range.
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
    // Remembers the mark from before the call, since a refusal must leave it as it was, not clear
    // it.
    const bool wasModified = editor_->FindCharacter(c.key) && editor_->FindCharacter(c.key)->Modified;
    Status s = editor_->SetField(c.key, c.field, c.value);
    EXPECT_EQ(s.ok(), c.accepted) << s.message();
    if (c.accepted) {
      EXPECT_EQ(GetFieldNumber(Get(c.key).Record, *FindDescriptionField(c.field)), c.value);
      EXPECT_TRUE(Get(c.key).Modified);
      ASSERT_EQ(changes_.size(), 1u);
      EXPECT_EQ(changes_[0].Kind, ChangeKind::CharacterField);
      EXPECT_EQ(changes_[0].Character, c.key);
      EXPECT_EQ(changes_[0].Field, c.field);
    } else {
      EXPECT_NE(s.message().find(c.reason), std::string::npos) << s.message();
      // Only the row with an unknown character expects NotFound; the other refusals, an unknown
      // field included, expect Refused.
      EXPECT_EQ(s.kind(), c.reason == "no character" ? StatusKind::NotFound : StatusKind::Refused);
      EXPECT_TRUE(changes_.empty());
      if (editor_->FindCharacter(c.key)) {
        EXPECT_EQ(editor_->FindCharacter(c.key)->Modified, wasModified);
      }
    }
  }
  // Storing the value a field already holds is no edit.
  changes_.clear();
  ASSERT_TRUE(editor_->SetField(kBob, "Nice", Get(kBob).Record.Nice).ok());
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
  // The limit of 30 counts characters, not bytes: C3 A9 is one character, so with 29 letters the
  // text is 30 long and passes. C0 AF spells a slash in two bytes where one is enough, and ED A0
  // 80 spells U+D800, which is half of a UTF-16 pair; UTF-8 allows neither. A line break passes
  // only in multi-line text, and a tab is refused even there.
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
  // The order starts at First and each CycleSort moves on: First, File, Last, then First again.
  const std::vector<CharacterKey> byFirstName = editor_->CharacterKeys();
  ASSERT_EQ(editor_->CycleSort(), SortOrder::File);
  ASSERT_EQ(editor_->CycleSort(), SortOrder::Last);  // from the order the list was built in, not its texts
  EXPECT_EQ(editor_->CharacterKeys(), (std::vector<CharacterKey>{kAnn, kCid, kBob}));
  ASSERT_EQ(editor_->CycleSort(), SortOrder::First);
  EXPECT_EQ(editor_->CharacterKeys(), byFirstName);
  ASSERT_EQ(editor_->CycleSort(), SortOrder::File);
  ASSERT_EQ(editor_->CycleSort(), SortOrder::Last);
  // The address is kept to show that sorting again moves only the list: a pointer a caller holds
  // stays on the same record.
  const Character* cid = editor_->FindCharacter(kCid);
  ASSERT_TRUE(editor_->SetCharacterText(kCid, CharacterText::FirstName, "Abe").ok());
  ASSERT_TRUE(editor_->SetCharacterText(kCid, CharacterText::LastName, "Aaron").ok());
  EXPECT_EQ(Get(kCid).ListText, "Aaron, Abe : N001_User00005");
  // The list is sorted again: Cid, now Abe Aaron, comes first. The record itself stays put.
  EXPECT_EQ(editor_->CharacterKeys(), (std::vector<CharacterKey>{kCid, kAnn, kBob}));
  EXPECT_EQ(editor_->FindCharacter(kCid), cid);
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
  // A name needs the household's string table, cash does not: household 2 refuses the name here
  // but takes the cash below.
  EXPECT_EQ(editor_->SetHouseholdName(2, "Nobody").kind(), StatusKind::Refused);
  // 2147483648 is 2^31, one more than a signed 32-bit field can hold; 2147483647 is the largest
  // that fits and must come back from disk unchanged.
  EXPECT_EQ(editor_->SetHouseholdCash(1, 2147483648LL).kind(), StatusKind::Refused);
  EXPECT_FALSE(editor_->HasUnsavedChanges());
  ASSERT_TRUE(editor_->SetHouseholdCash(2, 2147483647LL).ok());
  ASSERT_TRUE(editor_->SetHouseholdName(1, "The Lees").ok());
  EXPECT_TRUE(editor_->HasUnsavedChanges());
  ASSERT_TRUE(editor_->Save(messages_).ok());
  EXPECT_FALSE(editor_->HasUnsavedChanges());
  // A second workspace reads the files again, so the values checked are those the save wrote, not
  // those the editor still holds.
  Workspace reloaded;
  ASSERT_EQ(OpenAndLoad(reloaded, dir_.path(), "N001", images_, messages_).result, LoadResult::Loaded);
  EXPECT_EQ(reloaded.HouseholdWithInstance(2)->Record.Cash, 2147483647);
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
  // The stored record must equal what WriteFamilyTies makes of the whole list, so the old ties are
  // kept next to the new one.
  EXPECT_EQ(*StoredResource(ReadFileOrDie(package_), kFamilyTiesType), WriteFamilyTies(ties));

  NeighborhoodPlan noTies = TypicalNeighborhood();
  noTies.folder = "N002";
  noTies.ties.reset();
  WriteNeighborhood(dir_.path(), noTies);
  GameEnvironment env;
  env.NeighborhoodsFolder = dir_.path();
  // N002 was written after the editor had opened the folder, so the editor opens the folder again
  // before N002 is loaded by name.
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
  // Ann's gene set lies at instance 3. One gene is the new text and another is still the old one,
  // so the save rewrites the set without losing its neighbours.
  DnaGenes genes = ReadDna(ByteSpan(*StoredResource(after, kGenePropertySetType, 3u)));
  EXPECT_EQ(genes.DomEyeColor, "12d4f3e1-fdbe-4fe7-ace3-46dd9ff52b51");
  EXPECT_EQ(genes.SkinTone, "00000001-0000-0000-0000-000000000000");  // the others as they were
}

TEST_F(EditorTest, RelationshipEditsReachEveryRecordOfThePair) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.relationships.push_back({3, 4, 1, 1, 0, 0});  // a second record for Ann -> Bob
  Open(plan);
  // The bounds are checked at both ends of the scale: 101 is refused, -100 is still taken.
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
  // Without the count the loop would pass even if the second record had been merged away or the
  // filter matched nothing.
  EXPECT_EQ(pairs, 2);
}

// The references a neighborhood package holds to one character, counted from its bytes on disk.
struct References {
  int descriptions = 0;    // description records with the character's id
  int relationships = 0;   // relationship records naming it as owner or target
  int ties = 0;            // family ties owned by it or naming it
  int memberships = 0;     // household records listing its id
  int geneSets = 0;        // gene sets at its instance
  bool operator==(const References&) const = default;
};

// Counts by two different names for one character: descriptions and households hold the 4-byte id,
// while relationships, family ties and gene sets go by the instance number. A relationship or tie
// counts once even when both its ends match, but an id listed twice in a household counts twice.
References ReferencesOn(const Bytes& package, const Id4& id, std::uint16_t instance) {
  References refs;
  for (const IndexEntry& e : IndexOf(package)) {
    const ByteSpan stored(package.data() + e.Offset, e.Size);
    if (e.TypeId == kCharacterDescriptionType && DescriptionCharacterId(stored) == id) ++refs.descriptions;
    if (e.TypeId == kRelationshipType &&
        (RelationOwnerOf(e.InstanceId) == instance || RelationTargetOf(e.InstanceId) == instance))
      ++refs.relationships;
    if (e.TypeId == kGenePropertySetType && e.InstanceId == instance) ++refs.geneSets;
    if (e.TypeId == kFamilyTiesType)
      for (const FamilyTie& t : ReadFamilyTies(stored).ties) refs.ties += t.OwnerId == instance || t.OtherId == instance;
    HouseholdRecord h;
    if (e.TypeId == kHouseholdType && ReadHousehold(stored, h))
      refs.memberships += static_cast<int>(std::count(h.Members.begin(), h.Members.end(), id));
  }
  return refs;
}

class DeleteTest : public EditorTest {
 protected:
  void OpenForDelete(const NeighborhoodPlan& plan) {
    GameEnvironment env;
    env.ProgramDocumentsFolder = documents_.path();
    Open(plan, env);
  }
  fs::path Trashed(const CharacterKey& key) const {
    return fs::path(test::GetEnv("XDG_DATA_HOME").value_or("")) / "Trash" / "files" / key.FileName;
  }
  std::vector<fs::path> Backups() const {
    std::vector<fs::path> found;
    const fs::path folder = documents_.path() / "Orrindale" / "NGBDs";
    std::error_code ec;
    // With an error code the iterator of a missing folder is simply at its end, so no backup yet
    // gives an empty list and not an exception.
    for (const auto& e : fs::directory_iterator(folder, ec)) found.push_back(e.path());
    return found;
  }
  TempDir documents_;
};

TEST_F(DeleteTest, DeleteTakesEveryReferenceOutInOneSaveAfterABackup) {
  OpenForDelete(TypicalNeighborhood());
  const Bytes before = ReadFileOrDie(package_);
  const Bytes bobFile = ReadFileOrDie(CharacterFile(kBob));
  struct Row {
    const char* who;
    Id4 id;
    std::uint16_t instance;
    // The counts stand in the order of References: descriptions, relationships, ties, memberships,
    // gene sets. Ann goes from {1, 3, 4, 1, 1} to {1, 1, 2, 1, 1}: two of her three relationship
    // records and two of her four ties name Bob, and her other records stay.
    References before, after;
  };
  // Bob is deleted; Ann keeps what does not name Bob, Cid keeps everything.
  const Row table[] = {
      {"Bob", {0x55, 0x66, 0x77, 0x88}, 4, {1, 2, 2, 1, 1}, {0, 0, 0, 0, 0}},
      {"Ann", {0x11, 0x22, 0x33, 0x44}, 3, {1, 3, 4, 1, 1}, {1, 1, 2, 1, 1}},
      {"Cid", {0x99, 0xAA, 0xBB, 0xCC}, 0x8005, {1, 1, 2, 0, 0}, {1, 1, 2, 0, 0}},
  };
  for (const Row& r : table) EXPECT_EQ(ReferencesOn(before, r.id, r.instance), r.before) << r.who;

  // The plan's numbers must agree with Bob's row above, 2 relationships and 2 ties, since the
  // question put to the user is built from the plan.
  const DeletePlan plan = editor_->PlanDelete(kBob);
  ASSERT_TRUE(plan.Refusal.ok()) << plan.Refusal.message();
  EXPECT_EQ(plan.Relationships, 2u);
  EXPECT_EQ(plan.FamilyTies, 2u);
  EXPECT_EQ(plan.Households, std::vector<std::string>{"Lee Family"});
  const std::string question = DeleteQuestion(plan);
  for (const char* part : {"Bob Stone", "2 relationship records", "2 family ties", "Lee Family", "backup"})
    EXPECT_NE(question.find(part), std::string::npos) << part;

  const DeleteOutcome outcome = editor_->DeleteCharacter(kBob, messages_);
  ASSERT_TRUE(outcome.ok()) << outcome.status.message();
  const Bytes after = ReadFileOrDie(package_);
  for (const Row& r : table) EXPECT_EQ(ReferencesOn(after, r.id, r.instance), r.after) << r.who;
  // What does not name Bob is written back byte for byte.
  for (std::uint32_t instance : {3u, 0x8005u})
    EXPECT_EQ(StoredResource(after, kCharacterDescriptionType, instance),
              StoredResource(before, kCharacterDescriptionType, instance));
  // The instance of a relationship holds the owner in its high half and the target in its low
  // half: 0x00038005 is Ann, 3, towards Cid, 0x8005.
  EXPECT_EQ(StoredResource(after, kRelationshipType, 0x00038005u), StoredResource(before, kRelationshipType, 0x00038005u));
  EXPECT_EQ(StoredResource(after, kGenePropertySetType, 3), StoredResource(before, kGenePropertySetType, 3));

  // The package went to the trash, the backup holds the neighborhood as it was.
  EXPECT_FALSE(fs::exists(CharacterFile(kBob)));
  EXPECT_EQ(ReadFileOrDie(Trashed(kBob)), bobFile);
  // The fixture does not set XDG_DATA_HOME, so its temporary folders do not cover this file and
  // the test removes it itself.
  fs::remove(Trashed(kBob));
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_EQ(outcome.Backup, Backups()[0]);
  EXPECT_EQ(ReadFileOrDie(outcome.Backup / package_.filename()), before);
  EXPECT_TRUE(fs::exists(outcome.Backup / "Characters" / kBob.FileName));

  // The open neighborhood is what a fresh load of the files shows, and nothing is left unsaved.
  EXPECT_EQ(editor_->CharacterKeys(), (std::vector<CharacterKey>{kAnn, kCid}));
  EXPECT_FALSE(editor_->HasUnsavedChanges());
  ASSERT_GE(changes_.size(), 1u);
  EXPECT_TRUE(std::any_of(changes_.begin(), changes_.end(),
                          [](const Change& c) { return c.Kind == ChangeKind::CharacterRemoved && c.Character == kBob; }));
  Workspace reloaded;
  ASSERT_EQ(OpenAndLoad(reloaded, dir_.path(), "N001", images_, messages_).result, LoadResult::Loaded);
  EXPECT_EQ(reloaded.Relations.size(), editor_->Model().Relations.size());
  EXPECT_EQ(reloaded.FamilyTies, editor_->Model().FamilyTies);
  EXPECT_EQ(reloaded.HouseholdWithInstance(1)->Record.Members, (std::vector<Id4>{{0x11, 0x22, 0x33, 0x44}}));
}

TEST_F(DeleteTest, ARecordThatCannotBeTakenOutRefusesAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(NeighborhoodPlan&)> plan;
    const char* reason;
  };
  // Each case makes it impossible to take Bob out whole. The first adds a relationship record from
  // 5 to Bob, 4, that is too short, hence 00050004 in the message; the last gives Cid Bob's id, so
  // records that go by id could not be told apart.
  const Case cases[] = {
      {"a relationship record too short to read", [](NeighborhoodPlan& p) { p.relationships.push_back({5, 4, 0, 0, 0, 0, 12}); },
       "relationship record 00050004 cannot be read whole"},
      {"a family ties record not read whole",
       [](NeighborhoodPlan& p) {
         Bytes ties = WriteFamilyTies(*p.ties);
         StoreLE32(ties.data() + 4, 40);  // claims more blocks than it holds
         p.tiesRecord = ties;
       },
       "family ties record cannot be read whole"},
      {"another character with the same id", [](NeighborhoodPlan& p) { p.characters[2].id = p.characters[1].id; },
       "shares its character id with"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NeighborhoodPlan plan = TypicalNeighborhood();
    if (c.plan) c.plan(plan);
    OpenForDelete(plan);
    // Read after OpenForDelete, which writes a new package over the last case's.
    const Bytes before = ReadFileOrDie(package_);
    const DeleteOutcome outcome = editor_->DeleteCharacter(kBob, messages_);
    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.status.message().find(c.reason), std::string::npos) << outcome.status.message();
    EXPECT_EQ(ReadFileOrDie(package_), before);
    EXPECT_TRUE(fs::exists(CharacterFile(kBob)));
    EXPECT_NE(editor_->FindCharacter(kBob), nullptr);
    EXPECT_TRUE(Backups().empty());  // a refused delete makes no backup
  }
  // A character whose file is already gone: nothing is done.
  OpenForDelete(TypicalNeighborhood());
  // The file goes only after loading, so the editor still lists Cid when the delete finds nothing
  // to move to the trash.
  fs::remove(CharacterFile(kCid));
  EXPECT_EQ(editor_->DeleteCharacter(kCid, messages_).status.kind(), StatusKind::NotFound);
  EXPECT_NE(editor_->FindCharacter(kCid), nullptr);
}

TEST_F(DeleteTest, TheFirstSaveOfARunMakesARestorePointOfTheNeighborhoodAsItWas) {
  OpenForDelete(TypicalNeighborhood());
  const Bytes before = ReadFileOrDie(package_);
  ASSERT_TRUE(editor_->SetField(kAnn, "SkillBody", 500).ok());
  SaveOutcome first = editor_->Save(messages_);
  ASSERT_TRUE(first.ok());
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_EQ(first.RestorePoint, Backups()[0]);
  EXPECT_TRUE(IsRestorePoint(first.RestorePoint.filename().string())) << first.RestorePoint;
  // The restore point must hold the package from before the first save, so it has to be made ahead
  // of the write.
  EXPECT_EQ(ReadFileOrDie(first.RestorePoint / package_.filename()), before);
  // Later saves of the run make none.
  ASSERT_TRUE(editor_->SetField(kAnn, "SkillBody", 600).ok());
  ASSERT_TRUE(editor_->Save(messages_).ok());
  EXPECT_EQ(Backups().size(), 1u);

  // Turned off by the setting: a new run makes none.
  fs::remove_all(first.RestorePoint);
  ASSERT_TRUE(editor_->Config().WriteInteger(kSettingRestorePoints, 0).ok());
  // The settings are copied out because the editor they come from is replaced on the next line.
  // The new editor is what starts a new run: on the old one a second restore point would be
  // missing anyway.
  Settings settings = editor_->Config();
  editor_ = std::make_unique<Editor>(settings, images_);
  GameEnvironment env;
  env.ProgramDocumentsFolder = documents_.path();
  env.NeighborhoodsFolder = dir_.path();
  ASSERT_EQ(editor_->Open(env, messages_), OpenResult::Ready);
  ASSERT_EQ(editor_->OpenNeighborhood("N001", messages_).result, LoadResult::Loaded);
  ASSERT_TRUE(editor_->SetField(kAnn, "SkillBody", 700).ok());
  SaveOutcome off = editor_->Save(messages_);
  ASSERT_TRUE(off.ok());
  EXPECT_TRUE(off.RestorePoint.empty());
  EXPECT_TRUE(Backups().empty());
}

TEST_F(DeleteTest, ATrashThatRefusesGivesTheNeighborhoodPackageItsOldContentsBack) {
#ifdef _WIN32
  GTEST_SKIP() << "a test cannot make the recycle bin refuse from inside its own process; the Windows tests' "
                  "run without a recycle bin (vandrel_windows_tests_no_recycle_bin) covers a refusing one";
#endif
  OpenForDelete(TypicalNeighborhood());
  const Bytes before = ReadFileOrDie(package_);
  // The trash cannot be made: its place is taken by a file.
  TempDir data;
  // With a plain file at this path no folder of that name can be created, so moving Bob's file to
  // the trash must fail.
  WriteFileOrDie(data.path() / "Trash", Bytes{1});
  DeleteOutcome outcome;
  {
    // The variable is changed for the delete alone; outcome is declared outside the block so that
    // it can be checked afterwards.
    test::ScopedEnv refusingTrash({{"XDG_DATA_HOME", test::Utf8(data.path())}});
    outcome = editor_->DeleteCharacter(kBob, messages_);
  }
  EXPECT_FALSE(outcome.ok());
  // The package must be back to its old bytes: if it kept the delete while the file stayed, Bob
  // would exist with no record naming him.
  EXPECT_EQ(ReadFileOrDie(package_), before);
  EXPECT_TRUE(fs::exists(CharacterFile(kBob)));
  EXPECT_NE(editor_->FindCharacter(kBob), nullptr);
  std::string shown;
  for (const std::string& m : messages_.messages) shown += m + "\n";
  EXPECT_NE(shown.find("Delete Operation Failed."), std::string::npos) << shown;
}

TEST_F(EditorTest, MoveInMovesTheIdAndMarksBothHouseholds) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  Open(plan);
  ASSERT_TRUE(editor_->MoveIn(kBob, 2).ok());
  const Household& lee = *editor_->Model().HouseholdWithInstance(1);
  const Household& other = *editor_->Model().HouseholdWithInstance(2);
  // Each list is compared whole: Ann alone stays in household 1, and household 2 ends with Bob
  // alone, which shows the id was moved and not copied.
  EXPECT_EQ(lee.Record.Members, std::vector<Id4>{plan.characters[0].id});
  EXPECT_EQ(other.Record.Members, std::vector<Id4>{plan.characters[1].id});
  EXPECT_TRUE(lee.Modified);
  // Both records changed, so both need the mark: written alone, one would leave Bob in two
  // households and the other in none.
  EXPECT_TRUE(other.Modified);
  EXPECT_EQ(Get(kBob).Record.FamilyNumber, 1);  // unchanged by moving in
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
  // Confirms the setting of the test: N001 now stands first, where N002 stood when it was opened,
  // so a remembered list position would point at the wrong package.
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
  // One character fewer makes the two neighborhoods easy to tell apart: 3 characters before Adopt,
  // 2 after it.
  other.characters.pop_back();
  WriteNeighborhood(dir_.path(), other);
  Neighborhood record;
  ASSERT_EQ(ReadNeighborhood(dir_.path(), "N002", 1, messages_, record), NeighborhoodRead::Listed);
  editor_->AddNeighborhood(record);
  // Loading has three steps: PrepareLoad makes the request, RunLoad is static and works from that
  // request without being given the editor, and Adopt swaps the result in. Until Adopt the editor
  // must go on showing N001.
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
  // A plain grey picture four times as wide as it is high. Scaled to 266 across with its shape
  // kept it would be about 66 high, so the written 266 by 200 shows the size does not follow the
  // source.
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
  // BM is the signature of a bitmap file, so this junk looks like one at its start and has to be
  // refused when its contents are read.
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
