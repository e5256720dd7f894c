/*
 * Loads neighborhoods from disk into a Workspace and checks the records, the load result and the
 * messages the user would see. Each test takes a NeighborhoodPlan, writes it below its own TempDir
 * and loads it, after damaging or rewriting packages where the case needs that. The plan has to be
 * final before WriteNeighborhood runs; later changes are made to the files themselves. OpenAndLoad
 * starts from the neighborhoods folder, while LoadNeighborhood is called directly once the
 * Workspace knows its catalogue. A damaged character costs only that character, a damaged
 * neighborhood package costs the whole load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "environment/Catalogue.h"
#include "formats/Resample.h"
#include "package/PackageWriter.h"
#include "workspace/CharacterList.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

// Counts whole messages equal to the text, not messages containing it, so an expected text has to
// be complete, with its \r\n and second line.
std::size_t CountOf(const std::vector<std::string>& messages, const std::string& text) {
  return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), text));
}

TEST(WorkspaceLoadTest, TypicalNeighborhoodFillsEveryRecord) {
  TempDir dir;
  WriteNeighborhood(dir.path(), TypicalNeighborhood());
  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  // The streamed front() is evaluated only when the check fails, that is when there is at least
  // one message, so it never reads an empty vector.
  EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();

  // An ASSERT, not an EXPECT: the lines below index the vector, and a shorter one has to end the
  // test here.
  ASSERT_EQ(ws.Characters.size(), 3u);
  EXPECT_EQ(ws.Characters[0].ListText, "Ann Lee : N001_User00003");
  EXPECT_EQ(ws.Characters[1].ListText, "Bob Stone : N001_User00004");
  EXPECT_EQ(ws.Characters[2].ListText, "Cid Marsh : N001_User00005");
  const Character& ann = ws.Characters[0];
  EXPECT_TRUE(ann.DescriptionFound);
  EXPECT_EQ(ann.InstanceId, 3u);
  EXPECT_EQ(ann.Record.SkillBody, 300);
  EXPECT_EQ(ann.Record.Nice, 700);
  EXPECT_EQ(ann.Description, "Likes gardens");
  EXPECT_EQ(ann.PropAge, 19);
  EXPECT_EQ(ann.PropGender, 1);
  EXPECT_EQ(ann.PropSkinColor, std::string(36, 's'));
  EXPECT_EQ(ann.VersionText, "1.0 - Fixture");
  EXPECT_TRUE(ann.HasBody);
  EXPECT_FALSE(ann.Modified);
  // 0x8005 is 32773; kept in a signed 16-bit field it would read back as -32763 and fail here. The
  // relation to Cid further down checks the same for TargetId.
  EXPECT_EQ(ws.Characters[2].InstanceId, 0x8005u);  // a 20-byte index, an id of 0x8000 and above

  // Bob has no thumbnail: the placeholder stays. Ann's 128 x 128 thumbnail replaced it.
  ASSERT_TRUE(ws.Characters[1].Picture);
  const LibraryPicture& placeholder = *PlaceholderPicture();
  EXPECT_EQ(ws.Characters[1].Picture->Pixels, placeholder.pixels);
  ASSERT_TRUE(ann.Picture);
  EXPECT_EQ(ann.Picture->Width, kThumbnailSize);
  EXPECT_NE(ann.Picture->Pixels, placeholder.pixels);

  ASSERT_EQ(ws.Households.size(), 2u);
  EXPECT_EQ(HouseholdListText(ws.Households[0]), "Lee Family");
  EXPECT_EQ(ws.Households[0].Record.Cash, 20000);
  EXPECT_EQ(ws.Households[0].Record.Members.size(), 2u);
  EXPECT_EQ(HouseholdListText(ws.Households[1]), "42");  // no string table: the lot number
  // Compares addresses: HouseholdOf has to return the element inside ws.Households, not a copy.
  // Cid is in no household, which gives a null pointer and not an error.
  EXPECT_EQ(ws.HouseholdOf(ann), &ws.Households[0]);
  EXPECT_EQ(ws.HouseholdOf(ws.Characters[2]), nullptr);

  ASSERT_EQ(ws.Relations.size(), 3u);
  EXPECT_EQ(ws.Relations[0].OwnerId, 3);
  EXPECT_EQ(ws.Relations[0].TargetId, 4);
  EXPECT_EQ(ws.Relations[0].ShortTerm, 50);
  EXPECT_EQ(ws.Relations[2].TargetId, 0x8005);
  EXPECT_EQ(ws.FamilyTies.size(), 4u);
  EXPECT_EQ(ws.TiesState, FamilyTiesState::Loaded);
  // Two genes records for three characters: a character may have none, so DnaOf is checked for
  // null before it is dereferenced.
  ASSERT_EQ(ws.Dna.size(), 2u);
  ASSERT_NE(ws.DnaOf(ann), nullptr);
  EXPECT_EQ(ws.DnaOf(ann)->Genes.SkinTone, "00000001-0000-0000-0000-000000000000");
  EXPECT_EQ(ws.DnaOf(ann)->Genes.RecSkinTone, "NA");

  const Neighborhood& n = *ws.Current();
  EXPECT_EQ(n.Name, "Pleasant Hills");
  EXPECT_EQ(n.Description, "A quiet town");
  EXPECT_EQ(n.VersionText, "2.5 - Town");
  EXPECT_EQ(ws.CharactersFolder, dir.path() / "N001" / "Characters");
}

// The second neighborhood has a folder and a name but no characters, households or relations, so
// whatever is left in those lists after the second load would come from the first.
TEST(WorkspaceLoadTest, ChangingNeighborhoodKeepsCatalogueAndGenesAndEmptiesTheRest) {
  TempDir dir;
  WriteNeighborhood(dir.path(), TypicalNeighborhood());
  NeighborhoodPlan other;
  other.folder = "N002";
  other.name = "Empty";
  WriteNeighborhood(dir.path(), other);
  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  // Put in by hand as a marker. It belongs to no neighborhood, and a load that reset the whole
  // Workspace would lose it.
  ws.GeneMods.push_back(GeneMod{"8C1580B5", "family", "x.package", "Red", 0});
  // LoadNeighborhood is called without opening the folder again, so the two catalogue entries
  // counted below are those the first load found.
  ASSERT_EQ(LoadNeighborhood(ws, "N002", {images, messages, SortOrder::First, {}}).result, LoadResult::Loaded);
  EXPECT_EQ(ws.Neighborhoods.size(), 2u);
  EXPECT_EQ(ws.GeneMods.size(), 1u);
  EXPECT_TRUE(ws.Characters.empty());
  EXPECT_TRUE(ws.Households.empty());
  EXPECT_TRUE(ws.Relations.empty());
  EXPECT_TRUE(ws.FamilyTies.empty());
  EXPECT_EQ(ws.TiesState, FamilyTiesState::Absent);
  EXPECT_TRUE(ws.Dna.empty());
  EXPECT_EQ(ws.Current()->Name, "Empty");
}

// Households, relations, ties and genes come from the neighborhood package, so they have to arrive
// in the same numbers as in the full load even when the whole Characters folder is gone.
TEST(WorkspaceLoadTest, NeighborhoodWithoutCharactersFolderLoadsTheRest) {
  TempDir dir;
  NeighborhoodPlan plan = TypicalNeighborhood();
  WriteNeighborhood(dir.path(), plan);
  fs::remove_all(dir.path() / "N001" / "Characters");
  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  EXPECT_TRUE(ws.Characters.empty());
  EXPECT_EQ(ws.Households.size(), 2u);
  EXPECT_EQ(ws.Relations.size(), 3u);
  EXPECT_EQ(ws.FamilyTies.size(), 4u);
  EXPECT_EQ(ws.Dna.size(), 2u);
}

// Each kind of damage has its own message and drops only the character concerned; the load still
// returns Loaded. Only damage to the neighborhood package itself makes the result an error.
TEST(WorkspaceLoadTest, DamagedPackagesAreReportedAndSkipped) {
  TempDir dir;
  NeighborhoodPlan plan = TypicalNeighborhood();
  WriteNeighborhood(dir.path(), plan);
  const fs::path chars = dir.path() / "N001" / "Characters";
  // An index whose size is not a multiple of its count: an index error.
  Bytes badIndex = ReadFileOrDie(chars / "N001_User00004.package");
  // Only the size field in the header changes; the index bytes stay as they were. The field now
  // claims 21 bytes for each entry, so 10 entries would state 210, and the load has to answer with
  // an index error.
  StoreLE32(badIndex.data() + kHeaderIndexSize, LoadLE32(badIndex.data() + kHeaderIndexCount) * 21);
  WriteFileOrDie(chars / "N001_User00004.package", badIndex);
  // A text set whose last value has no terminating zero: a data error part way.
  CharacterPlan broken = plan.characters[2];
  Bytes package = CharacterPackage(broken);
  auto entries = IndexOf(package);
  // Overwrites everything from byte 68 of the text set to its end, terminating zeros included. The
  // set must be at least 68 bytes long, or the start of the range would lie behind its end.
  for (const IndexEntry& e : entries)
    if (e.TypeId == kTextSetType) std::fill(package.begin() + e.Offset + 68, package.begin() + e.Offset + e.Size, 'x');
  WriteFileOrDie(chars / "N001_User00005.package", package);
  // A folder whose name looks like a package is no character at all: passed over without a word.
  fs::create_directories(chars / "Extras.package");

  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  ASSERT_EQ(ws.Characters.size(), 1u);
  EXPECT_EQ(ws.Characters[0].FirstName, "Ann");
  EXPECT_EQ(CountOf(messages.messages, "An Index Error was found in N001_User00004.package\r\nThis Character will be ignored."), 1u);
  EXPECT_EQ(CountOf(messages.messages, "An Data Error was found in N001_User00005.package\r\nThis Character will be ignored."), 1u);
  // The total matters as well as the two texts: a third message would mean that the Extras.package
  // folder had been reported.
  EXPECT_EQ(messages.messages.size(), 2u);

  // The neighborhood package itself with a broken index: nothing is loaded.
  Bytes nbh = ReadFileOrDie(dir.path() / "N001" / "N001_Neighborhood.package");
  StoreLE32(nbh.data() + kHeaderIndexSize, 7);
  WriteFileOrDie(dir.path() / "N001" / "N001_Neighborhood.package", nbh);
  // The comparison below is with the whole list, so the two character messages of the first load
  // have to go first.
  messages.messages.clear();
  // The same Workspace still holds Ann and the households from the load before. The empty lists
  // below therefore show that a failed load also drops the old records rather than leaving them
  // under the new neighborhood.
  ASSERT_EQ(LoadNeighborhood(ws, "N001", {images, messages, SortOrder::First, {}}).result, LoadResult::IndexError);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"An Index Error was found in N001_Neighborhood.package\r\n"
                                                        "This Neighborhood will be ignored."});
  EXPECT_TRUE(ws.Characters.empty());
  EXPECT_TRUE(ws.Households.empty());
}

// A library that cannot be loaded is told once per load, not once for each of the three characters.
TEST(WorkspaceLoadTest, MissingPictureLibraryShowsBadDllLoadOncePerLoad) {
  TempDir dir;
  NeighborhoodPlan plan = TypicalNeighborhood();
  WriteNeighborhood(dir.path(), plan);
  Workspace ws;
  MissingImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  EXPECT_EQ(CountOf(messages.messages, "Bad DLL Load"), 1u);
  // The placeholder comes from the picture library, so without the library Bob has no picture at
  // all. Code that shows a character has to expect a null Picture.
  EXPECT_FALSE(CharacterNamed(ws, "Bob")->Picture != nullptr);  // no thumbnail either
  EXPECT_TRUE(CharacterNamed(ws, "Ann")->Picture != nullptr);   // its thumbnail
  // The next load tells it again, once.
  messages.messages.clear();
  // Uses the same Workspace and library object on purpose: a "told already" mark that outlived one
  // load would make the count below 0.
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  EXPECT_EQ(CountOf(messages.messages, "Bad DLL Load"), 1u);
}

// Which thumbnail becomes the picture.
TEST(WorkspaceLoadTest, ThumbnailRules) {
  struct Case {
    const char* name;
    std::vector<ThumbnailPlan> thumbnails;
    std::optional<std::uint8_t> expectedGrey;  // nullopt: the placeholder
    int expectedSize;
  };
  // A thumbnail counts when the low byte of its instance is not 0 and its data is JFIF; the last
  // one that counts wins. So 0x100 is passed over and 0x101 is taken. Sizes above 128 come down to
  // 128, as 256 does, while 96 stays 96. In the last row the later picture is not JFIF, so the
  // earlier grey of 90 stays.
  const std::vector<Case> cases = {
      {"none", {}, std::nullopt, 128},
      {"low byte 0 only", {{0x100, 128, 90, true}}, std::nullopt, 128},
      {"low byte 0 then non-zero", {{0x100, 128, 90, true}, {0x101, 96, 160, true}}, 160, 96},
      {"two qualifying, the later wins", {{1, 128, 90, true}, {2, 256, 30, true}}, 30, 128},
      {"not JFIF", {{1, 128, 90, false}}, std::nullopt, 128},
      {"JFIF then not JFIF", {{1, 128, 90, true}, {2, 128, 10, false}}, 90, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    NeighborhoodPlan plan = TypicalNeighborhood();
    // Leaves Ann alone, so that Characters[0] is the one under test. Relations in the plan still
    // name the characters cut off, and the load has to accept that.
    plan.characters.resize(1);
    plan.characters[0].thumbnails = c.thumbnails;
    WriteNeighborhood(dir.path(), plan);
    Workspace ws;
    BuiltInImageLibrary images;
    CollectingMessageSink messages;
    ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
    ASSERT_EQ(ws.Characters.size(), 1u);
    const auto& picture = ws.Characters[0].Picture;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width, c.expectedSize);
    if (!c.expectedGrey) {
      EXPECT_EQ(picture->Pixels, PlaceholderPicture()->pixels);
    } else {
      // The centre pixel keeps the picture's level (JPEG rounding aside).
      const std::uint8_t* centre = picture->At(picture->Width / 2, picture->Height / 2);
      // The thumbnails are plain grey, so one channel is enough. The tolerance is inclusive: for
      // 160, values from 157 to 163 pass.
      EXPECT_NEAR(centre[0], *c.expectedGrey, 3);
    }
  }
}

// A character's description is the first, in index order, of a known version carrying its id;
// every unknown-version description met on the way is reported once per character searching.
TEST(WorkspaceLoadTest, DescriptionMatchingFollowsIndexOrder) {
  TempDir dir;
  NeighborhoodPlan plan = TypicalNeighborhood();
  const Id4 annId = plan.characters[0].id;
  const Id4 bobId = plan.characters[1].id;
  CharacterDescription first;
  first.SkillBody = 900;
  // Carries Ann's id on purpose: a matching id is not enough when the version is unknown.
  Bytes unknownVersion = DescriptionBytes(99, annId, {});
  // Index order: unknown(0x50), Ann's duplicate with SkillBody 900 (0x51), a short one for Bob
  // (known version, too short: never matches), then the characters' own.
  Bytes shortForBob = DescriptionBytes(51, bobId, {});
  shortForBob.resize(200);
  plan.extraDescriptions = {{0x50, unknownVersion}, {0x51, DescriptionBytes(51, annId, first)}, {0x52, shortForBob}};
  // Cid gets no description at all.
  plan.characters[2].description = false;
  WriteNeighborhood(dir.path(), plan);

  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  const Character* ann = CharacterNamed(ws, "Ann");
  const Character* bob = CharacterNamed(ws, "Bob");
  const Character* cid = CharacterNamed(ws, "Cid");
  // Ann's search passes 0x50 and stops at 0x51, before reaching her own description at 3. Bob's
  // passes 0x50, 0x51 with Ann's id, the short 0x52 and Ann's 3, and stops at 4.
  EXPECT_EQ(ann->InstanceId, 0x51u);
  EXPECT_EQ(ann->Record.SkillBody, 900);
  EXPECT_EQ(bob->InstanceId, 4u);
  EXPECT_TRUE(bob->DescriptionFound);
  // No description carries Cid's id: the instance of the last description extracted, and the
  // description block at its initial values.
  EXPECT_FALSE(cid->DescriptionFound);
  // Cid's search runs through 0x50, 0x51, 0x52, 3 and 4 without a match, so the 4 is left over
  // from Bob's description. InstanceId means something only while DescriptionFound is true.
  EXPECT_EQ(cid->InstanceId, 4u);
  EXPECT_EQ(cid->Record.SkillBody, 0);
  EXPECT_EQ(cid->Record.Version, 0);
  // Each of the three characters passes the unknown description once.
  EXPECT_EQ(CountOf(messages.messages, "Unknown Character Format"), 3u);
}

TEST(WorkspaceLoadTest, DescriptionThatFailsToDecompressIsReportedPerCharacterSearchingPastIt) {
  TempDir dir;
  NeighborhoodPlan plan = TypicalNeighborhood();
  WriteNeighborhood(dir.path(), plan);
  // Prepend a compressed description whose stated size is wrong: it decodes to another size.
  PackageWriter writer(24);
  Bytes good = NeighborhoodPackage(plan);
  for (const IndexEntry& e : IndexOf(good)) {
    Bytes data(good.begin() + e.Offset, good.begin() + e.Offset + e.Size);
    // Goes in directly before Ann's own description, the first of the three, so that every
    // character's search has to pass it. Placed at the end it would be met by none of them.
    if (e.TypeId == kCharacterDescriptionType && e.InstanceId == 3) {
      Bytes bad = {0, 0, 0, 0, 0x10, 0xFB, 0x00, 0x10, 0x00, 0xE3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0xFC};
      writer.AddStored({kCharacterDescriptionType, 0, 0x60, 0}, bad);
    }
    writer.AddStored({e.TypeId, e.GroupId, e.InstanceId, e.InstanceHi}, data);
  }
  WriteFileOrDie(dir.path() / "N001" / "N001_Neighborhood.package", writer.Build());
  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  // One bad entry times three searches gives 3. The failure must not end a search: Ann is still
  // found at instance 3, behind the bad entry.
  EXPECT_EQ(CountOf(messages.messages, "Decompression Error"), 3u);
  EXPECT_TRUE(CharacterNamed(ws, "Ann")->DescriptionFound);
  EXPECT_EQ(CharacterNamed(ws, "Ann")->InstanceId, 3u);
}

// A missing property set is no error. The character is still loaded, with -1 for age and gender,
// which keeps "not read" apart from real values such as the 19 and 1 of the full package.
TEST(WorkspaceLoadTest, PackageWithoutPropertySetKeepsStartingValues) {
  TempDir dir;
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.characters.resize(1);
  WriteNeighborhood(dir.path(), plan);
  // Rewrite the character package without its property set.
  const fs::path file = dir.path() / "N001" / "Characters" / plan.characters[0].fileName;
  Bytes package = ReadFileOrDie(file);
  PackageWriter writer(24);
  // Copies the other entries in their old order with all parts of their keys. The subspan is a
  // view into package, which therefore has to stay alive and unchanged while the loop runs.
  for (const IndexEntry& e : IndexOf(package))
    if (e.TypeId != kCharacterPropertiesType)
      writer.AddStored({e.TypeId, e.GroupId, e.InstanceId, e.InstanceHi},
                       ByteSpan(package).subspan(e.Offset, e.Size));
  WriteFileOrDie(file, writer.Build());
  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages).result, LoadResult::Loaded);
  EXPECT_EQ(ws.Characters[0].PropAge, -1);
  EXPECT_EQ(ws.Characters[0].PropGender, -1);
  EXPECT_EQ(ws.Characters[0].PropEyeColor, "");
}

// With SortOrder::Last the texts sort as Lee, Marsh, Stone, which is files 3, 5, 4, while
// ws.Characters stays at 3, 4, 5. A position in the list is therefore not an index into
// ws.Characters.
TEST(WorkspaceLoadTest, TheListIsSortedByItsTextsAndTheRecordsStayInFileOrder) {
  TempDir dir;
  WriteNeighborhood(dir.path(), TypicalNeighborhood());
  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  ASSERT_EQ(OpenAndLoad(ws, dir.path(), "N001", images, messages, SortOrder::Last).result, LoadResult::Loaded);
  std::vector<std::string> listed, stored;
  for (const Character* c : ListedCharacters(ws)) listed.push_back(c->ListText);
  for (const Character& c : ws.Characters) stored.push_back(c.FileName);
  EXPECT_EQ(listed, (std::vector<std::string>{"Lee, Ann : N001_User00003", "Marsh, Cid : N001_User00005",
                                              "Stone, Bob : N001_User00004"}));
  EXPECT_EQ(stored, (std::vector<std::string>{"N001_User00003.package", "N001_User00004.package",
                                              "N001_User00005.package"}));
}

}  // namespace
}  // namespace vandrel::test

namespace vandrel::test {
namespace {

// The bar moves forward only: one maximum for the whole load, the character files first, then one
// walk over the index for each pass in order, and a last report that clears it.
TEST(WorkspaceLoadTest, ProgressOnlyMovesForwardOverFilesAndPasses) {
  TempDir dir;
  NeighborhoodPlan plan = TypicalNeighborhood();
  WriteNeighborhood(dir.path(), plan);
  Workspace ws;
  // Folder and catalogue are filled in by hand, so that LoadNeighborhood can be called directly
  // with a progress callback.
  ws.NeighborhoodsFolder = dir.path();
  NullMessageSink quiet;
  ws.Neighborhoods = ScanCatalogue(dir.path(), 1, quiet).Items;
  BuiltInImageLibrary images;
  struct Step {
    LoadPhase phase;
    std::size_t position, maximum;
  };
  std::vector<Step> steps;
  // The callback holds steps by reference, so steps is declared first and outlives the options.
  // The other tests leave this last member empty, and the load has to run without it.
  LoadOptions options{images, quiet, SortOrder::First,
                      [&](LoadPhase phase, std::size_t position, std::size_t maximum) {
                        steps.push_back({phase, position, maximum});
                      }};
  ASSERT_EQ(LoadNeighborhood(ws, plan.folder, options).result, LoadResult::Loaded);
  // Can be read only after the load, which fills the index.
  const std::size_t entries = ws.NeighborhoodIndex.size();
  ASSERT_GT(entries, 0u);
  ASSERT_GE(steps.size(), 3u);
  // The last report clears the bar.
  EXPECT_EQ(steps.back().position, 0u);
  // The clearing report goes back to position 0 and would fail the checks for forward movement, so
  // it is taken off before the loop.
  steps.pop_back();
  const std::size_t total = steps.front().maximum;
  // The maximum has to be known before the first report, so it counts every entry for every walk,
  // whether or not a pass uses it. With 20 entries it is 3 + 5 * 20 = 103.
  EXPECT_EQ(total, 3 + 5 * entries);  // three character files, five walks
  std::vector<std::size_t> characterPositions;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k].maximum, total) << k;
    EXPECT_LE(steps[k].position, total) << k;
    if (k > 0) {
      // Equal neighbours are allowed, only a step back fails. The phase check below also needs the
      // LoadPhase enumerators to be declared in the order the load runs them.
      EXPECT_GE(steps[k].position, steps[k - 1].position) << "stepped back at report " << k;
      EXPECT_GE(steps[k].phase, steps[k - 1].phase) << k;
    }
    if (steps[k].phase == LoadPhase::CharacterFiles) characterPositions.push_back(steps[k].position);
  }
  EXPECT_EQ(characterPositions, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(steps.back().phase, LoadPhase::Texts);
  // Files are reported from 1, but the entries of a walk count from 0, so the last report is one
  // short of the maximum. With 20 entries that is 3 + 4 * 20 + 19 = 102 of 103.
  EXPECT_EQ(steps.back().position, total - 1);
}

}  // namespace
}  // namespace vandrel::test
