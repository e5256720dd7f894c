/*
 * Checks how a character is copied, through a clone file or straight from another character, and
 * which parts of it arrive. The main fixture builds a neighborhood on disk, gives its character
 * packages whole bodies and drives the editor with scripted prompts. Its tests mostly export a
 * file or build one, import it into another character and compare the model's records; refused or
 * damaged sources must leave the target unmodified. The derived fixtures use other packs or plans,
 * because the packs decide which groups of values are taken.
 */
#include <gtest/gtest.h>

#include <map>

#include "EditorFixture.h"
#include "formats/ResourceTypes.h"
#include "package/PackageWriter.h"
#include "platform/FileIo.h"
#include "presentation/CloningRules.h"
#include "workspace/Cloning.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

// Rewrites a character package so that it holds all nine body types (leaving out `without`).
void GiveWholeBody(const fs::path& file, std::uint32_t without = 0) {
  const Bytes old = ReadFileOrDie(file);
  std::vector<IndexEntry> entries;
  const std::int32_t entrySize = ReadIndex(old, entries);
  PackageWriter writer(entrySize);
  NullMessageSink quiet;
  for (const IndexEntry& e : entries) {
    // The directory of compressed resources is left out, since the file is written anew from
    // extracted data. A type named by `without` is dropped here and not added below, so it is
    // absent even if the old package held it.
    if (e.TypeId == kCompressionDirectoryType || e.TypeId == without) continue;
    Bytes data;
    ExtractResource(old, e, data, quiet);
    writer.Add({e.TypeId, e.GroupId, e.InstanceId, e.InstanceHi}, data);
  }
  std::uint32_t n = 0;
  for (std::uint32_t type : kBodyResourceTypes) {
    // `entries` is the old index, so a body type already there keeps its data and the others get
    // filler. `n` counts the types passed over too: the third type (n = 2), if added, gets
    // instance 0x102 and 42 bytes of value 2.
    const bool present = std::any_of(entries.begin(), entries.end(), [&](const IndexEntry& e) { return e.TypeId == type; });
    if (!present && type != without) writer.Add(type, 0x7FD46CD0, 0x100 + n, Bytes(40 + n, static_cast<std::uint8_t>(n)));
    ++n;
  }
  WriteFileOrDie(file, writer.Build());
}

class CloningTest : public ::testing::Test {
 protected:
  // University and Nightlife: every group but Hobbies and Need Decay is shown.
  explicit CloningTest(const Packs& packs = {true, true}, const NeighborhoodPlan& plan = Plan()) : f(plan, packs) {
    // `f` has loaded the neighborhood before the bodies are written, so the files on disk are then
    // newer than what the editor read.
    for (const Character& c : f.model().Characters) GiveWholeBody(f.CharactersFolder() / c.FileName);
  }
  // Static, because it is evaluated as a constructor argument before the fixture exists. Ann gets
  // values the tests can recognize after a copy, and each of her colour texts repeats a letter of
  // its own, so a mixed-up text shows.
  static NeighborhoodPlan Plan() {
    NeighborhoodPlan plan = TypicalNeighborhood();
    CharacterDescription& ann = plan.characters[0].fields;
    ann.Neat = 900;
    ann.Zodiac = 7;
    ann.AspirationLevel = 1100;
    ann.SkillLogic = 640;
    ann.MajorId = {9, 9, 9, 9};
    ann.AtUniversity = 1;
    ann.AttractionTraits = {1, 2, 3, 4};
    ann.Talent = 209;
    ann.NeedDecay[kNeedFun] = 24;
    plan.characters[0].skin = std::string(36, 'S');
    plan.characters[0].hair = std::string(36, 'H');
    plan.characters[0].eye = std::string(36, 'E');
    return plan;
  }
  fs::path Package(const std::string& first) { return f.CharactersFolder() / f.Named(first).FileName; }

  // Writes a character's clone file through Create A Clone and returns its path.
  fs::path Export(const CharacterKey& key, const std::string& fileName) {
    ScriptedPrompts prompts;
    const fs::path target = f.dir() / "out" / fileName;
    fs::create_directories(target.parent_path());
    prompts.Folder(target);
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void. The path
    // comes back even after a failed export, so the caller may then find no file there.
    EXPECT_TRUE(CreateAClone(f.editor(), key, prompts));
    return target;
  }
  fs::path ExportAnn() { return Export(f.Key("Ann"), "Ann.clone"); }

  EditorFixture f;
  CollectingMessageSink messages;
};

TEST_F(CloningTest, CreateACloneWritesSectionsAndBodyFromAFlattenedCopy) {
  for (const char* who : {"Ann", "Cid"}) {  // 24-byte and 20-byte index entries
    const Bytes before = ReadFileOrDie(Package(who));
    ScriptedPrompts prompts;
    const fs::path target = f.dir() / (std::string(who) + ".clone");
    // The chooser answers with `.CLONE` while `target` ends in `.clone`: where file names are
    // case-sensitive, reading `target` below works only if the export put the extension in lower
    // case.
    prompts.Folder(f.dir() / (std::string(who) + ".CLONE"));
    ASSERT_TRUE(CreateAClone(f.editor(), f.Key(who), prompts));
    EXPECT_EQ(prompts.proposedNames.back(), std::string(who) + (who[0] == 'A' ? "Lee" : "Marsh") + ".clone");
    EXPECT_EQ(prompts.filters.back(), kCreateCloneFilter);
    EXPECT_EQ(ReadFileOrDie(Package(who)), before) << "the game's package is never rewritten";

    const Bytes clone = ReadFileOrDie(target);
    EXPECT_EQ(ToString(ByteSpan(clone).first(4)), "DBPF");
    EXPECT_EQ(LoadLE32(clone.data() + 32), 7u);
    EXPECT_EQ(LoadLE32(clone.data() + 60), 2u);
    std::vector<IndexEntry> entries;
    ASSERT_EQ(ReadIndex(clone, entries), who[0] == 'A' ? kIndexEntrySize24 : kIndexEntrySize20);
    std::vector<std::uint32_t> sections, body;
    for (const IndexEntry& e : entries) (e.TypeId == kCloneSectionType ? sections : body).push_back(e.TypeId == kCloneSectionType ? e.GroupId : e.TypeId);
    // Comparing vectors checks the order as well as the set. Ann's file has 14 sections, with
    // 0x104 between 0x100 and 0x102; Cid's has 13.
    std::vector<std::uint32_t> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x100};
    if (who[0] == 'A') expected.push_back(0x104);  // Cid has no gene set
    expected.insert(expected.end(), {0x102, 0x105, 0x106});
    EXPECT_EQ(sections, expected) << who;
    EXPECT_EQ(body.size(), 9u) << who;
    const Result<CloneFile> read = ReadCloneFile(clone);
    ASSERT_TRUE(read.status().ok());
    EXPECT_TRUE(read->HasWholeBody());
  }
  EXPECT_EQ(f.editor().Config().ClonePath(), (f.dir().path() / "").string());
  EXPECT_FALSE(f.editor().HasUnsavedChanges());
}

TEST_F(CloningTest, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
  const fs::path target = f.dir() / "Ann.clone";
  WriteFileOrDie(target, AsBytes("mine"));
  ScriptedPrompts no;
  no.Folder(target).Answer(false);
  EXPECT_EQ(CreateAClone(f.editor(), f.Key("Ann"), no).kind(), StatusKind::Cancelled);
  EXPECT_EQ(no.questions, (std::vector<std::string>{"\"Ann.clone\" already exists, Do you wish to replace this file?"}));
  EXPECT_EQ(ToString(ReadFileOrDie(target)), "mine");
  ScriptedPrompts yes;
  yes.Folder(target).Answer(true);
  ASSERT_TRUE(CreateAClone(f.editor(), f.Key("Ann"), yes));
  EXPECT_NE(ToString(ReadFileOrDie(target)), "mine");
  // Without a ClonePath the chooser starts in the documents folder's clone folder, made for it.
  f.editor().Config().SetClonePath("").IgnoreError();
  // No folder is scripted, which acts as a cancelled chooser. The start folder has been made by
  // then, so it exists although nothing was exported.
  ScriptedPrompts cancel;
  EXPECT_EQ(CreateAClone(f.editor(), f.Key("Ann"), cancel).kind(), StatusKind::Cancelled);
  EXPECT_EQ(cancel.folderStarts.back(), f.dir() / "Documents" / "Orrindale" / "Clones");
  EXPECT_TRUE(fs::is_directory(cancel.folderStarts.back()));
}

TEST_F(CloningTest, GetACloneRoundTrip) {
  const fs::path file = ExportAnn();
  CloneGroups all;
  for (const CloneGroupBox& box : CloneGroupBoxes()) all.*(box.Group) = true;
  ScriptedPrompts prompts;
  prompts.Folder(file);
  ASSERT_TRUE(GetAClone(f.editor(), f.Key("Bob"), all, prompts, messages)) << messages.messages.size();
  EXPECT_EQ(prompts.filters.back(), kGetCloneFilter);
  const Character& ann = f.Named("Ann");
  // After the import two characters are called Ann Lee, so Bob is found by his file name, which
  // stays his own.
  const Character* bob = nullptr;
  for (const Character& c : f.model().Characters)
    if (c.FileName == "N001_User00004.package") bob = &c;
  ASSERT_TRUE(bob);
  EXPECT_EQ(bob->FirstName, "Ann");
  EXPECT_EQ(bob->LastName, "Lee");
  EXPECT_EQ(bob->Record.Neat, 900);
  EXPECT_EQ(bob->Record.Zodiac, 7);
  EXPECT_EQ(bob->Record.SkillLogic, 640);
  EXPECT_EQ(bob->Record.MajorId, (Id4{9, 9, 9, 9}));
  EXPECT_EQ(bob->Record.AttractionTraits, (Id4{1, 2, 3, 4}));
  EXPECT_EQ(bob->Record.AspirationLevel, 1100);
  EXPECT_EQ(bob->Record.Talent, 0);           // Hobbies is hidden without Free Time, and Bob (v42) has no hobbies
  EXPECT_EQ(bob->PropAge, 64);         // section 6 gave 8, then the university section 64
  EXPECT_EQ(bob->PropSkinColor, ann.PropSkinColor);
  EXPECT_NE(bob->PropHairColor, ann.PropHairColor);  // the gene section's hair text is not taken
  EXPECT_EQ(f.model().DnaOf(*bob)->Genes.SkinTone, f.model().DnaOf(ann)->Genes.SkinTone);
  EXPECT_EQ(bob->CloneSource, file.string());
  // The body has not been copied yet: the character remembers the file it comes from and waits for
  // Save.
  EXPECT_TRUE(bob->ClonePending && bob->ThumbnailStale && bob->Modified);
  EXPECT_EQ(f.editor().Config().ClonePath(), (file.parent_path() / "").string());
}

TEST_F(CloningTest, DamagedOrBodilessFilesLeaveTheCharacterAsItWas) {
  const fs::path file = ExportAnn();
  const Bytes whole = ReadFileOrDie(file);
  const fs::path cut = f.dir() / "cut.clone";
  WriteFileOrDie(cut, Bytes(whole.begin(), whole.end() - 7));
  const fs::path noBody = f.dir() / "nobody.clone";
  WriteFileOrDie(noBody, whole);
  // This works on a clone file because that is a package too; its sections are copied over like
  // other resources.
  GiveWholeBody(noBody, 0x7BA3838C);  // the same file without one body type
  CloneGroups groups;
  // Body and Genes are on by default, so the first imports below ask for a body as well as
  // Personality.
  groups.Personality = true;

  EXPECT_EQ(ImportClone(f.editor(), f.Key("Bob"), cut, groups, messages).kind(), StatusKind::Damaged);
  const Status refused = ImportClone(f.editor(), f.Key("Bob"), noBody, groups, messages);
  EXPECT_EQ(refused.kind(), StatusKind::Refused);
  EXPECT_NE(refused.message().find("7BA3838C"), std::string::npos) << refused.message();
  EXPECT_FALSE(f.Named("Bob").Modified);
  EXPECT_NE(f.Named("Bob").Record.Neat, 900);
  EXPECT_TRUE(f.Named("Bob").CloneSource.empty());

  // Without Body the attributes are still taken, and the body stays.
  groups.Body = false;
  ASSERT_TRUE(ImportClone(f.editor(), f.Key("Bob"), noBody, groups, messages));
  EXPECT_EQ(f.Named("Bob").Record.Neat, 900);
  EXPECT_TRUE(f.Named("Bob").CloneSource.empty());
  EXPECT_FALSE(f.Named("Bob").ClonePending);

  // A package gives only a body, and only a whole one.
  GiveWholeBody(Package("Cid"), 0xAC506764);
  groups.Body = true;
  EXPECT_EQ(ImportClone(f.editor(), f.Key("Bob"), Package("Cid"), groups, messages).message(), kNotABodyPackageMessage);
  ASSERT_TRUE(ImportClone(f.editor(), f.Key("Bob"), Package("Ann"), groups, messages));
  EXPECT_EQ(messages.messages.back(), kBodyImportedMessage);
  EXPECT_EQ(f.Named("Bob").CloneSource, Package("Ann").string());
  // An incomplete character package counts as Damaged here, unlike the incomplete clone file
  // above, which ImportClone() answers with Refused.
  EXPECT_EQ(CheckBodySource(Package("Cid")).kind(), StatusKind::Damaged);
  EXPECT_EQ(CheckBodySource(f.dir() / "none.package").kind(), StatusKind::NotFound);
  EXPECT_TRUE(CheckBodySource(Package("Ann")));
}

TEST_F(CloningTest, HostileCloneFilesAreRefusedBeforeAnythingIsTaken) {
  // A clone file of Ann's genes and a whole body, with the colour texts and first name given.
  auto write = [&](const std::string& name, std::string skin, std::string hair, std::string eye,
                   std::string first = "Ann") {
    CloneFileContents contents;
    contents.Description = f.Named("Ann").Record;
    contents.FirstName = std::move(first);
    contents.Genes = CloneGenes{f.model().DnaOf(f.Named("Ann"))->Genes, std::move(skin),
                                std::move(hair), std::move(eye)};
    for (std::uint32_t type : kBodyResourceTypes) {
      IndexEntry key;
      key.TypeId = type;
      key.InstanceId = 1;
      contents.Body.push_back({key, Bytes(40, 1)});
    }
    const fs::path file = f.dir() / name;
    WriteFileOrDie(file, WriteCloneFile(contents));
    return file;
  };
  const std::string clean(36, 'c');
  CloneGroups groups;
  // With Body off, a refusal has to come from the texts and not from the body. Genes stays on by
  // default and brings in the colour texts.
  groups.Body = false;
  groups.Character = true;

  struct Case {
    fs::path file;
    const char* says;
  };
  // Positions count from 1. The zero byte leads its text, hence position 1; the escape byte
  // follows the 36 characters of `clean`, hence 37. The zero-byte text is built with an explicit
  // length of 3, because a plain literal would end at the null.
  const Case refused[] = {
      {write("zero-byte.clone", std::string("\0bc", 3) + clean, clean, clean),
       "the skin colour text holds the control byte 0x00 at position 1"},
      {write("escape.clone", clean, clean, clean + "\x1b[2J"), "the eye colour text holds the control byte 0x1B at position 37"},
      {write("long.clone", clean, clean, clean, std::string(70000, 'a')), "more than such a section holds"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.file.filename().string());
    const Status s = ImportClone(f.editor(), f.Key("Bob"), c.file, groups, messages);
    EXPECT_EQ(s.kind(), StatusKind::Damaged);
    EXPECT_NE(s.message().find(c.says), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("nothing was changed"), std::string::npos) << s.message();
    EXPECT_FALSE(f.Named("Bob").Modified);
    EXPECT_EQ(f.Named("Bob").FirstName, "Bob");
  }

  // A file larger than any clone file is refused by its size, unread.
  const fs::path huge = f.dir() / "huge.clone";
  // The file starts as the zero-byte one, which would be refused for its skin text if it were
  // read. Growing it to one byte over the limit must give the size message instead, which shows
  // that the size is checked first.
  WriteFileOrDie(huge, ReadFileOrDie(refused[0].file));
  fs::resize_file(huge, kLargestCloneFile + 1);
  const Status tooLarge = ImportClone(f.editor(), f.Key("Bob"), huge, groups, messages);
  EXPECT_EQ(tooLarge.kind(), StatusKind::Damaged);
  EXPECT_NE(tooLarge.message().find("larger than any clone file"), std::string::npos) << tooLarge.message();
  EXPECT_FALSE(f.Named("Bob").Modified);

  // The hair text is read past, not taken: a control byte there costs nothing.
  ASSERT_TRUE(ImportClone(f.editor(), f.Key("Bob"), write("hair.clone", clean, "\x07" + clean, clean, "Bob"), groups,
                          messages));
  // The file gives the first name Bob, so these lookups by first name still find him if the import
  // takes the name over.
  EXPECT_EQ(f.Named("Bob").PropSkinColor, clean);
  EXPECT_EQ(f.Named("Bob").PropEyeColor, clean);
}

TEST_F(CloningTest, DirectCloneAndChainsOfPendingClones) {
  CloneGroups genes;  // Body and Genes
  const std::string annSkin = f.Named("Ann").PropSkinColor;
  ASSERT_TRUE(DirectClone(f.editor(), f.Key("Bob"), f.Key("Ann"), genes, messages));
  const Character& bob = f.Named("Bob");
  // The direct way differs from a file import: it takes the hair and eye texts and leaves the skin
  // text, where a file gives skin and eye and leaves the hair.
  EXPECT_EQ(bob.PropHairColor, f.Named("Ann").PropHairColor);
  EXPECT_EQ(bob.PropEyeColor, f.Named("Ann").PropEyeColor);
  EXPECT_NE(bob.PropSkinColor, annSkin);  // the skin colour text is not copied
  EXPECT_EQ(bob.CloneSource, Package("Ann").string());
  EXPECT_TRUE(f.model().DnaOf(bob)->Modified);

  // Bob waits for a body: he is no source, and Ann (his source) gets no new body before Save.
  const CloningPageView page = ViewCloningPage(f.editor(), f.Named("Cid"));
  ASSERT_EQ(page.Sources.size(), 1u);
  EXPECT_EQ(page.Sources[0].Key, f.Key("Ann"));
  EXPECT_EQ(ViewCloningPage(f.editor(), f.Named("Bob")).PreviousCloneMessage, kCloneInProgressMessage);
  // Bob is refused both as a chosen character and by the path of his package, so the rule holds
  // for either way of naming a source.
  EXPECT_EQ(DirectClone(f.editor(), f.Key("Cid"), f.Key("Bob"), genes, messages).kind(), StatusKind::Refused);
  EXPECT_EQ(ImportClone(f.editor(), f.Key("Cid"), Package("Bob"), genes, messages).kind(), StatusKind::Refused);
  // Bob's body is still to be read from Ann's package. If hers could change first, he might end up
  // with Cid's.
  const Status chained = DirectClone(f.editor(), f.Key("Ann"), f.Key("Cid"), genes, messages);
  EXPECT_EQ(chained.kind(), StatusKind::Refused);
  EXPECT_FALSE(f.Named("Ann").Modified);
  EXPECT_FALSE(f.Named("Cid").Modified);
}

TEST(CloningNamesTest, FileNamesFromCharacterNames) {
  // Each name is trimmed before the two are joined, and characters that Windows forbids in file
  // names are dropped. When nothing usable is left, as with dots or blanks, the name is Clone.
  // `con` gets an underscore because Windows reserves it as a device name even with an extension;
  // letters beyond ASCII stay.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Ann", "Lee", "AnnLee.clone"},   {" Ann ", " Lee", "AnnLee.clone"}, {"A/B\\C", "D:E*?", "ABCDE.clone"},
      {"", "", "Clone.clone"},          {"..", "  ", "Clone.clone"},       {"con", "", "con_.clone"},
      {"Zoë", "<Ünal>", "ZoëÜnal.clone"}};
  for (const auto& [first, last, name] : cases) EXPECT_EQ(CloneFileName(first, last), name) << first << last;
}

// With all packs the Hobbies and Needs groups are shown and Aspiration is hidden, the reverse of
// the base fixture.
class CloningFreeTimeTest : public CloningTest {
 protected:
  CloningFreeTimeTest() : CloningTest(Packs::All()) {}
};

TEST_F(CloningFreeTimeTest, HobbiesAndNeedsFollowTheirOwnBoxesAndNoAspirationSection) {
  const fs::path file = ExportAnn();
  std::vector<IndexEntry> entries;
  ReadIndex(ReadFileOrDie(file), entries);
  for (const IndexEntry& e : entries) EXPECT_FALSE(e.TypeId == kCloneSectionType && e.GroupId == kCloneAspiration);

  CloneGroups groups;
  groups.Body = groups.Genes = false;
  groups.Attraction = true;
  groups.Aspiration = true;  // hidden with Free Time: counts as unchecked
  ASSERT_TRUE(ImportClone(f.editor(), f.Key("Cid"), file, groups, messages));
  EXPECT_FALSE(f.Named("Cid").Modified);  // version 32 holds no attraction bytes: nothing to store

  // Ann changes after her clone was made; each section comes back with its own box only.
  ASSERT_TRUE(f.editor().SetField(f.Key("Ann"), "Talent", 0));
  ASSERT_TRUE(f.editor().SetField(f.Key("Ann"), "NeedDecayFun", 0));
  ASSERT_TRUE(f.editor().SetField(f.Key("Ann"), "AspirationLevel", 5));
  ASSERT_TRUE(f.editor().SetIdField(f.Key("Ann"), *FindDescriptionField("AttractionTraits"), Id4{}));
  groups.Attraction = false;
  groups.Hobbies = true;
  ASSERT_TRUE(ImportClone(f.editor(), f.Key("Ann"), file, groups, messages));
  EXPECT_EQ(f.Named("Ann").Record.Talent, 209);
  EXPECT_EQ(f.Named("Ann").Record.NeedDecay[kNeedFun], 0);
  EXPECT_EQ(f.Named("Ann").Record.AttractionTraits, Id4{});
  // `groups.Aspiration` is still true, yet the level stays at 5: the box is hidden and the file
  // has no such section.
  EXPECT_EQ(f.Named("Ann").Record.AspirationLevel, 5);
  groups.Hobbies = false;
  groups.Needs = true;
  ASSERT_TRUE(ImportClone(f.editor(), f.Key("Ann"), file, groups, messages));
  EXPECT_EQ(f.Named("Ann").Record.NeedDecay[kNeedFun], 24);
  EXPECT_EQ(f.Named("Ann").Record.AttractionTraits, Id4{});
}

// Values the game stores but the pages' controls cannot reach: beyond the sliders' ends, below
// zero, a zodiac sign past the twelfth, names longer than a person may type and not valid UTF-8, a
// biography longer than the editor's limit. Dee has Ann's description version, so every section
// exists for both.
class CloningStoredValuesTest : public CloningTest {
 protected:
  CloningStoredValuesTest() : CloningTest(Packs::All(), StoredPlan()) {}
  static NeighborhoodPlan StoredPlan() {
    NeighborhoodPlan plan = Plan();
    CharacterPlan dee = plan.characters[0];
    dee.fileName = "N001_User00006.package";
    dee.first = "Dee";
    dee.last = "Park";
    dee.id = {0x0D, 0x0E, 0x0E, 0x01};
    dee.instance = 0x0006;
    // Clears the values copied from Ann, so that a match after the import can only come from the
    // import.
    dee.fields = {};
    dee.fields.LifeStage = 19;
    CharacterPlan& ann = plan.characters[0];
    // 0xFF is never valid in UTF-8 and 0x01 is a control byte. Control bytes are refused in the
    // skin and eye texts of a clone file, but names and biographies have to pass them on
    // unchanged.
    ann.first = "Annabelle-Marguerite\xFF\x01Lee-Fontaine-Whitaker";
    ann.last = std::string(45, 'L');
    // The lengths 700 + 2 + 700 give the 1402 bytes that the test checks after loading.
    ann.bio = std::string(700, 'b') + "\t\x02" + std::string(700, 'b');
    CharacterDescription& v = ann.fields;
    v.Neat = 1200;
    v.BirthNice = -40;
    v.Zodiac = 13;
    v.AspirationScore = -7;
    v.SkillLogic = 1500;
    v.SkillCooking = -3;
    v.Interests[kInterestSciFi] = 1500;
    v.JobPerformance = 250;
    v.VacationDays = 9000;
    v.FitnessPreference = 2000;
    v.Gpa = 5000;
    v.Hobbies[kHobbyScience] = 1500;
    v.Talent = 77;
    v.NeedDecay[kNeedFun] = 9999;
    // This has to come after the last use of `ann` and `v`: push_back() may move the elements,
    // which would leave both references dangling.
    plan.characters.push_back(dee);
    return plan;
  }
};

TEST_F(CloningStoredValuesTest, ACloneFileOfValuesBeyondTheControlsReadsBackByteForByte) {
  const std::string annFile = "N001_User00003.package", deeFile = "N001_User00006.package";
  // The sections of a clone file by number, as stored.
  auto sections = [](const fs::path& file) {
    const Bytes bytes = ReadFileOrDie(file);
    std::vector<IndexEntry> entries;
    ReadIndex(bytes, entries);
    std::map<std::uint32_t, Bytes> out;
    for (const IndexEntry& e : entries)
      if (e.TypeId == kCloneSectionType) out[e.GroupId] = Bytes(bytes.begin() + e.Offset, bytes.begin() + e.Offset + e.Size);
    return out;
  };

  NullMessageSink quiet;
  // The bodies were given after the neighborhood was loaded: load it again, so Save finds its files
  // as they were read.
  ASSERT_EQ(f.editor().OpenNeighborhood("N001", quiet).result, LoadResult::Loaded);
  ASSERT_TRUE(f.model().CharacterWithFile(annFile));
  // A copy and not a reference, because the neighborhood is loaded again before the last
  // comparison.
  const Character ann = *f.model().CharacterWithFile(annFile);
  // Makes sure that loading kept the extreme values; if it had clamped them, the later comparisons
  // could pass without testing them.
  ASSERT_EQ(ann.Record.SkillLogic, 1500);
  ASSERT_EQ(ann.Description.size(), 1402u);
  const fs::path annClone = Export({annFile}, "ann.clone");
  CloneGroups all;
  for (const CloneGroupBox& box : CloneGroupBoxes()) all.*(box.Group) = true;
  ASSERT_TRUE(ImportClone(f.editor(), {deeFile}, annClone, all, messages));
  // The streamed text is evaluated only on failure, when the list is not empty, so front() has an
  // element to return.
  EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();

  // Every section Dee's clone file holds is Ann's, byte for byte, but the genes: an import takes the
  // skin and eye colour texts, not the hair's.
  const fs::path deeClone = Export({deeFile}, "dee.clone");
  std::map<std::uint32_t, Bytes> annSections = sections(annClone), deeSections = sections(deeClone);
  // These are the 14 sections of Ann's file in the base fixture less the aspiration section, which
  // is not written when all packs are present.
  ASSERT_EQ(annSections.size(), 13u);
  annSections.erase(kCloneGenes);
  deeSections.erase(kCloneGenes);
  // operator[] gives empty bytes for a section Dee's file lacks, so its absence fails the
  // comparison.
  for (const auto& [number, bytes] : annSections) EXPECT_EQ(deeSections[number], bytes) << "section " << number;

  // And Save writes them as they are.
  const SaveOutcome saved = f.editor().Save(messages);
  ASSERT_TRUE(saved.ok()) << (saved.packages.empty() ? std::string("nothing saved") : saved.packages[0].status.message());
  // Loading again makes sure that what is compared comes from the disk and not from the model that
  // was saved.
  ASSERT_EQ(f.editor().OpenNeighborhood("N001", quiet).result, LoadResult::Loaded);
  ASSERT_TRUE(f.model().CharacterWithFile(deeFile));
  const Character& dee = *f.model().CharacterWithFile(deeFile);
  // The field names come from the section layouts, so a field added to one of these sections is
  // compared too.
  for (std::uint32_t n : {kClonePersonality, kCloneSkills, kCloneInterests, kCloneCareer, kCloneCharacter,
                          kCloneUniversity, kCloneAttraction, kCloneHobbies, kCloneNeeds})
    for (std::string_view name : FindCloneSectionLayout(n)->Fields) {
      const DescriptionField& field = *FindDescriptionField(name);
      EXPECT_EQ(GetFieldText(dee.Record, field), GetFieldText(ann.Record, field)) << name;
    }
  EXPECT_EQ(dee.FirstName, ann.FirstName);
  EXPECT_EQ(dee.LastName, ann.LastName);
  EXPECT_EQ(dee.Description, ann.Description);
}

}  // namespace
}  // namespace vandrel::test
