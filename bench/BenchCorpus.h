// A generated corpus of the resources a saved neighborhood holds, made with the product's own
// writers and encoder from a fixed seed: per character a description, a text set, a character
// property set, a gene set, a thumbnail and twenty relationship records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/CharacterDescription.h"
#include "formats/Dna.h"
#include "formats/Jpeg.h"
#include "formats/Relationship.h"
#include "formats/ResourceTypes.h"
#include "formats/Texts.h"
#include "package/PackageWriter.h"
#include "package/Qfs.h"

namespace vandrel::bench {

inline constexpr int kRelationshipsPerCharacter = 20;

struct CorpusResource {
  ResourceKey key;
  Bytes data;  // uncompressed
};

inline std::string Words(std::mt19937& rng, int count) {
  static const char* const kWords[] = {"likes",  "gardening", "the",   "and",    "cooking", "friend", "house",
                                       "sunny",  "evening",   "music", "reads",  "a",       "book",   "town",
                                       "family", "garden",    "cat",   "paints", "quiet",   "loud",   "dances"};
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i) out += ' ';
    out += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
  }
  return out;
}

inline Bytes Thumbnail(std::mt19937& rng) {
  constexpr int kEdge = 128;
  Bitmap picture(kEdge, kEdge);
  const int cx = static_cast<int>(rng() % kEdge), cy = static_cast<int>(rng() % kEdge);
  const std::uint8_t base = static_cast<std::uint8_t>(rng());
  for (int y = 0; y < kEdge; ++y)
    for (int x = 0; x < kEdge; ++x) {
      std::uint8_t* p = picture.At(x, y);
      const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      const std::uint8_t noise = static_cast<std::uint8_t>(rng() % 24);
      p[0] = static_cast<std::uint8_t>(base + d / 64 + noise);
      p[1] = static_cast<std::uint8_t>(base / 2 + x + noise);
      p[2] = static_cast<std::uint8_t>(d < 900 ? 200 : y + noise);
    }
  return EncodeJpeg(picture, 85);
}

inline Bytes Description(std::mt19937& rng, int i) {
  const DescriptionVersion* version = FindDescriptionVersion(51);
  Bytes out(DescriptionMinimumSize(*version) + 16, 0);
  StoreLE16(out.data() + kDescriptionVersionPosition, 51);
  CharacterDescription fields;
  fields.Nice = static_cast<std::int16_t>(rng() % 1000);
  fields.Active = static_cast<std::int16_t>(rng() % 1000);
  fields.Playful = static_cast<std::int16_t>(rng() % 1000);
  fields.Outgoing = static_cast<std::int16_t>(rng() % 1000);
  fields.Neat = static_cast<std::int16_t>(rng() % 1000);
  fields.SkillCooking = static_cast<std::int16_t>(rng() % 1000);
  fields.SkillBody = static_cast<std::int16_t>(rng() % 1000);
  fields.LifeStage = static_cast<std::int16_t>(rng() % 6);
  fields.FamilyNumber = static_cast<std::int16_t>(1 + i / 4);
  fields.Gender = static_cast<std::int16_t>(i % 2);
  fields.AgeDuration = static_cast<std::int16_t>(rng() % 30);
  fields.AspirationScore = static_cast<std::int16_t>(rng() % 5000);
  for (auto& interest : fields.Interests) interest = static_cast<std::int16_t>(rng() % 1000);
  WriteCharacterDescription(out, fields);
  return out;
}

inline Bytes CharacterProperties(std::mt19937& rng) {
  // A binary property set of a few text values, as a character's package holds.
  static const char* const kKeys[] = {"skincolor", "haircolor", "age", "gender", "species", "name"};
  Bytes props;
  AppendLE32(props, 0xCBE750E0);
  AppendLE16(props, 2);
  AppendLE32(props, static_cast<std::uint32_t>(std::size(kKeys)));
  for (const char* key : kKeys) {
    AppendLE32(props, 0x0B8BEA18);
    AppendLE32(props, static_cast<std::uint32_t>(std::string(key).size()));
    AppendText(props, key);
    std::string value = "00000001-0000-0000-0000-0000000000" + std::to_string(10 + rng() % 90);
    AppendLE32(props, static_cast<std::uint32_t>(value.size()));
    AppendText(props, value);
  }
  return props;
}

inline Bytes RelationshipRecord(std::mt19937& rng) {
  Bytes stored(88, 0);
  StoreLE32(stored.data(), 2);
  StoreLE32(stored.data() + 4, 0x10);
  StoreLE32(stored.data() + 20, static_cast<std::uint32_t>(rng() % 4));
  Relationship entry;
  entry.ShortTerm = static_cast<std::int32_t>(rng() % 201) - 100;
  entry.LongTerm = static_cast<std::int32_t>(rng() % 201) - 100;
  entry.RelBitOne = static_cast<std::uint8_t>(rng() & 0x0F);
  Bytes out;
  AppendRelationship(&entry, stored, out);
  return out;
}

// `characters` characters' resources, in the order a neighborhood lists them.
inline std::vector<CorpusResource> GenerateCorpus(int characters, std::uint32_t seed = 2718) {
  std::mt19937 rng(seed);
  std::vector<CorpusResource> out;
  out.reserve(static_cast<std::size_t>(characters) * (5 + kRelationshipsPerCharacter));
  for (int i = 0; i < characters; ++i) {
    const std::uint32_t instance = static_cast<std::uint32_t>(i + 1);
    out.push_back({{kCharacterDescriptionType, 0, instance, 0}, Description(rng, i)});
    out.push_back({{kTextSetType, 0x7FD46CD0, instance, 0},
                   WriteCharacterTexts("First" + std::to_string(i), Words(rng, 8 + static_cast<int>(rng() % 24)),
                                       "Last" + std::to_string(i % 97), 1)});
    out.push_back({{kCharacterPropertiesType, 0x7FD46CD0, instance, 0}, CharacterProperties(rng)});
    DnaGenes genes;
    genes.SkinTone = "00000001-0000-0000-0000-00000000000" + std::to_string(rng() % 10);
    genes.FatherHairColor = "00000002-0000-0000-0000-00000000000" + std::to_string(rng() % 10);
    genes.DomEyeColor = "00000003-0000-0000-0000-00000000000" + std::to_string(rng() % 10);
    out.push_back({{kGenePropertySetType, 0, instance, 0}, WriteDna(genes)});
    out.push_back({{kThumbnailType, 0x7FD46CD0, instance | 0x100, 0}, Thumbnail(rng)});
    for (int r = 0; r < kRelationshipsPerCharacter; ++r) {
      const std::uint32_t target = 1 + static_cast<std::uint32_t>((i + 1 + r * 37) % characters);
      out.push_back({{kRelationshipType, 0, (instance << 16) | target, 0}, RelationshipRecord(rng)});
    }
  }
  return out;
}

}  // namespace vandrel::bench
