/*
 * Packs one character's data into a package of numbered sections plus body resources, and reads
 * such a package back. A shared table names the description fields of each numeric section, and
 * both directions walk it, so the order of names there is the byte order in the file. Names,
 * biography and genes have encodings of their own. Writing gathers keys and data in step before
 * building the package; reading checks the index and the section sizes before it unpacks a
 * section, and gives either the decoded sections or an error status.
 */
#include "formats/CloneFile.h"

#include <algorithm>
#include <cstring>

#include "formats/ResourceTypes.h"
#include "package/Qfs.h"

namespace vandrel {

namespace {

// Sums the stored widths of the named fields, at 2 bytes for an Int16 and 4 for an Id. The career
// section has eight Int16 fields and three ids, so it takes 8 * 2 + 3 * 4 = 28 bytes.
std::size_t LayoutSize(const std::vector<std::string_view>& fields) {
  std::size_t size = 0;
  for (std::string_view name : fields)
    if (const DescriptionField* f = FindDescriptionField(name)) size += FieldWidth(f->Kind);
  return size;
}

CloneSectionLayout Layout(std::uint32_t section, std::vector<std::string_view> fields) {
  // Measured before the return statement, because the move there empties the list and a size taken
  // after it would be 0.
  const std::size_t size = LayoutSize(fields);
  return {section, std::move(fields), size};
}

// The order of names inside a section is the file format: moving, adding or removing one shifts
// the fields after it and makes existing clone files read wrongly. Each name must match the
// description field table exactly, since the section reader and writer use the lookup result
// directly.
const std::vector<CloneSectionLayout>& Layouts() {
  // Built on the first call and never changed afterwards, so pointers into it stay valid for the
  // rest of the run.
  static const std::vector<CloneSectionLayout> layouts = {
      Layout(kClonePersonality, {"Neat", "Outgoing", "Active", "Playful", "Nice", "BirthNeat", "BirthOutgoing",
                                 "BirthActive", "BirthPlayful", "BirthNice", "Zodiac"}),
      Layout(kCloneAspiration, {"AspirationFlags", "AspirationScore", "AspirationLevel", "AspirationRewardPoints"}),
      Layout(kCloneSkills, {"SkillCleaning", "SkillCooking", "SkillCharisma", "SkillMechanical", "SkillCreativity",
                            "SkillBody", "SkillLogic"}),
      Layout(kCloneInterests,
             {"InterestPolitics", "InterestMoney", "InterestEnvironment", "InterestCrime", "InterestEntertainment",
              "InterestCulture", "InterestFood", "InterestHealth", "InterestFashion", "InterestSports",
              "InterestParanormal", "InterestTravel", "InterestWork", "InterestWeather", "InterestAnimals",
              "InterestSchool", "InterestToys", "InterestSciFi"}),
      Layout(kCloneCareer, {"CareerId", "JobData", "JobLevel", "SchoolId", "SchoolGrade", "RetiredCareerId",
                            "RetiredJobLevel", "JobPerformance", "NpcType", "Pension", "VacationDays"}),
      Layout(kCloneCharacter, {"MalePreference", "FemalePreference", "FitnessPreference", "LocoWeight0", "LocoWeight1",
                               "Gender", "LifeStage", "DaysLeftInStage", "AgeDuration", "DaysInPreviousStage",
                               "Fatness"}),
      Layout(kCloneUniversity,
             {"ClassPerformance", "Gpa", "MajorId", "UniversityYear", "AtUniversity", "InfluenceLevel"}),
      Layout(kCloneAttraction, {"AttractionTraits", "TurnOnBits", "TurnOffBits"}),
      Layout(kCloneHobbies, {"HobbyCuisine", "HobbyArtsAndCrafts", "HobbyFilmsAndLiterature", "HobbySports",
                             "HobbyGames", "HobbyNature", "HobbyTinkering", "HobbyFitness", "HobbyScience",
                             "HobbyMusicAndDance", "Talent"}),
      Layout(kCloneNeeds, {"NeedDecayHunger", "NeedDecayComfort", "NeedDecayBladder", "NeedDecayEnergy",
                           "NeedDecayHygiene", "NeedDecayFun", "NeedDecaySocial"}),
  };
  return layouts;
}

Bytes NumericSection(const CloneSectionLayout& layout, const CharacterDescription& description) {
  CharacterDescription values = description;  // the field accessors take a mutable record
  Bytes out;
  for (std::string_view name : layout.Fields) {
    const DescriptionField* field = FindDescriptionField(name);
    switch (field->Kind) {
      // The cast keeps the bit pattern, so -1 is stored as FF FF and comes back as -1 through the
      // signed read.
      case FieldKind::Int16: AppendLE16(out, static_cast<std::uint16_t>(field->Int16Of(values))); break;
      case FieldKind::Byte: AppendU8(out, field->ByteOf(values)); break;
      case FieldKind::Id: AppendBytes(out, field->IdOf(values)); break;
    }
  }
  return out;
}

// Mirror of NumericSection. Fields outside the layout keep whatever `values` already held. The
// caller checks the data against the layout size first, so the reader does not run out midway.
void ReadNumericSection(const CloneSectionLayout& layout, ByteSpan data, CharacterDescription& values) {
  ByteReader reader(data);
  for (std::string_view name : layout.Fields) {
    const DescriptionField* field = FindDescriptionField(name);
    switch (field->Kind) {
      case FieldKind::Int16: field->Int16Of(values) = reader.I16(); break;
      case FieldKind::Byte: field->ByteOf(values) = reader.U8(); break;
      case FieldKind::Id: {
        ByteSpan id = reader.Block(4);
        if (id.size() == 4) std::memcpy(field->IdOf(values).data(), id.data(), 4);
        break;
      }
    }
  }
}

// One language byte, the text, then two zero bytes: language 1 with "Ann" becomes 01 41 6E 6E 00
// 00.
Bytes TextSection(int language, std::string_view text) {
  Bytes out;
  AppendU8(out, static_cast<std::uint8_t>(language));
  AppendText(out, text);
  AppendLE16(out, 0);
  return out;
}

// A 2-byte length followed by the text. A text over 65535 bytes is cut there, so the stored length
// always agrees with the bytes that follow it.
void AppendCounted(Bytes& out, std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);  // what a 2-byte length can say
  AppendLE16(out, static_cast<std::uint16_t>(length));
  AppendText(out, text.substr(0, length));
}

// The texts come in GeneFields order, then skin, hair and eye colour, which is the order
// WriteCloneFile appends them in; both must change together. kCloneGeneTextCount has to equal the
// number of gene fields plus these three. Bytes after the last text are ignored.
std::optional<CloneGenes> ReadGeneSection(ByteSpan data) {
  ByteReader reader(data);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < kCloneGeneTextCount; ++i) texts.push_back(reader.Text(reader.U16()));
  // One check after the loop covers every read, so no gene is filled from a section that ended
  // early.
  if (!reader.ok()) return std::nullopt;
  CloneGenes genes;
  std::size_t i = 0;
  for (const GeneField& field : GeneFields()) genes.Genes.*(field.Value) = texts[i++];
  genes.SkinColor = texts[i++];
  genes.HairColor = texts[i++];
  genes.EyeColor = texts[i++];
  return genes;
}

// The most bytes a known section may hold.
std::size_t SectionLimit(std::uint32_t number) {
  if (FindCloneSectionLayout(number)) return kLargestNumericSection;
  if (number == kCloneGenes) return kLargestGeneSection;
  return kLargestTextSection;
}

// How many bytes a resource gives when read: its stated size when it is stored compressed, else its
// stored size.
std::uint64_t UnpackedSize(ByteSpan file, const IndexEntry& e) {
  if (!IsCompressed(file, e)) return e.Size;
  // Reads the stated size from the compressed data's header, a 3-byte big-endian number, without
  // unpacking anything.
  return LoadBE24(file.data() + e.Offset + kQfsSizeOffset);
}

bool IsKnownSection(std::uint32_t number) {
  return FindCloneSectionLayout(number) || number == kCloneFirstName || number == kCloneLastName ||
         number == kCloneBiography || number == kCloneGenes;
}

}  // namespace

// Null for the text and gene sections too, so callers also use the result to tell whether a
// section is numeric.
const CloneSectionLayout* FindCloneSectionLayout(std::uint32_t section) {
  for (const CloneSectionLayout& l : Layouts())
    if (l.Section == section) return &l;
  return nullptr;
}

Bytes WriteCloneFile(const CloneFileContents& contents) {
  std::vector<IndexEntry> entries;
  std::vector<Bytes> resources;
  // The two lists run in parallel: entry i describes resource i, so both may grow only through
  // this lambda.
  auto add = [&](IndexEntry key, Bytes data) {
    entries.push_back(key);
    resources.push_back(std::move(data));
  };
  auto section = [&](std::uint32_t number, Bytes data) {
    IndexEntry key;
    key.TypeId = kCloneSectionType;
    key.GroupId = number;
    add(key, std::move(data));
  };
  auto numeric = [&](std::uint32_t number) {
    // The layout is dereferenced unchecked, so this may be called only with numbers that are in
    // the layout table.
    section(number, NumericSection(*FindCloneSectionLayout(number), contents.Description));
  };

  numeric(kClonePersonality);
  // Aspiration and genes are the optional sections; when left out they are absent from the file,
  // not stored empty.
  if (contents.WithAspiration) numeric(kCloneAspiration);
  numeric(kCloneSkills);
  numeric(kCloneInterests);
  numeric(kCloneCareer);
  numeric(kCloneCharacter);
  section(kCloneFirstName, TextSection(contents.GameLanguage, contents.FirstName));
  section(kCloneLastName, TextSection(contents.GameLanguage, contents.LastName));
  section(kCloneBiography, TextSection(contents.GameLanguage, contents.Biography));
  numeric(kCloneUniversity);
  if (contents.Genes) {
    Bytes genes;
    for (const GeneField& field : GeneFields()) AppendCounted(genes, contents.Genes->Genes.*(field.Value));
    AppendCounted(genes, contents.Genes->SkinColor);
    AppendCounted(genes, contents.Genes->HairColor);
    AppendCounted(genes, contents.Genes->EyeColor);
    section(kCloneGenes, std::move(genes));
  }
  numeric(kCloneAttraction);
  numeric(kCloneHobbies);
  numeric(kCloneNeeds);
  for (const auto& body : contents.Body) add(body.Key, body.Data);

  // Starts zero-filled, so header bytes not set below are passed on as 0.
  Bytes header(kPackageHeaderSize, 0);
  std::memcpy(header.data() + kCloneHeaderSignature, "DBPF", 4);
  StoreLE32(header.data() + kCloneHeaderMajor, 1);
  StoreLE32(header.data() + kCloneHeaderMinor, 1);
  StoreLE32(header.data() + kCloneHeaderIndexVersion, 7);
  StoreLE32(header.data() + kCloneHeaderFormat, 2);
  return BuildPackage(header, entries, resources, contents.EntrySize);
}

// Comparing counts is enough because ReadCloneFile lists each body type at most once, however many
// resources of it the file has.
bool CloneFile::HasWholeBody() const { return BodyTypes.size() == kBodyResourceTypes.size(); }

// Lists the absent types in table order, separated by commas; empty when the body is whole.
std::string CloneFile::MissingBodyTypes() const {
  std::string missing;
  for (std::uint32_t type : kBodyResourceTypes) {
    bool found = false;
    for (std::uint32_t t : BodyTypes) found = found || t == type;
    if (found) continue;
    if (!missing.empty()) missing += ", ";
    missing += TypeText(type);
  }
  return missing;
}

// Resources that are neither a known section nor a body type are skipped without being unpacked.
// Body resources are unpacked to prove them readable, but only their types are kept.
Result<CloneFile> ReadCloneFile(ByteSpan file) {
  CloneFile read;
  if (file.size() > kLargestCloneFile)
    return Status::Damaged("the file is " + std::to_string(file.size()) + " bytes long, larger than any clone file");
  const PackageIndex index = ReadPackageIndex(file);
  if (!index.error.ok()) return index.error;
  // An index naming one block many times, or resources outside the file, is never read on: every
  // name of a block would be decoded (and, as a body, copied) again.
  if (!index.problems.empty()) return Status::Damaged("its index is damaged: " + index.problems.front());
  const std::vector<IndexEntry>& entries = index.entries;
  if (entries.empty()) return Status::Damaged("the file has no readable index");
  read.EntrySize = index.entrySize;

  // Messages from unpacking are dropped; a failure reaches the caller through the returned status
  // instead.
  NullMessageSink quiet;
  // One flag per body type, so repeats count once and BodyTypes comes out in table order, not file
  // order.
  bool bodySeen[kBodyResourceTypes.size()] = {};
  for (const IndexEntry& e : entries) {
    const bool isSection = e.TypeId == kCloneSectionType && IsKnownSection(e.GroupId);
    const bool isBody = IsBodyResourceType(e.TypeId);
    if (!isSection && !isBody) continue;
    if (isSection) {
      const std::size_t largest = SectionLimit(e.GroupId);
      // Compared with the limit before extraction, so a section stating an excessive size is
      // refused without being unpacked.
      const std::uint64_t size = UnpackedSize(file, e);
      if (size > largest)
        return Status::Damaged("section " + TypeText(e.GroupId) + " is " + std::to_string(size) +
                               " bytes long, more than such a section holds (" + std::to_string(largest) + ")");
    }
    Bytes data;
    if (ExtractResource(file, e, data, quiet) != ExtractResult::Ok)
      return Status::Damaged("the resource " + TypeText(e.TypeId) + " " + TypeText(e.GroupId) + " cannot be read");
    if (isBody) {
      for (std::size_t i = 0; i < kBodyResourceTypes.size(); ++i)
        if (kBodyResourceTypes[i] == e.TypeId) bodySeen[i] = true;
      continue;
    }
    CloneSection section;
    section.Number = e.GroupId;
    const std::string name = "section " + TypeText(e.GroupId);
    if (const CloneSectionLayout* layout = FindCloneSectionLayout(e.GroupId)) {
      // Only a shorter section is refused; extra bytes at the end of a longer one are ignored.
      if (data.size() < layout->Size)
        return Status::Damaged(name + " holds " + std::to_string(data.size()) + " bytes, not " +
                               std::to_string(layout->Size));
      ReadNumericSection(*layout, data, section.Values);
    } else if (e.GroupId == kCloneGenes) {
      // An empty gene section is accepted and leaves Genes unset, while one with data must hold
      // every text.
      if (!data.empty()) {
        section.Genes = ReadGeneSection(data);
        if (!section.Genes) return Status::Damaged(name + " (genes) is cut short");
      }
    } else {
      // Without this check the length subtraction below would wrap around to a huge value for a
      // very short section.
      if (data.size() < kCloneTextOverhead) return Status::Damaged(name + " (a name) is cut short");
      section.Language = data[0];
      section.Text = ToString(ByteSpan(data).subspan(1, data.size() - kCloneTextOverhead));
    }
    // Sections keep index order, and a number that occurs twice gives two entries.
    read.Sections.push_back(std::move(section));
  }
  for (std::size_t i = 0; i < kBodyResourceTypes.size(); ++i)
    if (bodySeen[i]) read.BodyTypes.push_back(kBodyResourceTypes[i]);
  return read;
}

// Describes the first control byte in the skin text, then the eye text; nullopt when neither has
// one. A skin text of "ab" plus a line feed reports 0x0A at position 3, counting from 1.
std::optional<std::string> ColorTextFault(const CloneGenes& genes) {
  const std::pair<const char*, const std::string*> texts[] = {
      {"skin", &genes.SkinColor}, {"eye", &genes.EyeColor}};
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const auto& [name, text] : texts) {
    for (std::size_t i = 0; i < text->size(); ++i) {
      // Unsigned, so bytes from 0x80 up pass as ordinary text; as negative chars they would fall
      // below 0x20 and be reported.
      const auto b = static_cast<unsigned char>((*text)[i]);
      if (b >= 0x20 && b != 0x7F) continue;
      return std::string("the ") + name + " colour text holds the control byte 0x" + kHex[b >> 4] + kHex[b & 15] +
             " at position " + std::to_string(i + 1);
    }
  }
  return std::nullopt;
}

}  // namespace vandrel
