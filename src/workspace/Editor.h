// The editing API: the one way the window and the command line open, change and save a neighborhood.
//
// Every edit validates (range, length, "this field exists in this character's description
// version", "this character's description was found", "this household has a string table"),
// stores, marks the right record Modified (and ThumbnailStale where a change of the body asks for
// it), and tells the listeners what changed. A refusal comes back as a Status with a clear reason
// and changes nothing.
//
// Threads: an Editor belongs to one thread (the window's). The long operations come in three steps
// so that their middle step can run on another thread while the window keeps painting: Prepare*
// copies what the work needs (on the editor's thread), Run* does the work (any thread; it touches
// only its own copy, the files, the picture library and the message sink it is given), and
// Adopt/Apply* takes the result over (on the editor's thread).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/MessageSink.h"
#include "base/Status.h"
#include "environment/Backups.h"
#include "environment/Catalogue.h"
#include "environment/GameInstall.h"
#include "environment/Settings.h"
#include "formats/Packs.h"
#include "platform/ImageLibrary.h"
#include "workspace/CharacterList.h"
#include "workspace/Edits.h"
#include "workspace/NeighborhoodLoader.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceSaver.h"

namespace vandrel {

// How opening the game ended.
enum class OpenResult {
  Ready,             // the catalogue lists at least one neighborhood
  UserDataNotFound,  // no neighborhood was found ("Unable to continue, Game User Data Not Found.")
  Unreadable,        // the neighborhoods folder could not be read ("Unable to access game ...")
};

enum class CharacterText { FirstName, LastName, Biography };
enum class CharacterProperty { Age, Gender };        // PropAge, PropGender (kept in step, never saved)
enum class ColorProperty { Skin, Hair, Eye };        // PropSkinColor, PropHairColor, PropEyeColor
enum class RelationValue { ShortTerm, LongTerm };

// The neighborhood picture's size box.
inline constexpr int kNeighborhoodPictureWidth = 400;
inline constexpr int kNeighborhoodPictureHeight = 300;

// What deleting one character takes out of the neighborhood.
struct DeletePlan {
  Status Refusal;                       // ok: the delete can go ahead
  CharacterKey Key;
  std::string Name;                     // "First Last"
  std::filesystem::path File;           // the character's package
  bool Description = false;             // its description (and gene set) are in the neighborhood package
  std::size_t Relationships = 0;        // records in either direction
  std::size_t FamilyTies = 0;           // its own ties and those naming it
  std::vector<std::string> Households;  // the households it is a member of
};
// The question asked before a delete: what goes, that a backup is made first.
std::string DeleteQuestion(const DeletePlan& plan);

struct DeleteJob {
  DeletePlan Plan;
  BackupPlan Backup;
  SaveJob Save;  // the neighborhood without the character, its removal recorded in Save.Removed
};

struct DeleteOutcome {
  Status status;                 // ok: the character is gone
  std::filesystem::path Backup;  // the backup made first (empty when none was made)
  SaveOutcome Save;
  bool ok() const { return status.ok(); }
};

class Editor {
 public:
  Editor(Settings settings, ImageLibrary& images);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // ---- The game and its catalogue ----

  // Finds the game (the explicit choices first, then the registry and the documents folder), reads
  // its packs and language, and scans the catalogue of neighborhoods. Messages of the scan go to
  // `messages`; the ending messages are the caller's to show (OpenResultMessage).
  OpenResult Open(const DiscoveryOptions& options, MessageSink& messages);
  // Uses an environment found elsewhere (tests, tools) and scans its catalogue.
  OpenResult Open(GameEnvironment environment, MessageSink& messages);

  const GameEnvironment& Environment() const { return environment_; }
  Packs InstalledPacks() const { return PacksOf(environment_); }
  Settings& Config() { return settings_; }
  const Settings& Config() const { return settings_; }
  ImageLibrary& Images() { return images_; }
  const Workspace& Model() const { return workspace_; }
  const std::vector<Neighborhood>& Neighborhoods() const { return workspace_.Neighborhoods; }
  // Neighborhoods whose package is there but could not be read, each with its reason.
  const std::vector<SkippedNeighborhood>& SkippedNeighborhoods() const { return skipped_; }
  // The open neighborhood's record; nullptr when none is open.
  const Neighborhood* Current() const { return workspace_.Current(); }
  // The picture of neighborhood folder `folderName` (it may not exist).
  std::filesystem::path NeighborhoodPicturePath(std::string_view folderName) const;

  // Lists a neighborhood that appeared after the scan (a restored backup) in its place.
  void AddNeighborhood(Neighborhood neighborhood);

  // ---- Loading ----

  // What loading the neighborhood folder `folderName` needs; nullopt when the catalogue lacks it.
  std::optional<LoadRequest> PrepareLoad(std::string_view folderName) const;
  // Loads on any thread (see NeighborhoodLoader.h).
  static LoadedNeighborhood RunLoad(const LoadRequest& request, ImageLibrary& images, MessageSink& messages,
                                    LoadProgress progress = {});
  // Makes the loaded neighborhood the open one (even one that could not be read: it is then open
  // and empty, as the selection asked for it). Listeners hear Opened.
  void Adopt(LoadedNeighborhood&& loaded);
  // All three on this thread.
  LoadOutcome OpenNeighborhood(std::string_view folderName, MessageSink& messages, LoadProgress progress = {});

  // ---- Saving ----

  bool HasUnsavedChanges() const { return workspace_.HasUnsavedChanges(); }
  // The files of the open neighborhood that another program changed, added or removed since it was
  // loaded or last saved here (cheap: only files whose size or time moved are read).
  std::vector<std::filesystem::path> ChangedOnDisk() const { return workspace_.Files.ChangedFiles(); }
  // The first save of each neighborhood in a run makes a restore point first (unless the setting
  // turns them off); a restore point that cannot be made stops the save before anything is written.
  //
  // Changes made by another program are never written over unasked: before anything is written,
  // every file the save would replace or remove is compared with what it was when the neighborhood
  // was loaded (or last saved here). When one changed, appeared or vanished, nothing is written and
  // the outcome names the files (ChangedOnDisk, not shown as a message: the caller asks or reports).
  // A completed save records the files as it left them, so the next save compares with those.
  SaveJob PrepareSave() const;
  // A save that writes over such changes after all: a backup of the neighborhood folder is made
  // first (whole or not at all); when it cannot be made, nothing is written.
  SaveJob PrepareOverwrite() const;
  static SaveOutcome RunSave(SaveJob& job, ImageLibrary& images, MessageSink& messages, SaveProgress progress = {});
  // Takes a completed save over (clears what was written); after a failed one nothing changes and
  // every edit stays unsaved. Listeners hear Saved when something was written.
  void ApplySave(const SaveOutcome& outcome);
  SaveOutcome Save(MessageSink& messages, SaveProgress progress = {});

  // ---- Characters ----

  const Character* FindCharacter(const CharacterKey& key) const;
  static CharacterKey KeyOf(const Character& character) { return {character.FileName}; }
  // The characters' keys in list order.
  std::vector<CharacterKey> CharacterKeys() const;
  // The order the character list is in, and the Sort button: the next order (First -> File ->
  // Last -> First), saved in the "Sort" setting. Listeners hear CharacterOrder.
  SortOrder Sort() const { return workspace_.Sort; }
  SortOrder CycleSort();

  // Whether the character's description fields can be edited at all: it was found and its version
  // is known.
  Editability CanEditDescription(const CharacterKey& key) const;
  // Whether one field can be edited: the description can, the field exists in its version, and the
  // field is written back by Save (the species, the outfit source and the version are never; the
  // lot job values only follow the career).
  Editability CanEditField(const CharacterKey& key, const DescriptionField& field) const;
  Editability CanEditField(const CharacterKey& key, std::string_view fieldName) const;

  // A number into an Int16 or Byte field, within the field's range (or what the field holds).
  Status SetField(const CharacterKey& key, const DescriptionField& field, long long value);
  Status SetField(const CharacterKey& key, std::string_view fieldName, long long value);
  // An id (career, school, major, or a 4-byte bit set) into an Id field.
  Status SetIdField(const CharacterKey& key, const DescriptionField& field, const Id4& value);
  // Several values given as text, all checked before any is stored: description fields (a number,
  // or 8 hex digits for an id), and "FirstName", "LastName", "Description" for the texts.
  Status SetFromText(const CharacterKey& key, std::span<const std::pair<std::string, std::string>> assignments);
  // Takes over another record's values as they are stored (a clone): every description field bit
  // for bit, and the names and biography as their stored bytes, also where they lie outside what a
  // person may type here (the game wrote them, and a clone file carries them unchanged). Fields Save
  // cannot write for this character (CanEditField) are left as they were. Refused, with nothing
  // changed, when a text holds a zero byte (a stored text ends at its first zero). Listeners hear
  // CharacterText when a name changed, CharacterField when only other values did.
  Status CopyStoredValues(const CharacterKey& key, const Character& from);

  // The names (at most 30 characters; a first name cannot be emptied) and the biography (at most
  // 1000). Listeners hear CharacterText; the list text follows the current sort order.
  Status SetCharacterText(const CharacterKey& key, CharacterText which, std::string_view text);
  Status SetProperty(const CharacterKey& key, CharacterProperty which, std::int16_t value);
  Status SetColorText(const CharacterKey& key, ColorProperty which, std::string_view text);
  // The stored thumbnail no longer fits: Save drops it (Fix Thumbnail, a change of life stage or of
  // a colour gene).
  Status MarkThumbnailStale(const CharacterKey& key);
  // The next Save gives the character the body of the package `source` (a clone); an empty path
  // takes a pending clone back.
  Status SetCloneSource(const CharacterKey& key, const std::filesystem::path& source);

  // Deleting a character takes it out of the neighborhood whole, in one save: its description and
  // gene set, every relationship record in either direction, its family ties and the ties naming
  // it, and its household membership leave the neighborhood package; then its package goes to the
  // trash. A backup of the neighborhood folder is made first. Any other unsaved edit is saved with
  // it. Refused, and nothing changed, when a record that could name the character cannot be read
  // whole, when another character shares its id, or when the backup cannot be made.
  //
  // PlanDelete says what would go (for the question); PrepareDelete copies what the work needs
  // (this thread); RunDelete makes the backup and the save (any thread); ApplyDelete takes the
  // result over (this thread; listeners hear CharacterRemoved). DeleteCharacter does all three.
  DeletePlan PlanDelete(const CharacterKey& key) const;
  DeleteJob PrepareDelete(const CharacterKey& key) const;
  static DeleteOutcome RunDelete(DeleteJob& job, ImageLibrary& images, MessageSink& messages,
                                 SaveProgress progress = {});
  Status ApplyDelete(const DeleteJob& job, const DeleteOutcome& outcome);
  DeleteOutcome DeleteCharacter(const CharacterKey& key, MessageSink& messages);
  // Moves the character into a household: its id leaves every household that holds it and is
  // appended to this one; every household touched is marked. Its FamilyNumber does not change.
  Status MoveIn(const CharacterKey& key, std::uint32_t household);

  // ---- Households ----

  // A household's name and description live in its string table; without one they cannot be saved.
  Editability CanEditHouseholdTexts(std::uint32_t household) const;
  Status SetHouseholdName(std::uint32_t household, std::string_view text);
  Status SetHouseholdDescription(std::uint32_t household, std::string_view text);
  Status SetHouseholdCash(std::uint32_t household, long long cash);

  // ---- The open neighborhood ----

  Editability CanEditNeighborhoodTexts() const;
  Status SetNeighborhoodName(std::string_view text);
  Status SetNeighborhoodDescription(std::string_view text);
  // Replaces the neighborhood picture at once (it is not part of Save): the file is decoded by its
  // content (JPEG, PNG or BMP), fitted into 400 x 300 and written as PNG. A file that does not
  // decode leaves the old picture as it was.
  Status ReplaceNeighborhoodPicture(const std::filesystem::path& source);

  // ---- Relationships ----

  // Each edit applies to every entry with this owner and target (a neighborhood may hold two
  // records for one pair). Values lie in -100..100.
  Status SetRelationshipValue(std::uint16_t owner, std::uint16_t target, RelationValue which, int value);
  Status SetRelationshipFlag(std::uint16_t owner, std::uint16_t target, RelationFlag flag, bool on);

  // ---- Family ties ----

  // The ties can be edited when the neighborhood's family ties record was read whole.
  Editability CanEditFamilyTies() const;
  // Replaces every tie (the family tree's operations build the new list).
  Status SetFamilyTies(FamilyTieList ties);

  // ---- Genes ----

  // One gene of the character's gene set (field names of GeneFields(), e.g. "DomEyeColor"). Marks
  // the gene set and the character, which Save needs both of to write the set.
  Status SetGene(const CharacterKey& key, std::string_view geneField, std::string value);

  // The custom genes found in the download folders (BuildGeneModList), kept for the rest of the
  // program run: a change of neighborhood keeps them. The scan runs once per run, also when it
  // finds nothing; GenesScanned() tells whether its result was taken. Refused (and nothing kept)
  // when a gene is of an unknown kind or its ListIndex is not the position its kind's lists give
  // it. Listeners hear Genes (What "GeneMods"); nothing is marked modified.
  Status SetGeneMods(GeneModList mods);
  bool GenesScanned() const { return genesScanned_; }

  // ---- Listeners ----

  int AddListener(ChangeListener listener);
  void RemoveListener(int id);

 private:
  Character* Find(const CharacterKey& key);
  Status CheckCharacter(const CharacterKey& key, Character*& out);
  void Notify(const Change& change);
  void MarkCharacter(Character& character, ChangeKind kind, std::string_view what);
  void RewriteListText(Character& character);

  Settings settings_;
  ImageLibrary& images_;
  GameEnvironment environment_;
  Workspace workspace_;
  std::vector<SkippedNeighborhood> skipped_;
  std::map<int, ChangeListener> listeners_;
  int nextListener_ = 1;
  bool genesScanned_ = false;
  std::vector<std::filesystem::path> restorePointsMade_;  // neighborhood packages given one this run
};

// The warning given before the first save of a run while the game's `programs` run.
std::string GameRunningMessage(const std::vector<std::string>& programs);

// The text shown when the program cannot go on with the catalogue (empty for Ready).
std::string OpenResultMessage(OpenResult result);

}  // namespace vandrel
