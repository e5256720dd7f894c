/*
 * Lays out demo records as little-endian bytes, either at fixed positions in a zeroed buffer or by
 * appending word after word. Descriptions and households take two steps: the builder puts down the
 * frame and the values the program's writer leaves alone, then WriteCharacterDescription or
 * WriteHousehold fills in the rest. Filler comes from a DemoRandom seeded from the arguments, so
 * equal arguments give equal bytes. A record's filler is one sequence of draws, so an added,
 * dropped or moved Next() call changes what follows.
 */
#include "demo/RecordBuilders.h"

#include <algorithm>

#include "demo/PropertySetBuilder.h"
#include "formats/Relationship.h"
#include "workspace/Workspace.h"

namespace vandrel::demo {

Bytes ObjectDefinition(std::string_view name, const Id4& characterId) {
  Bytes out(kObjectDefinitionSize, 0);
  // At most 63 of the 64 name bytes are filled, so a zero always ends the name; a longer name is
  // cut.
  std::copy_n(name.begin(), std::min(name.size(), kObjectDefinitionNameSize - 1), out.begin());
  // A few invented words after the name, as an object definition carries its flags and counts there.
  DemoRandom random(LoadLE32(characterId.data()));
  for (std::size_t pos = kObjectDefinitionNameSize; pos + 2 <= kObjectDefinitionSize; pos += 2) {
    // The id's own words are passed over without a draw; the id is copied in once the loop is
    // done.
    if (pos >= kObjectDefinitionIdPosition && pos < kObjectDefinitionIdPosition + characterId.size()) continue;
    // One draw decides and a second gives the value, so about one word in three holds 0 to 511 and
    // the others stay zero.
    if (random.Next() % 3 == 0) StoreLE16(out.data() + pos, static_cast<std::uint16_t>(random.Next() % 512));
  }
  std::copy(characterId.begin(), characterId.end(), out.begin() + kObjectDefinitionIdPosition);
  return out;
}

Bytes VersionInformation(std::string_view first, const std::string* second) {
  BinaryPropertySet set;
  set.String("0", first);
  if (second) set.String("1", *second);
  return set.Build();
}

Bytes TextResource(std::string_view nameArea, std::span<const TextEntry> entries) {
  Bytes out(kTextNameAreaSize, 0);
  std::copy_n(nameArea.begin(), std::min(nameArea.size(), kTextNameAreaSize - 1), out.begin());
  AppendU8(out, kTextMarker0);
  AppendU8(out, kTextMarker1);
  AppendLE16(out, static_cast<std::uint16_t>(entries.size()));
  for (const auto& entry : entries) {
    AppendU8(out, entry.Language);
    // Value and Note are each closed by a zero byte, so neither may contain one.
    AppendText(out, entry.Value);
    AppendU8(out, 0);
    AppendText(out, entry.Note);
    AppendU8(out, 0);
  }
  return out;
}

Bytes CharacterDescriptionRecord(const DescriptionVersion& version, const Id4& characterId,
                                 const CharacterDescription& fields) {
  Bytes out(DescriptionMinimumSize(version), 0);
  StoreLE16(out.data() + kDescriptionVersionPosition, static_cast<std::uint16_t>(version.Version));
  std::copy(characterId.begin(), characterId.end(), out.begin() + static_cast<std::ptrdiff_t>(version.CharacterIdPosition));

  CharacterDescription values = fields;
  values.Version = version.Version;
  values.CareerIdAtLoad = values.CareerId;  // a fresh record: the career rule leaves the lot job values alone
  values.CharacterIdCheck = characterId;
  // The fields the writer never writes (species, outfit source, lot job values, read-only carried words).
  for (const auto& field : DescriptionFields()) {
    // Written fields are left to the writer below, and fields this version lacks have no place in
    // the record.
    if (field.Save == SaveRule::Written || !FieldPresent(field, version)) continue;
    // A field that would reach past the version's minimum size is dropped, since out is no longer
    // than that.
    if (field.Position + FieldWidth(field.Kind) > out.size()) continue;
    std::uint8_t* at = out.data() + field.Position;
    switch (field.Kind) {
      case FieldKind::Int16: StoreLE16(at, static_cast<std::uint16_t>(field.Int16Of(values))); break;
      case FieldKind::Byte: *at = field.ByteOf(values); break;
      case FieldKind::Id: {
        const Id4& id = field.IdOf(values);
        std::copy(id.begin(), id.end(), at);
        break;
      }
    }
  }
  // Everything else through the program's own writer.
  WriteCharacterDescription(out, values);
  return out;
}

Bytes HouseholdRecordBytes(std::int32_t version, const HouseholdRecord& household, std::uint32_t headerSeed) {
  const std::size_t bodyStart = HouseholdBodyStart(version);
  Bytes skeleton;
  AppendLE32(skeleton, kHouseholdType);  // record marker
  AppendLE32(skeleton, static_cast<std::uint32_t>(version));
  DemoRandom random(headerSeed);
  while (skeleton.size() < bodyStart) AppendLE32(skeleton, random.Next() % 64);
  AppendLE32(skeleton, household.LotInstance);
  AppendLE32(skeleton, random.Next() % 16);  // unnamed word
  AppendLE32(skeleton, 0);                   // funds, written below
  AppendLE32(skeleton, household.FamilyFriends);
  AppendLE32(skeleton, random.Next() % 16);  // unnamed word
  AppendLE32(skeleton, 0);                   // no members yet
  // With no members in the skeleton, the trailing words follow the zero count directly.
  for (std::size_t i = 0; i < HouseholdTrailingWords(version); ++i) AppendLE32(skeleton, random.Next() % 1000);

  Bytes out;
  HouseholdRecord values = household;
  // The version argument wins over the one in household, so the values match the skeleton's
  // layout.
  values.Version = version;
  WriteHousehold(skeleton, values, out);
  return out;
}

Bytes RelationshipRecord(std::int32_t shortTerm, std::uint8_t bitOne, std::uint8_t bitTwo, std::int32_t longTerm,
                         std::span<const std::uint32_t> extra) {
  constexpr std::uint32_t kRecordMarker = 0x00000002;
  Bytes out;
  AppendLE32(out, kRecordMarker);
  // Short-term, flag word and long-term make three, so two extra words give a count of 5.
  AppendLE32(out, static_cast<std::uint32_t>(3 + extra.size()));  // number of value words
  out.resize(kRelationshipFieldsEnd, 0);
  StoreLE32(out.data() + kRelShortTermPos, static_cast<std::uint32_t>(shortTerm));
  out[kRelBitOnePos] = bitOne;
  out[kRelBitTwoPos] = bitTwo;
  StoreLE32(out.data() + kRelLongTermPos, static_cast<std::uint32_t>(longTerm));
  for (std::uint32_t word : extra) AppendLE32(out, word);
  return out;
}

Bytes BodyResource(std::uint32_t typeId, std::uint32_t seed, std::string_view label) {
  DemoRandom random(seed ^ typeId);
  Bytes out;
  AppendLE32(out, typeId);
  AppendLE32(out, static_cast<std::uint32_t>(label.size()));
  AppendText(out, label);
  // Runs of repeated short patterns, like the vertex and index tables of the real resources.
  const std::size_t length = 600 + random.Next() % 900;
  while (out.size() < length) {
    const std::uint8_t pattern[4] = {static_cast<std::uint8_t>(random.Next()), static_cast<std::uint8_t>(random.Next()),
                                     static_cast<std::uint8_t>(random.Next() % 8), 0};
    const std::size_t repeat = 2 + random.Next() % 12;
    for (std::size_t i = 0; i < repeat; ++i) out.insert(out.end(), pattern, pattern + 4);
  }
  // The last run may overshoot: at 598 bytes with a length of 600, two repeats reach 606 and six
  // bytes are cut.
  out.resize(length);
  return out;
}

}  // namespace vandrel::demo
