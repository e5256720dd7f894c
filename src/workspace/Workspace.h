// The workspace: the in-memory picture of the one open neighborhood (its characters, households,
// relationships, family ties and gene sets) and the program-wide lists that outlive it (the
// catalogue's neighborhoods and the custom genes).
//
// The containers are plain vectors; the GUI's combo boxes mirror them item for item, so list
// order and the selected index stay in step with the records. `Characters` is kept in the order of
// the character list (sorted by item text, see CharacterList.h).
#pragma once

#include "formats/ResourceTypes.h"
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "environment/Neighborhood.h"
#include "environment/Settings.h"
#include "formats/Bitmap.h"
#include "formats/CharacterDescription.h"
#include "formats/Dna.h"
#include "formats/FamilyTies.h"
#include "formats/Household.h"
#include "formats/Relationship.h"
#include "package/Package.h"
#include "workspace/FileSnapshot.h"

namespace vandrel {

inline constexpr std::size_t kObjectDefinitionIdPosition = 92;
inline constexpr std::size_t kCharacterFileNameLength = 28;

// One character: one package in the neighborhood's Characters folder, and its description record
// in the neighborhood package. The record's fields keep their record names (`Record.SkillBody`,
// `Record.LifeStage`, `Record.CareerId`, ...).
struct Character {
  CharacterDescription Record;  // as read, and as edited since
  // Instance of the neighborhood's description resource that belongs to this character, as the
  // index holds it; as a number it is the id relationship and family tie entries use.
  std::uint32_t InstanceId = 0;
  Id4 CharacterId{};         // 4 bytes at offset 92 of the object definition
  std::string FileName;      // package file name inside the Characters folder, with extension
  std::string FirstName;     // stored bytes (UTF-8), trimmed
  std::string LastName;
  std::string Description;   // biography
  // The placeholder or the thumbnail reduced to 128; null when none. Pictures never change once
  // made: a new picture replaces the pointer (the placeholder is shared by every character).
  std::shared_ptr<const Bitmap> Picture;
  std::int16_t PropAge = -1;
  std::int16_t PropGender = -1;
  std::string PropSkinColor;
  std::string PropHairColor;
  std::string PropEyeColor;
  std::string VersionText;   // at most 36 characters
  bool DescriptionFound = false;  // a description with this character's id was read
  bool HasBody = false;
  bool ThumbnailStale = false;
  bool ClonePending = false;
  std::string CloneSource;   // full path of the package whose body the next save clones on
  bool Modified = false;
  std::string ListText;      // the item text of the character list

  // The character's instance number, as relationship and family tie entries name it.
  std::uint32_t InstanceNumber() const { return InstanceId; }
};

// One household record of the neighborhood package.
struct Household {
  HouseholdRecord Record;        // as read, and as edited since
  std::uint32_t InstanceId = 0;  // instance of the household record; equals its characters' FamilyNumber
  std::string Name;              // stored bytes from the household's string table, trimmed
  std::string Description;
  bool NameFound = false;        // a string table with this instance was read
  bool Modified = false;
};

// One gene property set of the neighborhood package.
struct DNA {
  DnaGenes Genes;                // as read, and as edited since
  std::uint32_t InstanceId = 0;  // equals the owning character's InstanceId
  bool ReadWhole = true;         // the stored set was whole; a partial one is never rewritten
  bool Modified = false;
};

// One custom gene found in the user's download folders.
struct GeneMod {
  std::string GeneKind;    // "8C1580B5" hair colour, "4C158081" skin tone, "2C1FD8A1" eye colour
  std::string GeneFamily;
  std::string SourceFile;
  std::string DisplayName;
  std::int16_t ListIndex = 0;
};

using DnaList = std::vector<DNA>;
using GeneModList = std::vector<GeneMod>;

// How the family ties record was read, which decides how Save treats it.
enum class FamilyTiesState {
  Absent,      // no family ties record: Save has nothing to write
  Loaded,      // read whole: Save writes every family ties record from FamilyTieList
  Incomplete,  // the record could not be read whole: Save copies it as stored, so no tie is lost
};

// Everything of one open neighborhood: what loading builds and Save writes from. Loading fills a
// value of its own, which the workspace then takes over whole, so a window can go on showing the
// neighborhood that is open until the new one is complete.
struct NeighborhoodData {
  // The open neighborhood's package. It identifies the open neighborhood in the catalogue (never a
  // position in the list, which a restore may shift); empty while none is open.
  std::filesystem::path OpenPackage;
  std::filesystem::path CharactersFolder;
  std::vector<IndexEntry> NeighborhoodIndex;
  std::vector<Character> Characters;  // in the order their files were read; the list never moves them
  // The character list: positions in Characters, in the list's order (see ArrangeCharacterList).
  std::vector<std::size_t> ListOrder;
  std::vector<Household> Households;  // in record order
  RelationList Relations;
  FamilyTieList FamilyTies;
  FamilyTiesState TiesState = FamilyTiesState::Absent;
  bool TiesModified = false;          // the family ties were edited since the load or the last save
  DnaList Dna;
  SortOrder Sort = SortOrder::First;  // the order the character list was built in
  // The neighborhood package holds a text set and every one read whole: only then can the name and
  // description be saved.
  bool TextsReadWhole = false;
  // What the neighborhood's files were when it was loaded, refreshed by every save: a save writes
  // nothing over a file another program changed since.
  FileSnapshot Files;
};

class Workspace : public NeighborhoodData {
 public:
  // ---- Program-wide (survive a change of neighborhood) ----
  std::filesystem::path UserDataFolder;
  std::filesystem::path NeighborhoodsFolder;
  int GameLanguage = 1;
  std::vector<Neighborhood> Neighborhoods;  // the catalogue, in list order
  GeneModList GeneMods;                     // built once, by the genetics page

  // The catalogue record of the open neighborhood; nullptr when none is open.
  Neighborhood* Current();
  const Neighborhood* Current() const;
  bool IsOpen() const { return Current() != nullptr; }

  // Releases everything of the open neighborhood; the catalogue and the custom genes stay.
  void CloseNeighborhood();

  // Whether anything is marked modified (the Save button's visibility): the neighborhood's texts,
  // a character, a household, a relationship, a gene set or the family ties.
  bool HasUnsavedChanges() const;

  // Lookups by the relations between records.
  Household* HouseholdOf(const Character& character);
  const Household* HouseholdOf(const Character& character) const;
  DNA* DnaOf(const Character& character);
  const DNA* DnaOf(const Character& character) const;
  const Character* CharacterWithId(const Id4& characterId) const;
  const Character* CharacterWithInstance(std::uint32_t instanceNumber) const;
  // The character whose package is `fileName` (unique in the folder); nullptr when none.
  Character* CharacterWithFile(std::string_view fileName);
  const Character* CharacterWithFile(std::string_view fileName) const;
  Household* HouseholdWithInstance(std::uint32_t instance);
  const Household* HouseholdWithInstance(std::uint32_t instance) const;
  // The catalogue record of the neighborhood folder `folderName`; nullptr when none.
  const Neighborhood* NeighborhoodNamed(std::string_view folderName) const;
};

// Whether the character's picture is shown in grey: it belongs to no household.
inline bool ShownInGrey(const Character& character) { return character.Record.FamilyNumber == 0; }

// The item text of a household: its decoded, trimmed name, or its lot number in decimal when no
// string table named it.
std::string HouseholdListText(const Household& household);
// Decoded and trimmed stored text, for display.
std::string DisplayText(std::string_view stored);

}  // namespace vandrel
