// Clone files (".clone"): one character's attributes and body, to share between neighborhoods.
//
// A clone file is a package. Header (96 bytes, little-endian words): "DBPF" at 0, 1 at 4 and 8,
// 7 at 32, the index fields at 36/40/44, 2 at 60, zeros elsewhere. Index entries have the size of
// the entries of the character's own package (20 or 24 bytes), whatever the 2 at 60 says.
//
// The resources are the sections, then the body resources (the nine body types, copied as they
// are), then the index. Each section is one resource of type "4B4C4F4E" ("NOLK" as stored), its
// section number as the group and instance 0. Sections are written in this order:
//   1 personality (22 bytes), 2 aspiration (8; only without Free Time), 3 skills (14),
//   4 interests (36), 5 career (28), 6 character (22), 7 first name, 8 last name, 9 biography,
//   0x100 university (14), 0x104 genes (only for a character with a gene set), 0x102 attraction
//   (12), 0x105 hobbies (22), 0x106 need decay (14).
// Numeric sections hold description fields one after another, each at its stored width (2 bytes, or
// 4 for ids and bit sets). A text section is one language byte, the text's bytes (UTF-8, no length)
// and two zero bytes. The gene section holds 19 texts, each a 2-byte length and its bytes: the 16
// genes in field order, then the skin, hair and eye colour texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "base/Result.h"
#include "base/Status.h"
#include "formats/CharacterDescription.h"
#include "formats/Dna.h"
#include "package/Package.h"

namespace vandrel {

inline constexpr std::uint32_t kClonePersonality = 1;
inline constexpr std::uint32_t kCloneAspiration = 2;
inline constexpr std::uint32_t kCloneSkills = 3;
inline constexpr std::uint32_t kCloneInterests = 4;
inline constexpr std::uint32_t kCloneCareer = 5;
inline constexpr std::uint32_t kCloneCharacter = 6;
inline constexpr std::uint32_t kCloneFirstName = 7;
inline constexpr std::uint32_t kCloneLastName = 8;
inline constexpr std::uint32_t kCloneBiography = 9;
inline constexpr std::uint32_t kCloneUniversity = 0x100;
inline constexpr std::uint32_t kCloneAttraction = 0x102;
inline constexpr std::uint32_t kCloneGenes = 0x104;
inline constexpr std::uint32_t kCloneHobbies = 0x105;
inline constexpr std::uint32_t kCloneNeeds = 0x106;

inline constexpr std::size_t kCloneHeaderSignature = 0;
inline constexpr std::size_t kCloneHeaderMajor = 4;
inline constexpr std::size_t kCloneHeaderMinor = 8;
inline constexpr std::size_t kCloneHeaderIndexVersion = 32;
inline constexpr std::size_t kCloneHeaderFormat = 60;
inline constexpr std::size_t kCloneTextOverhead = 3;  // the language byte and the two closing zeros
inline constexpr std::size_t kCloneGeneTextCount = 19;

// Bounds on what a clone file may hold, checked before anything is read or made room for: a clone
// file is a few sections and one character's body, a numeric section a few dozen bytes, a text
// section one name or biography, the gene section 19 texts of at most 65,535 bytes each.
inline constexpr std::uint64_t kLargestCloneFile = std::uint64_t{64} << 20;
inline constexpr std::size_t kLargestNumericSection = 4096;
inline constexpr std::size_t kLargestTextSection = kCloneTextOverhead + 0xFFFF;
inline constexpr std::size_t kLargestGeneSection = kCloneGeneTextCount * (2 + 0xFFFF);

// A numeric section: its description fields in stored order.
struct CloneSectionLayout {
  std::uint32_t Section;
  std::vector<std::string_view> Fields;  // description field names
  std::size_t Size;                      // the sum of the fields' widths
};
// The layout of a numeric section; nullptr for the text and gene sections and unknown numbers.
const CloneSectionLayout* FindCloneSectionLayout(std::uint32_t section);

struct CloneGenes {
  DnaGenes Genes;
  std::string SkinColor, HairColor, EyeColor;
};

// What a clone file is written from.
struct CloneFileContents {
  CharacterDescription Description;
  std::string FirstName, LastName, Biography;  // stored bytes
  int GameLanguage = 1;
  std::optional<CloneGenes> Genes;  // section 0x104 only with a gene set
  bool WithAspiration = true;       // section 2 (false when Free Time is installed)
  struct BodyResource {
    IndexEntry Key;  // type, group, instance and second instance are copied
    Bytes Data;
  };
  std::vector<BodyResource> Body;
  std::int32_t EntrySize = kIndexEntrySize24;
};
Bytes WriteCloneFile(const CloneFileContents& contents);

// One section read back.
struct CloneSection {
  std::uint32_t Number = 0;
  CharacterDescription Values;  // a numeric section's fields (every other field zero)
  std::uint8_t Language = 0;    // a text section's language byte
  std::string Text;             // a text section's text
  std::optional<CloneGenes> Genes;  // the gene section; none when its size is 0
};

struct CloneFile {
  std::int32_t EntrySize = 0;
  std::vector<CloneSection> Sections;    // known sections, in index order
  std::vector<std::uint32_t> BodyTypes;  // the body types present, in the order of kBodyResourceTypes
  bool HasWholeBody() const;
  // The body types the file lacks, as type texts ("AC506764, FC6EB1F7").
  std::string MissingBodyTypes() const;
};

// Reads and checks a whole clone file: its index (sound: no resource outside the file, none sharing
// bytes with another), every section (a numeric section at least as long as its layout, a text
// section at least 3 bytes, a gene section of 19 whole texts, none larger than its bound above) and
// every body resource. Damaged, with nothing returned, when any of it does not read.
Result<CloneFile> ReadCloneFile(ByteSpan file);

// The first of the colour texts an import takes (skin, then eye; the hair text is read past) that
// holds a control character (a byte below 32, NUL included, or 127), described for a message ("the
// skin colour text holds the control byte 0x00 at position 3"); nullopt when both are clean. A
// colour text is written into the character's property set as it stands, so none with such bytes
// is taken.
std::optional<std::string> ColorTextFault(const CloneGenes& genes);

}  // namespace vandrel
