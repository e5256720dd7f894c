/*
 * Checks the writing and reading of clone files, down to header fields, section order and section
 * sizes. Sample builds the contents, WriteCloneFile turns them into package bytes, and the tests
 * look at those bytes through ReadIndex or hand them to ReadCloneFile. Edited rebuilds a good file
 * with one resource changed or dropped, for the tests of damaged and incomplete files. The
 * expected numbers follow from what Sample fills in, so the two have to change together.
 */
#include <gtest/gtest.h>

#include <map>

#include "formats/CloneFile.h"
#include "formats/ResourceTypes.h"
#include "package/Package.h"

namespace vandrel {
namespace {

// Without genes, Genes stays unset; without aspiration, the level of 900 is still filled in but
// its section is not written.
CloneFileContents Sample(std::int32_t entrySize, bool genes, bool aspiration) {
  CloneFileContents c;
  c.Description.Neat = 700;
  c.Description.Zodiac = 5;
  c.Description.AspirationLevel = 900;
  c.Description.SkillLogic = 321;
  c.Description.Interests[kInterestSciFi] = 444;
  c.Description.CareerId = {0x0A, 0x40, 0x8F, 0xD0};
  c.Description.NpcType = 7;
  c.Description.VacationDays = 250;
  c.Description.LifeStage = 19;
  c.Description.Fatness = 123;
  c.Description.MajorId = {1, 2, 3, 4};
  c.Description.InfluenceLevel = 3;
  c.Description.TurnOffBits = {0, 0, 0, 0x80};
  c.Description.Talent = 207;
  c.Description.NeedDecay[kNeedSocial] = 36;
  c.FirstName = "Mirela";
  c.LastName = "Ştefan";
  c.Biography = "Bakes bread";
  c.GameLanguage = 5;
  if (genes) {
    CloneGenes g;
    g.Genes.SkinTone = "00000002-0000-0000-0000-000000000000";
    g.Genes.Key268435464 = "k";
    g.SkinColor = std::string(36, 's');
    g.HairColor = std::string(36, 'h');
    g.EyeColor = std::string(36, 'e');
    c.Genes = g;
  }
  c.WithAspiration = aspiration;
  std::uint32_t n = 0;
  // Key, length and fill byte all follow from n, so two swapped body resources show up. For n = 3
  // that is group 0x7F000003, instance 103, high instance 203 and thirteen bytes of value 3.
  for (std::uint32_t type : kBodyResourceTypes) {
    IndexEntry key;
    key.TypeId = type;
    key.GroupId = 0x7F000000 | n;
    key.InstanceId = 100 + n;
    key.InstanceHi = 200 + n;
    c.Body.push_back({key, Bytes(10 + n, static_cast<std::uint8_t>(n))});
    ++n;
  }
  c.EntrySize = entrySize;
  return c;
}

// Gives number and size of each section in index order; a section's number is stored as its group
// id.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Sections(ByteSpan file) {
  std::vector<IndexEntry> entries;
  ReadIndex(file, entries);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sections;
  for (const IndexEntry& e : entries)
    if (e.TypeId == kCloneSectionType) sections.emplace_back(e.GroupId, e.Size);
  return sections;
}

TEST(CloneFileTest, WritesHeaderSectionsInOrderAndBodyWithTheGivenEntrySize) {
  for (std::int32_t entrySize : {kIndexEntrySize20, kIndexEntrySize24}) {
    const Bytes file = WriteCloneFile(Sample(entrySize, true, true));
    EXPECT_EQ(ToString(ByteSpan(file).first(4)), "DBPF");
    // Header offsets whose values are the same for both entry sizes. Offsets 36 and 44 are checked
    // apart because they follow from the index: with 23 entries, offset 44 holds 460 or 552.
    const std::map<std::size_t, std::uint32_t> header = {{4, 1}, {8, 1}, {12, 0}, {28, 0}, {32, 7}, {48, 0},
                                                         {52, 0}, {56, 0}, {60, 2}, {64, 0}, {92, 0}};
    for (const auto& [at, value] : header) EXPECT_EQ(LoadLE32(file.data() + at), value) << "at " << at;
    std::vector<IndexEntry> entries;
    ASSERT_EQ(ReadIndex(file, entries), entrySize);
    EXPECT_EQ(LoadLE32(file.data() + 36), entries.size());
    EXPECT_EQ(LoadLE32(file.data() + 44), entries.size() * static_cast<std::size_t>(entrySize));
    EXPECT_EQ(entries.front().Offset, kPackageHeaderSize);

    // Pairs of section number and size in file order, which is not numeric: 0x104 comes before
    // 0x102. Text sections take their UTF-8 length plus three bytes, so "Ştefan", six letters but
    // seven bytes, gives 10. The gene section adds up to 38 + 36 + 1 + 28 + 108 = 211 bytes.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {1, 22}, {2, 8}, {3, 14}, {4, 36}, {5, 28}, {6, 22}, {7, 6 + 3}, {8, 7 + 3}, {9, 11 + 3},
        // genes: 19 lengths, SkinTone, "k", fourteen "NA" and three colour texts
        {0x100, 14}, {0x104, 19 * 2 + 36 + 1 + 14 * 2 + 3 * 36}, {0x102, 12}, {0x105, 22}, {0x106, 14}};
    EXPECT_EQ(Sections(file), expected);
    // The body follows the sections, keys kept (the second instance only in 24-byte entries).
    ASSERT_EQ(entries.size(), expected.size() + 9);
    for (std::size_t i = 0; i < 9; ++i) {
      const IndexEntry& e = entries[expected.size() + i];
      EXPECT_EQ(e.TypeId, kBodyResourceTypes[i]);
      EXPECT_EQ(e.InstanceId, 100 + i);
      EXPECT_EQ(e.InstanceHi, entrySize == kIndexEntrySize24 ? 200 + i : 0u);
      EXPECT_EQ(e.Size, 10 + i);
    }
  }
}

TEST(CloneFileTest, WithoutGenesOrAspirationThoseSectionsAreLeftOut) {
  const auto sections = Sections(WriteCloneFile(Sample(kIndexEntrySize24, false, false)));
  std::vector<std::uint32_t> numbers;
  for (const auto& s : sections) numbers.push_back(s.first);
  // The outer parentheses keep the preprocessor from splitting the braced list at its commas into
  // separate macro arguments.
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 3, 4, 5, 6, 7, 8, 9, 0x100, 0x102, 0x105, 0x106}));
}

TEST(CloneFileTest, ReadsBackWhatWasWritten) {
  const CloneFileContents written = Sample(kIndexEntrySize20, true, true);
  const Result<CloneFile> read = ReadCloneFile(WriteCloneFile(written));
  ASSERT_TRUE(read.status().ok()) << read.status().message();
  EXPECT_EQ(read->EntrySize, kIndexEntrySize20);
  EXPECT_TRUE(read->HasWholeBody());
  // Points into read->Sections, so read has to outlive this map. The size is asserted before the
  // lookups because operator[] adds a null pointer for an absent number.
  std::map<std::uint32_t, const CloneSection*> by;
  for (const CloneSection& s : read->Sections) by[s.Number] = &s;
  ASSERT_EQ(by.size(), 14u);
  EXPECT_EQ(by[1]->Values.Neat, 700);
  EXPECT_EQ(by[1]->Values.Zodiac, 5);
  EXPECT_EQ(by[1]->Values.SkillLogic, 0);  // a section holds only its own fields
  EXPECT_EQ(by[2]->Values.AspirationLevel, 900);
  EXPECT_EQ(by[3]->Values.SkillLogic, 321);
  EXPECT_EQ(by[4]->Values.Interests[kInterestSciFi], 444);
  EXPECT_EQ(by[5]->Values.CareerId, (Id4{0x0A, 0x40, 0x8F, 0xD0}));
  EXPECT_EQ(by[5]->Values.NpcType, 7);
  EXPECT_EQ(by[5]->Values.VacationDays, 250);
  EXPECT_EQ(by[6]->Values.Fatness, 123);
  EXPECT_EQ(by[7]->Text, "Mirela");
  EXPECT_EQ(by[7]->Language, 5);
  EXPECT_EQ(by[8]->Text, "Ştefan");
  EXPECT_EQ(by[9]->Text, "Bakes bread");
  EXPECT_EQ(by[0x100]->Values.MajorId, (Id4{1, 2, 3, 4}));
  EXPECT_EQ(by[0x100]->Values.InfluenceLevel, 3);
  ASSERT_TRUE(by[0x104]->Genes);
  EXPECT_EQ(by[0x104]->Genes->Genes.SkinTone, "00000002-0000-0000-0000-000000000000");
  EXPECT_EQ(by[0x104]->Genes->Genes.Key268435464, "k");
  EXPECT_EQ(by[0x104]->Genes->Genes.Key5, "NA");
  EXPECT_EQ(by[0x104]->Genes->HairColor, std::string(36, 'h'));
  EXPECT_EQ(by[0x102]->Values.TurnOffBits, (Id4{0, 0, 0, 0x80}));
  EXPECT_EQ(by[0x105]->Values.Talent, 207);
  EXPECT_EQ(by[0x106]->Values.NeedDecay[kNeedSocial], 36);
}

// Rebuilds a clone file with one resource's bytes replaced (or removed when `data` is null).
Bytes Edited(const CloneFileContents& contents, std::uint32_t type, std::uint32_t group, const Bytes* data) {
  const Bytes file = WriteCloneFile(contents);
  std::vector<IndexEntry> entries;
  const std::int32_t size = ReadIndex(file, entries);
  std::vector<IndexEntry> kept;
  std::vector<Bytes> resources;
  // All sections share one type, so the group picks the section; for other types the group is
  // ignored. kept and resources have to stay in step, so a dropped entry skips both pushes.
  for (const IndexEntry& e : entries) {
    Bytes bytes(file.begin() + e.Offset, file.begin() + e.Offset + e.Size);
    if (e.TypeId == type && (type != kCloneSectionType || e.GroupId == group)) {
      if (!data) continue;
      bytes = *data;
    }
    kept.push_back(e);
    resources.push_back(bytes);
  }
  return BuildPackage(file, kept, resources, size);
}

TEST(CloneFileTest, DamagedFilesAreRefusedWhole) {
  const CloneFileContents contents = Sample(kIndexEntrySize24, true, true);
  const Bytes whole = WriteCloneFile(contents);
  const Bytes shortPersonality(21, 0);
  const Bytes shortGenes{4, 0, 'a', 'b'};
  const Bytes shortName{1, 0};
  struct Case {
    const char* what;
    Bytes file;
  };
  // Each case breaks a different length rule. The gene bytes announce a text of four bytes but
  // hold only two, and the two-byte name is shorter than the three bytes a name section needs
  // beyond its text.
  const Case cases[] = {
      {"cut inside its index", Bytes(whole.begin(), whole.end() - 5)},
      {"only a header", Bytes(whole.begin(), whole.begin() + 96)},
      {"a short personality section", Edited(contents, kCloneSectionType, kClonePersonality, &shortPersonality)},
      {"a gene text cut short", Edited(contents, kCloneSectionType, kCloneGenes, &shortGenes)},
      {"a name section without its closing bytes", Edited(contents, kCloneSectionType, kCloneFirstName, &shortName)},
  };
  for (const Case& c : cases) {
    const Result<CloneFile> read = ReadCloneFile(c.file);
    EXPECT_FALSE(read.ok()) << c.what;
    EXPECT_EQ(read.status().kind(), StatusKind::Damaged) << c.what;
  }
}

TEST(CloneFileTest, MissingBodyTypesAreNamed) {
  // The group 0 matches no body key but is not looked at for this type. A lost body resource is
  // not damage: the file still reads, and the gap is reported as eight hex digits.
  const Bytes file = Edited(Sample(kIndexEntrySize24, false, true), 0xE519C933, 0, nullptr);
  const Result<CloneFile> read = ReadCloneFile(file);
  ASSERT_TRUE(read.status().ok()) << read.status().message();
  EXPECT_FALSE(read->HasWholeBody());
  EXPECT_EQ(read->MissingBodyTypes(), "E519C933");
  // An empty gene section is allowed and holds no genes.
  const Bytes empty;
  // A pointer to zero bytes keeps the section with size 0, whereas a null pointer would remove it.
  const Result<CloneFile> noGenes = ReadCloneFile(Edited(Sample(kIndexEntrySize24, true, true), kCloneSectionType,
                                                       kCloneGenes, &empty));
  ASSERT_TRUE(noGenes.status().ok()) << noGenes.status().message();
  for (const CloneSection& s : noGenes->Sections) {
    if (s.Number == kCloneGenes) {
      EXPECT_FALSE(s.Genes);
    }
  }
}

}  // namespace
}  // namespace vandrel
