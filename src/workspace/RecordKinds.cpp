#include "workspace/RecordKinds.h"

#include <algorithm>
#include <array>
#include <bit>

#include "formats/Jpeg.h"
#include "formats/PropertySet.h"
#include "formats/Resample.h"
#include "formats/Texts.h"

namespace vandrel {
namespace {

// ---- Helpers of the rewrites -------------------------------------------------------------------

// The removed character that an id of a relationship or family tie names; nullptr when none.
const RemovedCharacter* RemovedNamedBy(const std::vector<RemovedCharacter>& removed, std::uint16_t id) {
  for (const RemovedCharacter& r : removed)
    if (r.DescriptionFound && IdMatchesInstance(id, r.InstanceId)) return &r;
  return nullptr;
}

Status CannotRemove(const RemovedCharacter& who, const std::string& record) {
  return Status::Refused(record + " cannot be read whole, so " + who.Name +
                         " cannot be taken out of it; nothing was deleted");
}

// An id as one number, to look characters up by it.
std::uint32_t IdKey(const Id4& id) {
  return static_cast<std::uint32_t>(id[0]) | static_cast<std::uint32_t>(id[1]) << 8 |
         static_cast<std::uint32_t>(id[2]) << 16 | static_cast<std::uint32_t>(id[3]) << 24;
}

// The modified household of an instance, or nullptr.
Household* ModifiedHousehold(NeighborhoodRewrite& w, std::uint32_t instance) {
  const auto found = w.modifiedHousehold.find(instance);
  return found != w.modifiedHousehold.end() ? found->second : nullptr;
}

// ---- Households ----------------------------------------------------------------------------------

void ReadHouseholdRecord(NeighborhoodReading& c, const IndexEntry& e, ExtractResult extracted, const Bytes& bytes) {
  if (extracted != ExtractResult::Ok) return;
  Household household;
  household.InstanceId = e.InstanceId;
  // A record too short for its layout is left out; Save then copies it as stored.
  if (!ReadHousehold(bytes, household.Record)) return;
  household.Modified = false;
  c.data.Households.push_back(std::move(household));
}

Result<RecordFate> RewriteHousehold(NeighborhoodRewrite& w, const IndexEntry& entry, ByteSpan stored) {
  Household* household = ModifiedHousehold(w, entry.InstanceId);
  const std::vector<RemovedCharacter>& removed = w.job.Removed;
  if (!removed.empty()) {
    // A household record that cannot be read may list a removed character; one that can and still
    // lists it (it was not marked) is rebuilt without it.
    HouseholdRecord record;
    if (!ReadHousehold(stored, record))
      return CannotRemove(removed.front(), "The household record " + TypeText(entry.InstanceId));
    if (!household) {
      const auto before = record.Members.size();
      for (const RemovedCharacter& r : removed) std::erase(record.Members, r.CharacterId);
      if (record.Members.size() != before) {
        if (!WriteHousehold(stored, record, w.out.out()))
          return CannotRemove(removed.front(), "The household record " + TypeText(entry.InstanceId));
        return RecordFate::Kept;
      }
    }
  }
  if (!household || !WriteHousehold(stored, household->Record, w.out.out())) w.out.Copy(stored);
  return RecordFate::Kept;
}

// A string table is a household's names when a household of its instance was read.
bool TakesHouseholdNames(NeighborhoodReading& c, const IndexEntry& e) {
  auto household = std::find_if(c.data.Households.begin(), c.data.Households.end(),
                                [&](const Household& h) { return h.InstanceId == e.InstanceId; });
  c.named = household == c.data.Households.end() ? nullptr : &*household;
  return c.named != nullptr;
}

void ReadHouseholdNames(NeighborhoodReading& c, const IndexEntry&, ExtractResult extracted, const Bytes& bytes) {
  if (extracted != ExtractResult::Ok) return;
  std::array<std::string*, 2> targets{&c.named->Name, &c.named->Description};
  if (ReadTexts(bytes, c.gameLanguage, targets)) c.named->NameFound = true;
}

Result<RecordFate> RewriteHouseholdNames(NeighborhoodRewrite& w, const IndexEntry& entry, ByteSpan stored) {
  const Household* household = ModifiedHousehold(w, entry.InstanceId);
  if (household && household->NameFound && TextsReadWhole(stored))
    w.out.Append(WriteHouseholdTexts(household->Name, household->Description, w.job.GameLanguage,
                                     TextTail(stored)));
  else
    w.out.Copy(stored);
  return RecordFate::Kept;
}

// ---- Family ties and genes -----------------------------------------------------------------------

void ReadFamilyTiesRecord(NeighborhoodReading& c, const IndexEntry&, ExtractResult extracted, const Bytes& bytes) {
  if (extracted != ExtractResult::Ok) {
    c.data.TiesState = FamilyTiesState::Incomplete;
    return;
  }
  FamilyTiesReadResult ties = ReadFamilyTies(bytes);
  c.data.FamilyTies = std::move(ties.ties);
  c.data.TiesState = ties.complete ? FamilyTiesState::Loaded : FamilyTiesState::Incomplete;
}

Result<RecordFate> RewriteFamilyTies(NeighborhoodRewrite& w, const IndexEntry&, ByteSpan stored) {
  const NeighborhoodData& data = w.job.Data;
  // A record that could not be read whole is kept as stored, so that no tie is lost.
  if (data.TiesState == FamilyTiesState::Incomplete) {
    for (const RemovedCharacter& r : w.job.Removed)
      if (r.DescriptionFound) return CannotRemove(r, "The family ties record");
    w.out.Copy(stored);
  } else {
    // The list no longer holds a removed character's ties; written from it, none is left. Bytes
    // after the stored blocks are not the program's and are kept.
    AppendFamilyTies(data.FamilyTies, w.out.out(), FamilyTiesTail(stored));
  }
  return RecordFate::Kept;
}

void ReadGeneSet(NeighborhoodReading& c, const IndexEntry& e, ExtractResult extracted, const Bytes& bytes) {
  if (extracted != ExtractResult::Ok) return;
  DNA dna;
  dna.Genes = ReadDna(ByteSpan(bytes));
  dna.ReadWhole = IsWholeGeneSet(ByteSpan(bytes));
  dna.InstanceId = e.InstanceId;
  dna.Modified = false;
  c.data.Dna.push_back(std::move(dna));
}

Result<RecordFate> RewriteGeneSet(NeighborhoodRewrite& w, const IndexEntry& entry, ByteSpan stored) {
  // A removed character's gene set goes too: a later character given its instance would take it.
  if (std::any_of(w.job.Removed.begin(), w.job.Removed.end(), [&](const RemovedCharacter& r) {
        return r.DescriptionFound && r.InstanceId == entry.InstanceId;
      }))
    return RecordFate::Dropped;
  const auto dna = w.modifiedDna.find(entry.InstanceId);
  if (w.modifiedCharacter.count(entry.InstanceId) && dna != w.modifiedDna.end() && dna->second->ReadWhole &&
      IsWholeGeneSet(stored))
    w.out.Append(WriteDna(dna->second->Genes));
  else
    w.out.Copy(stored);
  return RecordFate::Kept;
}

// ---- Relationships -------------------------------------------------------------------------------

void ReadRelationshipRecord(NeighborhoodReading& c, const IndexEntry& e, ExtractResult extracted,
                            const Bytes& bytes) {
  if (extracted != ExtractResult::Ok) return;
  if (auto relationship = ReadRelationship(e.InstanceId, bytes)) c.data.Relations.push_back(*relationship);
}

Result<RecordFate> RewriteRelationship(NeighborhoodRewrite& w, const IndexEntry& entry, ByteSpan stored) {
  const RemovedCharacter* named = RemovedNamedBy(w.job.Removed, RelationOwnerOf(entry.InstanceId));
  if (!named) named = RemovedNamedBy(w.job.Removed, RelationTargetOf(entry.InstanceId));
  if (named) {
    // Every record naming a removed character goes, in both directions; a record too short to hold
    // its fields would otherwise be carried as stored.
    if (stored.size() < kRelationshipFieldsEnd)
      return CannotRemove(*named, "The relationship record " + TypeText(entry.InstanceId));
    return RecordFate::Dropped;
  }
  const Relationship* relation = w.FirstRelation(entry.InstanceId);
  if (AppendRelationship(relation, stored, w.out.out()) == RelationshipSave::Dropped) return RecordFate::Dropped;
  return RecordFate::Kept;
}

// ---- The neighborhood's own version and texts ----------------------------------------------------

void ReadVersion(NeighborhoodReading& c, const IndexEntry&, ExtractResult extracted, const Bytes& bytes) {
  if (extracted == ExtractResult::Ok) c.record.VersionText = ShownVersionText(bytes);
}

void ReadNeighborhoodTexts(NeighborhoodReading& c, const IndexEntry&, ExtractResult extracted, const Bytes& bytes) {
  c.textSetFound = true;
  if (extracted != ExtractResult::Ok) {
    c.textSetDamaged = true;
    return;
  }
  std::array<std::string*, 2> targets{&c.record.Name, &c.record.Description};
  if (!ReadTexts(bytes, c.gameLanguage, targets)) c.textSetDamaged = true;
}

Result<RecordFate> RewriteNeighborhoodTexts(NeighborhoodRewrite& w, const IndexEntry&, ByteSpan stored) {
  // A text set is rebuilt from the neighborhood's texts only when it was read whole; one that cannot
  // be read is carried as stored rather than replaced by what could be made of it.
  const Neighborhood& neighborhood = w.job.Record;
  if (TextsReadWhole(stored))
    w.out.Append(WriteNeighborhoodTexts(neighborhood.Name, neighborhood.Description, w.job.GameLanguage,
                                        TextTail(stored)));
  else
    w.out.Copy(stored);
  return RecordFate::Kept;
}

// ---- Character descriptions (read with the character files, not by a walk) ---------------------

Result<RecordFate> RewriteDescription(NeighborhoodRewrite& w, const IndexEntry& entry, ByteSpan stored) {
  const auto id = DescriptionCharacterId(stored);
  // A removed character's description goes with it; one whose id cannot be read while its instance
  // is the removed character's may be it, and is never guessed at.
  bool drop = false;
  for (const RemovedCharacter& r : w.job.Removed) {
    if (id && *id == r.CharacterId) drop = true;
    if (!id && r.DescriptionFound && entry.InstanceId == r.InstanceId)
      return CannotRemove(r, "The description record " + TypeText(entry.InstanceId));
  }
  if (drop) return RecordFate::Dropped;
  const std::size_t offset = w.out.size();
  w.out.Copy(stored);
  if (id) {
    if (auto described = w.describedById.find(IdKey(*id)); described != w.describedById.end()) {
      for (Character* character : described->second) {
        std::span<std::uint8_t> copy(w.out.out().data() + offset, stored.size());
        WriteCharacterDescription(copy, character->Record);
      }
    }
  }
  return RecordFate::Kept;
}

// A load's walk gives each record of the index to the kind of its type when the kind is read in
// that walk; a save gives each record to the kind of its type.
constexpr RecordKind kRecordKinds[] = {
    {kHouseholdType, LoadPhase::Households, false, nullptr, ReadHouseholdRecord, RewriteHousehold},
    {kStringTableType, LoadPhase::HouseholdNames, false, TakesHouseholdNames, ReadHouseholdNames,
     RewriteHouseholdNames},
    {kFamilyTiesType, LoadPhase::TiesAndGenes, true, nullptr, ReadFamilyTiesRecord, RewriteFamilyTies},
    {kGenePropertySetType, LoadPhase::TiesAndGenes, false, nullptr, ReadGeneSet, RewriteGeneSet},
    {kRelationshipType, LoadPhase::Relationships, false, nullptr, ReadRelationshipRecord, RewriteRelationship},
    {kVersionInfoType, LoadPhase::Texts, false, nullptr, ReadVersion, nullptr},
    {kTextSetType, LoadPhase::Texts, false, nullptr, ReadNeighborhoodTexts, RewriteNeighborhoodTexts},
    {kCharacterDescriptionType, LoadPhase::CharacterFiles, false, nullptr, nullptr, RewriteDescription},
};

// ---- A character's package -----------------------------------------------------------------------

bool ReadObjectDefinition(Character& character, const Bytes& bytes, int) {
  if (bytes.size() < kObjectDefinitionIdPosition + character.CharacterId.size()) return false;
  std::copy_n(bytes.begin() + kObjectDefinitionIdPosition, character.CharacterId.size(),
              character.CharacterId.begin());
  return true;
}

bool ReadCharacterVersion(Character& character, const Bytes& bytes, int) {
  character.VersionText = ShownVersionText(bytes);
  return true;
}

bool ReadCharacterPropertySet(Character& character, const Bytes& bytes, int) {
  if (!IsBinaryPropertySet(bytes)) return true;
  CharacterProperties properties{character.PropAge, character.PropGender, character.PropSkinColor,
                                 character.PropHairColor, character.PropEyeColor};
  ReadCharacterProperties(bytes, properties);
  character.PropAge = properties.Age;
  character.PropGender = properties.Gender;
  character.PropSkinColor = std::move(properties.SkinColor);
  character.PropHairColor = std::move(properties.HairColor);
  character.PropEyeColor = std::move(properties.EyeColor);
  return true;
}

void RewriteCharacterPropertySet(CharacterRewrite& w, ByteSpan stored) {
  const std::size_t offset = w.out.size();
  w.out.Copy(stored);
  std::span<std::uint8_t> copy(w.out.out().data() + offset, stored.size());
  if (IsBinaryPropertySet(copy))
    PatchColorTexts(copy, w.character.PropSkinColor, w.character.PropHairColor, w.character.PropEyeColor,
                    w.messages);
}

bool ReadCharacterTexts(Character& character, const Bytes& bytes, int gameLanguage) {
  std::array<std::string*, 3> targets{&character.FirstName, &character.Description, &character.LastName};
  return ReadTexts(bytes, gameLanguage, targets);
}

void RewriteCharacterTexts(CharacterRewrite& w, ByteSpan stored) {
  const Character& c = w.character;
  if (TextsReadWhole(stored))
    w.out.Append(WriteCharacterTexts(c.FirstName, c.Description, c.LastName, w.gameLanguage, TextTail(stored)));
  else
    w.out.Copy(stored);
}

// The package's thumbnails are those of instances whose low byte is not 0.
bool TakesThumbnail(const IndexEntry& entry) { return (entry.InstanceId & 0xFF) != 0; }

bool ReadThumbnail(Character& character, const Bytes& bytes, int) {
  // A thumbnail that is not JFIF, or does not decode, is passed over: the picture before it stays.
  if (!IsJfif(bytes)) return true;
  if (auto decoded = DecodeThumbnail(bytes)) {
    // A picture no larger than the thumbnail size is kept as it is (the resampler would copy it).
    if (decoded->Width > kThumbnailSize || decoded->Height > kThumbnailSize)
      decoded = MakeThumbnail(*decoded, kThumbnailSize);
    character.Picture = std::make_shared<const Bitmap>(std::move(*decoded));
  }
  return true;
}

constexpr CharacterRecordKind kCharacterRecordKinds[] = {
    {kObjectDefinitionType, nullptr, ReadObjectDefinition, nullptr},
    {kVersionInfoType, nullptr, ReadCharacterVersion, nullptr},
    {kCharacterPropertiesType, nullptr, ReadCharacterPropertySet, RewriteCharacterPropertySet},
    {kTextSetType, nullptr, ReadCharacterTexts, RewriteCharacterTexts},
    {kThumbnailType, TakesThumbnail, ReadThumbnail, nullptr},
};

}  // namespace

const CharacterRecordKind* FindCharacterRecordKind(std::uint32_t type) {
  for (const CharacterRecordKind& kind : kCharacterRecordKinds)
    if (kind.TypeId == type) return &kind;
  return nullptr;
}

NeighborhoodRewrite::NeighborhoodRewrite(SaveJob& saveJob, PackageImage& image) : job(saveJob), out(image) {
  NeighborhoodData& data = job.Data;
  std::size_t slots = 16;
  while (slots < 2 * data.Relations.size()) slots *= 2;
  relationSlots.assign(slots, 0);
  for (std::size_t i = 0; i < data.Relations.size(); ++i) {
    const Relationship& r = data.Relations[i];
    std::uint32_t& slot = relationSlots[RelationSlot(RelationInstanceOf(r.OwnerId, r.TargetId))];
    if (slot == 0) slot = static_cast<std::uint32_t>(i + 1);  // else the first one stays
  }
  for (Character& c : data.Characters) {
    if (!c.Modified) continue;
    modifiedCharacter.emplace(c.InstanceId, &c);
    // A character whose description was never found keeps its initial block; writing it would
    // overwrite a description with zeros.
    if (c.DescriptionFound) describedById[IdKey(c.CharacterId)].push_back(&c);
  }
  for (const DNA& d : data.Dna)
    if (d.Modified) modifiedDna.emplace(d.InstanceId, &d);
  for (Household& h : data.Households)
    if (h.Modified) modifiedHousehold.emplace(h.InstanceId, &h);
}

std::size_t NeighborhoodRewrite::RelationSlot(std::uint32_t instance) const {
  const std::size_t mask = relationSlots.size() - 1;
  const int shift = 32 - std::countr_zero(relationSlots.size());
  for (std::size_t at = (instance * 0x9E3779B1u) >> shift;; at = (at + 1) & mask) {
    const std::uint32_t slot = relationSlots[at];
    if (slot == 0) return at;
    const Relationship& r = job.Data.Relations[slot - 1];
    if (RelationInstanceOf(r.OwnerId, r.TargetId) == instance) return at;
  }
}

const Relationship* NeighborhoodRewrite::FirstRelation(std::uint32_t instance) const {
  const std::uint32_t slot = relationSlots[RelationSlot(instance)];
  return slot == 0 ? nullptr : &job.Data.Relations[slot - 1];
}

std::span<const RecordKind> NeighborhoodRecordKinds() { return kRecordKinds; }

const RecordKind* FindRecordKind(std::uint32_t type) {
  for (const RecordKind& kind : kRecordKinds)
    if (kind.TypeId == type) return &kind;
  return nullptr;
}

}  // namespace vandrel
