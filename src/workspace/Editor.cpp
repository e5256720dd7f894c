#include "workspace/Editor.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <system_error>

#include "environment/Backups.h"
#include "environment/RestorePoints.h"
#include "formats/Bmp.h"
#include "formats/Jpeg.h"
#include "formats/Png.h"
#include "formats/Resample.h"
#include "formats/Texts.h"
#include "platform/FileIo.h"
#include "platform/FileOps.h"
#include "workspace/GeneLists.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCrLf = "\r\n";

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string RangeText(const DescriptionField& field) {
  if (field.Range) return std::to_string(field.Range->Min) + ".." + std::to_string(field.Range->Max);
  return field.Kind == FieldKind::Byte ? "0..255" : "-32768..32767";
}

// Inserts a catalogue record at its place in the list order.
void InsertInOrder(std::vector<Neighborhood>& list, Neighborhood neighborhood) {
  const std::string text = NeighborhoodItemText(neighborhood);
  auto at = std::upper_bound(list.begin(), list.end(), text, [](const std::string& t, const Neighborhood& item) {
    return ItemTextLess(t, NeighborhoodItemText(item));
  });
  list.insert(at, std::move(neighborhood));
}

// A picture file decoded by its content, whatever its name says.
std::optional<Bitmap> DecodePicture(ByteSpan data, std::string& why) {
  static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeWholeJpeg(data, &why);
  if (data.size() >= 4 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin()))
    return DecodePng(data, &why);
  if (IsBmp(data)) return DecodeBmp(data, &why);
  why = "it is not a JPEG, PNG or BMP picture";
  return std::nullopt;
}

// The files a save would write or remove: the neighborhood package, the package of every
// character marked modified, and the package of a character it deletes.
std::vector<fs::path> FilesTouchedBy(const SaveJob& job) {
  std::vector<fs::path> files{job.Record.PackagePath};
  for (const Character& c : job.Data.Characters)
    if (c.Modified) files.push_back(job.Data.CharactersFolder / c.FileName);
  for (const RemovedCharacter& r : job.Removed)
    if (!r.File.empty()) files.push_back(r.File);
  return files;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : " ") + t;
  return out;
}

// Before anything is written: every file the save would touch is as it was loaded (or last
// saved), or the person chose to write over the changes and the backup of the neighborhood was
// made. False when the save must stop; `outcome` then says why, naming the changed files. Changed
// files are not shown: the caller asks the person or reports them.
bool ReadyToWrite(SaveJob& job, SaveOutcome& outcome, MessageSink& messages) {
  if (job.OverwriteBackup) {
    std::string why;
    if (!job.OverwriteBackup->Destination.is_absolute()) {
      why = "No backup folder is known.";
    } else {
      BackupOutcome made = RunBackup(*job.OverwriteBackup);
      if (made.Succeeded) {
        outcome.OverwriteBackup = made.Folder;
        return true;
      }
      why = Joined(made.Messages);
    }
    const std::string text =
        "The backup of " + job.Record.FolderName + " could not be made, so nothing was overwritten. " + why;
    messages.Show(text);
    outcome.packages.push_back({job.Record.PackagePath, Status::Io(text)});
    return false;
  }
  std::vector<fs::path> changed = job.Data.Files.ChangedAmong(FilesTouchedBy(job));
  if (changed.empty()) return true;
  // A file the game holds open cannot be read to compare, and could not be replaced either: that,
  // not a change, is what the person is told.
  for (const fs::path& file : changed) {
    if (!HeldOpenByAnotherProgram(file)) continue;
    outcome.packages.push_back({job.Record.PackagePath, Status::Io("Unable to save " + job.Record.FolderName + ": " +
                                                                   file.string() + ": " +
                                                                   std::string(kHeldOpenByAnotherProgram) + ".")});
    return false;
  }
  outcome.packages.push_back({job.Record.PackagePath, Status::Refused(ChangedOnDiskMessage(job.Record.FolderName, changed))});
  outcome.ChangedOnDisk = std::move(changed);
  return false;
}

// The files as a completed save left them: those it replaced as it wrote them, without reading them
// back; a package it removed as it is now.
FileSnapshot FilesAfterSave(const SaveJob& job, const SaveOutcome& outcome) {
  FileSnapshot after = job.Data.Files;
  for (const auto& [path, state] : outcome.WrittenFiles) after.Record(path, state);
  std::vector<fs::path> removed;
  for (const RemovedCharacter& r : job.Removed)
    if (!r.File.empty()) removed.push_back(r.File);
  after.Refresh(removed);
  return after;
}

}  // namespace

std::string GameRunningMessage(const std::vector<std::string>& programs) {
  std::string names;
  for (const std::string& p : programs) names += (names.empty() ? "" : ", ") + p;
  return "The game appears to be running (" + names +
         "). It keeps the neighborhood in memory and may write over what is saved now, or change the files while "
         "they are saved. Close the game before saving.";
}

std::string OpenResultMessage(OpenResult result) {
  switch (result) {
    case OpenResult::Ready: return {};
    case OpenResult::UserDataNotFound: return kUserDataNotFoundMessage;
    case OpenResult::Unreadable: return kNeighborhoodsUnreadableMessage;
  }
  return {};
}

Editor::Editor(Settings settings, ImageLibrary& images) : settings_(std::move(settings)), images_(images) {}

// ---- The game and its catalogue ------------------------------------------------------------------

OpenResult Editor::Open(const DiscoveryOptions& options, MessageSink& messages) {
  return Open(DiscoverGame(settings_, options), messages);
}

OpenResult Editor::Open(GameEnvironment environment, MessageSink& messages) {
  environment_ = std::move(environment);
  workspace_ = Workspace();
  skipped_.clear();
  workspace_.UserDataFolder = environment_.UserDataFolder;
  workspace_.NeighborhoodsFolder = environment_.NeighborhoodsFolder;
  workspace_.GameLanguage = static_cast<int>(environment_.GameLanguage);
  Notify({ChangeKind::Opened});
  if (environment_.NeighborhoodsFolder.empty()) return OpenResult::UserDataNotFound;
  // A save, restore or move of backups that the program did not live to complete is settled first.
  for (const std::string& text : RecoverInterruptedWork(environment_, settings_)) messages.Show(text);
  Catalogue catalogue = ScanCatalogue(environment_.NeighborhoodsFolder, environment_.GameLanguage, messages);
  if (catalogue.Unreadable) return OpenResult::Unreadable;
  workspace_.Neighborhoods = std::move(catalogue.Items);
  skipped_ = std::move(catalogue.Skipped);
  Notify({ChangeKind::Catalogue});
  return workspace_.Neighborhoods.empty() ? OpenResult::UserDataNotFound : OpenResult::Ready;
}

fs::path Editor::NeighborhoodPicturePath(std::string_view folderName) const {
  if (const Neighborhood* n = workspace_.NeighborhoodNamed(folderName); n && !n->PackagePath.empty()) {
    const fs::path folder = n->PackagePath.parent_path();
    return folder / (folder.filename().string() + kNeighborhoodPictureSuffix);
  }
  const std::string name(folderName);
  return environment_.NeighborhoodsFolder / name / (name + kNeighborhoodPictureSuffix);
}

void Editor::AddNeighborhood(Neighborhood neighborhood) {
  for (const Neighborhood& n : workspace_.Neighborhoods)
    if (n.PackagePath == neighborhood.PackagePath) return;
  InsertInOrder(workspace_.Neighborhoods, std::move(neighborhood));
  Notify({ChangeKind::Catalogue});
}

// ---- Loading -------------------------------------------------------------------------------------

std::optional<LoadRequest> Editor::PrepareLoad(std::string_view folderName) const {
  const Neighborhood* found = workspace_.NeighborhoodNamed(folderName);
  if (!found) {
    const std::string wanted = Lower(folderName);
    for (const Neighborhood& n : workspace_.Neighborhoods)
      if (Lower(n.FolderName) == wanted) found = &n;
  }
  if (!found) return std::nullopt;
  return LoadRequest{*found, workspace_.GameLanguage, settings_.Sort()};
}

LoadedNeighborhood Editor::RunLoad(const LoadRequest& request, ImageLibrary& images, MessageSink& messages,
                                   LoadProgress progress) {
  // A save of this neighborhood that the program did not live to complete is settled first.
  if (!request.Record.PackagePath.empty()) RecoverInterruptedSave(request.Record.PackagePath.parent_path(), messages);
  return LoadNeighborhood(request, LoadOptions{images, messages, request.Sort, std::move(progress)});
}

void Editor::Adopt(LoadedNeighborhood&& loaded) {
  AdoptNeighborhood(workspace_, std::move(loaded));
  Notify({ChangeKind::Opened});
}

LoadOutcome Editor::OpenNeighborhood(std::string_view folderName, MessageSink& messages, LoadProgress progress) {
  auto request = PrepareLoad(folderName);
  if (!request)
    return {LoadResult::NoPackage,
            Status::NotFound("no neighborhood '" + std::string(folderName) + "' in " +
                             environment_.NeighborhoodsFolder.string())};
  LoadedNeighborhood loaded = RunLoad(*request, images_, messages, std::move(progress));
  LoadOutcome outcome = loaded.Outcome;
  Adopt(std::move(loaded));
  return outcome;
}

// ---- Saving --------------------------------------------------------------------------------------

SaveOutcome Editor::RunSave(SaveJob& job, ImageLibrary& images, MessageSink& messages, SaveProgress progress) {
  if (job.Record.PackagePath.empty()) return {};
  SaveOutcome checked;
  if (!ReadyToWrite(job, checked, messages)) return checked;
  fs::path restorePoint;
  if (job.RestorePoint) {
    BackupOutcome made = RunBackup(*job.RestorePoint);
    if (!made.Succeeded) {
      std::string why;
      for (const std::string& m : made.Messages) why += (why.empty() ? "" : " ") + m;
      const std::string text = "The restore point of " + job.RestorePoint->FolderName +
                               " could not be made, so nothing was saved. " + why +
                               " (Restore points can be turned off with the setting RestorePoints=0.)";
      messages.Show(text);
      SaveOutcome refused;
      refused.packages.push_back({job.Record.PackagePath, Status::Io(text)});
      return refused;
    }
    restorePoint = made.Folder;
    if (Status pruned = PruneRestorePoints(made.Folder.parent_path(), job.RestorePoint->FolderName,
                                           job.RestorePointsKept);
        !pruned.ok())
      messages.Show("An old restore point could not be removed: " + pruned.message());
  }
  SaveOutcome outcome = vandrel::RunSave(job, SaveOptions{images, messages, std::move(progress)});
  outcome.RestorePoint = restorePoint;
  outcome.OverwriteBackup = checked.OverwriteBackup;
  if (outcome.ok()) outcome.FilesAfter = FilesAfterSave(job, outcome);
  return outcome;
}

SaveJob Editor::PrepareSave() const {
  SaveJob job = vandrel::PrepareSave(workspace_);
  const Neighborhood* open = workspace_.Current();
  if (!open || !RestorePointsEnabled(settings_)) return job;
  if (std::find(restorePointsMade_.begin(), restorePointsMade_.end(), open->PackagePath) != restorePointsMade_.end())
    return job;
  BackupPlan plan = PlanRestorePoint(settings_, environment_.ProgramDocumentsFolder, open->FolderName,
                                     open->PackagePath.parent_path(), LocalTimeNow());
  // Without a documents folder or a backup location there is nowhere to keep one.
  if (!plan.Destination.is_absolute()) return job;
  job.RestorePoint = std::move(plan);
  job.RestorePointsKept = RestorePointsKept(settings_);
  return job;
}

SaveJob Editor::PrepareOverwrite() const {
  SaveJob job = PrepareSave();
  const Neighborhood* open = workspace_.Current();
  if (!open) return job;
  FixedPrompts noQuestions(false);
  CollectingMessageSink unused;
  Settings settings = settings_;
  const BackupContext ctx{environment_, settings, unused, noQuestions};
  job.OverwriteBackup = PlanBackup(ctx, *open, LocalTimeNow());
  return job;
}

void Editor::ApplySave(const SaveOutcome& outcome) {
  if (!outcome.RestorePoint.empty())
    if (const Neighborhood* open = workspace_.Current()) restorePointsMade_.push_back(open->PackagePath);
  if (!outcome.ok()) return;
  vandrel::ApplySave(workspace_, outcome);
  if (outcome.FilesAfter) workspace_.Files = *outcome.FilesAfter;
  Notify({ChangeKind::Saved});
}

SaveOutcome Editor::Save(MessageSink& messages, SaveProgress progress) {
  SaveJob job = PrepareSave();
  SaveOutcome outcome = RunSave(job, images_, messages, std::move(progress));
  ApplySave(outcome);
  return outcome;
}

// ---- Characters ----------------------------------------------------------------------------------

const Character* Editor::FindCharacter(const CharacterKey& key) const {
  return workspace_.CharacterWithFile(key.FileName);
}

Character* Editor::Find(const CharacterKey& key) { return workspace_.CharacterWithFile(key.FileName); }

std::vector<CharacterKey> Editor::CharacterKeys() const {
  std::vector<CharacterKey> keys;
  keys.reserve(workspace_.ListOrder.size());
  for (const Character* c : ListedCharacters(workspace_)) keys.push_back(KeyOf(*c));
  return keys;
}

SortOrder Editor::CycleSort() {
  SortOrder next = SortOrder::First;
  switch (workspace_.Sort) {
    case SortOrder::First: next = SortOrder::File; break;
    case SortOrder::File: next = SortOrder::Last; break;
    case SortOrder::Last: next = SortOrder::First; break;
  }
  ArrangeCharacterList(workspace_, next);
  workspace_.Sort = next;
  // The order is remembered for the next load; a settings file that cannot be written costs only that.
  settings_.SetSort(next).IgnoreError();
  Notify({ChangeKind::CharacterOrder});
  return next;
}

Status Editor::CheckCharacter(const CharacterKey& key, Character*& out) {
  out = Find(key);
  if (!out) return NoSuchCharacter(key);
  return Status::Ok();
}

Editability Editor::CanEditDescription(const CharacterKey& key) const {
  const Character* c = FindCharacter(key);
  if (!c) return Editability::No(NoSuchCharacterText(key));
  if (!c->DescriptionFound) return Editability::No("no character description was found for " + c->FileName);
  if (!FindDescriptionVersion(c->Record.Version))
    return Editability::No("the character description of " + c->FileName + " has an unknown version");
  return Editability::Yes();
}

Editability Editor::CanEditField(const CharacterKey& key, const DescriptionField& field) const {
  if (Editability e = CanEditDescription(key); !e) return e;
  const Character* c = FindCharacter(key);
  const DescriptionVersion* version = FindDescriptionVersion(c->Record.Version);
  const std::string name(field.Name);
  if (!FieldPresent(field, *version))
    return Editability::No("field " + name + " is not stored in version " + std::to_string(c->Record.Version) +
                           " descriptions");
  if (field.Save == SaveRule::Kept) return Editability::No("field " + name + " is never written back");
  // The lot job values follow the career: Save clears them when the career changes and otherwise
  // keeps what the description holds, so a value set directly would not be stored.
  if (field.Save == SaveRule::Career && field.Name != "CareerId")
    return Editability::No("field " + name + " is written only by a change of CareerId");
  return Editability::Yes();
}

Editability Editor::CanEditField(const CharacterKey& key, std::string_view fieldName) const {
  const DescriptionField* field = FindDescriptionField(fieldName);
  if (!field) return Editability::No("unknown field '" + std::string(fieldName) + "'");
  return CanEditField(key, *field);
}

void Editor::MarkCharacter(Character& character, ChangeKind kind, std::string_view what) {
  character.Modified = true;
  Notify({kind, KeyOf(character), 0, 0, 0, std::string(what)});
}

Status Editor::SetField(const CharacterKey& key, const DescriptionField& field, long long value) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  if (Editability e = CanEditField(key, field); !e) return Status::Refused(e.Reason);
  if (field.Kind == FieldKind::Id) return Status::Refused("field " + std::string(field.Name) + " holds an id, not a number");
  if (GetFieldNumber(c->Record, field) == value) return Status::Ok();
  CharacterDescription edited = c->Record;
  if (!SetFieldNumber(edited, field, value))
    return Status::Refused(std::to_string(value) + " is not a valid value for " + std::string(field.Name) + " (" +
                           RangeText(field) + ")");
  if (GetFieldNumber(edited, field) == GetFieldNumber(c->Record, field)) return Status::Ok();
  c->Record = edited;
  MarkCharacter(*c, ChangeKind::CharacterField, field.Name);
  return Status::Ok();
}

Status Editor::SetField(const CharacterKey& key, std::string_view fieldName, long long value) {
  const DescriptionField* field = FindDescriptionField(fieldName);
  if (!field) return Status::Refused("unknown field '" + std::string(fieldName) + "'");
  return SetField(key, *field, value);
}

Status Editor::SetIdField(const CharacterKey& key, const DescriptionField& field, const Id4& value) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  if (Editability e = CanEditField(key, field); !e) return Status::Refused(e.Reason);
  if (field.Kind != FieldKind::Id) return Status::Refused("field " + std::string(field.Name) + " holds a number, not an id");
  Id4& stored = field.IdOf(c->Record);
  if (stored == value) return Status::Ok();
  stored = value;
  MarkCharacter(*c, ChangeKind::CharacterField, field.Name);
  return Status::Ok();
}

Status Editor::SetFromText(const CharacterKey& key, std::span<const std::pair<std::string, std::string>> assignments) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  // Work on a copy; the character changes only when every assignment is accepted.
  Character edited = *c;
  for (const auto& [name, value] : assignments) {
    if (name == "FirstName" || name == "LastName" || name == "Description") {
      const bool bio = name == "Description";
      if (Status s = bio ? CheckTypedText(value, TextKind::MultiLine, kDescriptionLimit, name) : CheckName(value, name);
          !s.ok())
        return s;
      if (name == "FirstName" && TrimBlanks(value).empty()) return Status::Refused("the first name cannot be empty");
      (name == "FirstName" ? edited.FirstName : name == "LastName" ? edited.LastName : edited.Description) = value;
      continue;
    }
    const DescriptionField* field = FindDescriptionField(name);
    if (!field) return Status::Refused("unknown field '" + name + "'");
    if (Editability e = CanEditField(key, *field); !e) return Status::Refused(e.Reason);
    if (!SetFieldText(edited.Record, *field, value))
      return Status::Refused("'" + value + "' is not a valid value for " + name +
                             (field->Kind == FieldKind::Id ? " (8 hex digits)" : " (" + RangeText(*field) + ")"));
  }
  const bool renamed = edited.FirstName != c->FirstName || edited.LastName != c->LastName;
  *c = std::move(edited);
  c->Modified = true;
  if (renamed) RewriteListText(*c);
  Notify({renamed ? ChangeKind::CharacterText : ChangeKind::CharacterField, key});
  return Status::Ok();
}

Status Editor::CopyStoredValues(const CharacterKey& key, const Character& from) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  const std::pair<const char*, std::string Character::*> texts[] = {
      {"The first name", &Character::FirstName},
      {"The last name", &Character::LastName},
      {"The biography", &Character::Description}};
  for (const auto& [what, member] : texts)
    if ((from.*member).find('\0') != std::string::npos)
      return Status::Refused(std::string(what) + " holds a zero byte, which a stored text cannot hold");
  Character edited = *c;
  bool changed = false;
  for (const DescriptionField& f : DescriptionFields())
    if (CanEditField(key, f)) changed |= CopyStoredField(edited.Record, from.Record, f);
  const bool renamed = edited.FirstName != from.FirstName || edited.LastName != from.LastName;
  changed |= renamed || edited.Description != from.Description;
  if (!changed) return Status::Ok();
  edited.FirstName = from.FirstName;
  edited.LastName = from.LastName;
  edited.Description = from.Description;
  *c = std::move(edited);
  c->Modified = true;
  if (renamed) RewriteListText(*c);
  Notify({renamed ? ChangeKind::CharacterText : ChangeKind::CharacterField, key});
  return Status::Ok();
}

void Editor::RewriteListText(Character& character) {
  character.ListText = CharacterListText(character, workspace_.Sort);
  // The list is sorted by its texts: the renamed character takes its new place in it.
  SortCharacterList(workspace_);
}

Status Editor::SetCharacterText(const CharacterKey& key, CharacterText which, std::string_view text) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  const char* what = which == CharacterText::FirstName  ? "FirstName"
                     : which == CharacterText::LastName ? "LastName"
                                                        : "Description";
  const char* subject = which == CharacterText::FirstName  ? "The first name"
                        : which == CharacterText::LastName ? "The last name"
                                                           : "The biography";
  const bool bio = which == CharacterText::Biography;
  if (Status s = bio ? CheckTypedText(text, TextKind::MultiLine, kDescriptionLimit, subject) : CheckName(text, subject);
      !s.ok())
    return s;
  if (which == CharacterText::FirstName && TrimBlanks(text).empty())
    return Status::Refused("The first name cannot be empty");
  std::string& target = which == CharacterText::FirstName  ? c->FirstName
                        : which == CharacterText::LastName ? c->LastName
                                                           : c->Description;
  if (target == text) return Status::Ok();
  target = std::string(text);
  c->Modified = true;
  const CharacterKey stable = key;  // the sort below may move the record
  if (!bio) RewriteListText(*c);
  Notify({ChangeKind::CharacterText, stable, 0, 0, 0, what});
  return Status::Ok();
}

Status Editor::SetProperty(const CharacterKey& key, CharacterProperty which, std::int16_t value) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  std::int16_t& target = which == CharacterProperty::Age ? c->PropAge : c->PropGender;
  if (target == value) return Status::Ok();
  target = value;
  MarkCharacter(*c, ChangeKind::CharacterField, which == CharacterProperty::Age ? "PropAge" : "PropGender");
  return Status::Ok();
}

Status Editor::SetColorText(const CharacterKey& key, ColorProperty which, std::string_view text) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  std::string& target = which == ColorProperty::Skin   ? c->PropSkinColor
                        : which == ColorProperty::Hair ? c->PropHairColor
                                                       : c->PropEyeColor;
  if (target == text) return Status::Ok();
  target = std::string(text);
  MarkCharacter(*c, ChangeKind::CharacterField,
                which == ColorProperty::Skin   ? "PropSkinColor"
                : which == ColorProperty::Hair ? "PropHairColor"
                                               : "PropEyeColor");
  return Status::Ok();
}

Status Editor::MarkThumbnailStale(const CharacterKey& key) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  if (c->ThumbnailStale) return Status::Ok();
  c->ThumbnailStale = true;
  MarkCharacter(*c, ChangeKind::CharacterField, "ThumbnailStale");
  return Status::Ok();
}

Status Editor::SetCloneSource(const CharacterKey& key, const fs::path& source) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  if (source.empty()) {
    if (!c->ClonePending && c->CloneSource.empty()) return Status::Ok();
    c->ClonePending = false;
    c->CloneSource.clear();
    Notify({ChangeKind::CharacterField, key, 0, 0, 0, "CloneSource"});
    return Status::Ok();
  }
  if (!c->HasBody) return Status::Refused(c->FileName + " has no body to replace");
  c->ClonePending = true;
  c->CloneSource = source.string();
  MarkCharacter(*c, ChangeKind::CharacterField, "CloneSource");
  return Status::Ok();
}

namespace {

std::string NameOf(const Character& c) {
  std::string name = DisplayText(c.FirstName);
  const std::string last = DisplayText(c.LastName);
  if (!last.empty()) name += (name.empty() ? "" : " ") + last;
  return name.empty() ? c.FileName : name;
}

bool NamesCharacter(std::uint16_t id, const Character& c) {
  return c.DescriptionFound && IdMatchesInstance(id, c.InstanceId);
}

// Takes the character and every record naming it out of `data`; fills the counts of `plan`.
void RemoveCharacterRecords(NeighborhoodData& data, const Character& c, DeletePlan& plan) {
  plan.Description = c.DescriptionFound;
  plan.Relationships = static_cast<std::size_t>(std::erase_if(data.Relations, [&](const Relationship& r) {
    return NamesCharacter(r.OwnerId, c) || NamesCharacter(r.TargetId, c);
  }));
  if (data.TiesState == FamilyTiesState::Loaded) {
    plan.FamilyTies = static_cast<std::size_t>(std::erase_if(data.FamilyTies, [&](const FamilyTie& t) {
      return NamesCharacter(t.OwnerId, c) || NamesCharacter(t.OtherId, c);
    }));
    if (plan.FamilyTies > 0) data.TiesModified = true;
  }
  if (c.DescriptionFound)
    std::erase_if(data.Dna, [&](const DNA& d) { return d.InstanceId == c.InstanceId; });
  for (Household& h : data.Households) {
    if (std::erase(h.Record.Members, c.CharacterId) == 0) continue;
    h.Modified = true;
    plan.Households.push_back(HouseholdListText(h));
  }
  const std::string file = c.FileName;
  std::erase_if(data.Characters, [&](const Character& x) { return x.FileName == file; });
  SortCharacterList(data);
}

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string DeleteQuestion(const DeletePlan& plan) {
  std::vector<std::string> parts;
  if (plan.Description) parts.push_back("the character's description and genes");
  parts.push_back(Counted(plan.Relationships, "relationship record", "relationship records") +
                  " (in both directions)");
  parts.push_back(Counted(plan.FamilyTies, "family tie", "family ties") + " (its own and those naming it)");
  if (plan.Households.empty()) {
    parts.push_back("no household membership");
  } else {
    std::string h = "its membership of ";
    for (std::size_t i = 0; i < plan.Households.size(); ++i) h += (i ? ", " : "") + plan.Households[i];
    parts.push_back(h);
  }
  std::string list;
  for (const std::string& p : parts) list += std::string(kCrLf) + "  - " + p;
  return "You are about to delete " + plan.Name + "." + kCrLf + kCrLf +
         "The neighborhood package loses with it:" + list + kCrLf + kCrLf +
         "A backup of the neighborhood is made first, then everything is saved at once (with any other unsaved "
         "change) and the character's file goes to the trash." + kCrLf + "Are you sure you want to do this?";
}

DeletePlan Editor::PlanDelete(const CharacterKey& key) const {
  DeletePlan plan;
  plan.Key = key;
  const Character* c = FindCharacter(key);
  if (!c) {
    plan.Refusal = NoSuchCharacter(key);
    return plan;
  }
  plan.Name = NameOf(*c);
  plan.File = workspace_.CharactersFolder / c->FileName;
  std::error_code ec;
  if (!fs::exists(plan.File, ec)) {
    plan.Refusal = Status::NotFound("the file " + plan.File.string() + " does not exist");
    return plan;
  }
  // Records are found by the character's ids: another character with the same ids would lose its
  // records too.
  for (const Character& other : workspace_.Characters) {
    if (other.FileName == c->FileName) continue;
    if (other.CharacterId == c->CharacterId ||
        (c->DescriptionFound && other.DescriptionFound && other.InstanceId == c->InstanceId)) {
      plan.Refusal = Status::Refused(plan.Name + " shares its character id with " + NameOf(other) + " (" +
                                     other.FileName + "), so its records cannot be told apart; nothing was deleted");
      return plan;
    }
  }
  if (c->DescriptionFound && workspace_.TiesState == FamilyTiesState::Incomplete) {
    plan.Refusal = Status::Refused("The family ties record cannot be read whole, so " + plan.Name +
                                   " cannot be taken out of it; nothing was deleted");
    return plan;
  }
  NeighborhoodData copy = static_cast<const NeighborhoodData&>(workspace_);
  RemoveCharacterRecords(copy, *c, plan);
  return plan;
}

DeleteJob Editor::PrepareDelete(const CharacterKey& key) const {
  DeleteJob job;
  job.Plan = PlanDelete(key);
  if (!job.Plan.Refusal.ok() || !workspace_.Current()) {
    if (job.Plan.Refusal.ok()) job.Plan.Refusal = Status::Refused("no neighborhood is open");
    return job;
  }
  const Character& c = *FindCharacter(key);
  job.Save = vandrel::PrepareSave(workspace_);
  DeletePlan counted;
  RemoveCharacterRecords(job.Save.Data, c, counted);
  job.Save.Removed.push_back({c.CharacterId, c.InstanceId, c.DescriptionFound, job.Plan.Name, job.Plan.File});
  FixedPrompts noQuestions(false);
  CollectingMessageSink unused;
  Settings settings = settings_;
  const BackupContext ctx{environment_, settings, unused, noQuestions};
  job.Backup = PlanBackup(ctx, *workspace_.Current(), LocalTimeNow());
  return job;
}

DeleteOutcome Editor::RunDelete(DeleteJob& job, ImageLibrary& images, MessageSink& messages, SaveProgress progress) {
  DeleteOutcome outcome;
  if (!job.Plan.Refusal.ok()) {
    outcome.status = job.Plan.Refusal;
    return outcome;
  }
  // Nothing is deleted from files another program changed since the load.
  if (!ReadyToWrite(job.Save, outcome.Save, messages)) {
    outcome.status = Status::Refused(outcome.Save.packages.front().status.message() + " Nothing was deleted.");
    return outcome;
  }
  // The records are tried first, so that a delete that would be refused makes no backup.
  {
    auto file = ReadWholeFile(job.Save.Record.PackagePath);
    if (!file) {
      outcome.status = Status::Io("the neighborhood package " + job.Save.Record.PackagePath.string() +
                                  " cannot be read; nothing was deleted");
      return outcome;
    }
    SaveJob trial = job.Save;
    const Result<Bytes> rebuilt = RebuildNeighborhoodPackage(trial, *file, messages);
    if (!rebuilt) {
      outcome.status = rebuilt.status();
      return outcome;
    }
  }
  // Without a documents folder or a backup location there is nowhere to keep the backup.
  if (!job.Backup.Destination.is_absolute()) {
    outcome.status = Status::Refused("No backup folder is known, so nothing was deleted.");
    return outcome;
  }
  BackupOutcome backup = RunBackup(job.Backup);
  if (!backup.Succeeded) {
    std::string why;
    for (const std::string& m : backup.Messages) why += (why.empty() ? "" : " ") + m;
    outcome.status = Status::Io("The backup could not be made, so nothing was deleted. " + why);
    return outcome;
  }
  outcome.Backup = backup.Folder;
  outcome.Save = vandrel::RunSave(job.Save, {images, messages, std::move(progress)});
  if (!outcome.Save.ok()) {
    // The save has shown why; the files were left as they were.
    outcome.status = Status::Io("Nothing was deleted: the neighborhood was left as it was.");
  } else {
    outcome.Save.FilesAfter = FilesAfterSave(job.Save, outcome.Save);
  }
  return outcome;
}

Status Editor::ApplyDelete(const DeleteJob& job, const DeleteOutcome& outcome) {
  if (!outcome.ok()) return outcome.status;
  const Character* c = FindCharacter(job.Plan.Key);
  if (c) {
    DeletePlan ignored;
    const Character removed = *c;
    RemoveCharacterRecords(workspace_, removed, ignored);
  }
  vandrel::ApplySave(workspace_, outcome.Save);
  if (outcome.Save.FilesAfter) workspace_.Files = *outcome.Save.FilesAfter;
  Notify({ChangeKind::CharacterRemoved, job.Plan.Key});
  Notify({ChangeKind::Saved});
  return Status::Ok();
}

DeleteOutcome Editor::DeleteCharacter(const CharacterKey& key, MessageSink& messages) {
  DeleteJob job = PrepareDelete(key);
  DeleteOutcome outcome = RunDelete(job, images_, messages);
  (void)ApplyDelete(job, outcome);
  return outcome;
}

Status Editor::MoveIn(const CharacterKey& key, std::uint32_t household) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  Household* target = workspace_.HouseholdWithInstance(household);
  if (!target) return NoSuchHousehold(household);
  const Id4 id = c->CharacterId;
  for (Household& h : workspace_.Households) {
    auto& members = h.Record.Members;
    auto end = std::remove(members.begin(), members.end(), id);
    if (end == members.end()) continue;
    members.erase(end, members.end());
    h.Modified = true;
    Notify({ChangeKind::Household, {}, h.InstanceId, 0, 0, {}, ChangedPart::Members});
  }
  target->Record.Members.push_back(id);
  target->Modified = true;
  Notify({ChangeKind::Household, key, target->InstanceId, 0, 0, {}, ChangedPart::Members});
  return Status::Ok();
}

// ---- Households ----------------------------------------------------------------------------------

Editability Editor::CanEditHouseholdTexts(std::uint32_t household) const {
  const Household* h = workspace_.HouseholdWithInstance(household);
  if (!h) return Editability::No(NoSuchHouseholdText(household));
  if (!h->NameFound)
    return Editability::No("household " + HouseholdListText(*h) + " has no string table to hold a name or description");
  return Editability::Yes();
}

Status Editor::SetHouseholdName(std::uint32_t household, std::string_view text) {
  if (Editability e = CanEditHouseholdTexts(household); !e) return Status::Refused(e.Reason);
  if (Status s = CheckName(text, "The household name"); !s.ok()) return s;
  if (TrimBlanks(text).empty()) return Status::Refused("The household name cannot be empty");
  Household* h = workspace_.HouseholdWithInstance(household);
  if (h->Name == text) return Status::Ok();
  h->Name = std::string(text);
  h->Modified = true;
  Notify({ChangeKind::Household, {}, household, 0, 0, {}, ChangedPart::Name});
  return Status::Ok();
}

Status Editor::SetHouseholdDescription(std::uint32_t household, std::string_view text) {
  if (Editability e = CanEditHouseholdTexts(household); !e) return Status::Refused(e.Reason);
  if (Status s = CheckTypedText(text, TextKind::MultiLine, kDescriptionLimit, "The household description"); !s.ok())
    return s;
  Household* h = workspace_.HouseholdWithInstance(household);
  if (h->Description == text) return Status::Ok();
  h->Description = std::string(text);
  h->Modified = true;
  Notify({ChangeKind::Household, {}, household, 0, 0, {}, ChangedPart::Description});
  return Status::Ok();
}

Status Editor::SetHouseholdCash(std::uint32_t household, long long cash) {
  Household* h = workspace_.HouseholdWithInstance(household);
  if (!h) return NoSuchHousehold(household);
  if (cash < INT32_MIN || cash > INT32_MAX)
    return Status::Refused(std::to_string(cash) + " is not a valid value for cash (-2147483648..2147483647)");
  if (h->Record.Cash == cash) return Status::Ok();
  h->Record.Cash = static_cast<std::int32_t>(cash);
  h->Modified = true;
  Notify({ChangeKind::Household, {}, household, 0, 0, {}, ChangedPart::Cash});
  return Status::Ok();
}

// ---- The open neighborhood -----------------------------------------------------------------------

Editability Editor::CanEditNeighborhoodTexts() const {
  const Neighborhood* n = workspace_.Current();
  if (!n) return Editability::No("no neighborhood is open");
  if (!workspace_.TextsReadWhole)
    return Editability::No("the neighborhood package of " + n->FolderName +
                           " has no readable text set to hold a name or description");
  return Editability::Yes();
}

Status Editor::SetNeighborhoodName(std::string_view text) {
  if (Editability e = CanEditNeighborhoodTexts(); !e) return Status::Refused(e.Reason);
  if (Status s = CheckName(text, "The neighborhood name"); !s.ok()) return s;
  if (TrimBlanks(text).empty()) return Status::Refused("The neighborhood name cannot be empty");
  Neighborhood* n = workspace_.Current();
  if (n->Name == text) return Status::Ok();
  n->Name = std::string(text);
  n->Modified = true;
  Notify({ChangeKind::Neighborhood, {}, 0, 0, 0, {}, ChangedPart::Name});
  return Status::Ok();
}

Status Editor::SetNeighborhoodDescription(std::string_view text) {
  if (Editability e = CanEditNeighborhoodTexts(); !e) return Status::Refused(e.Reason);
  if (Status s = CheckTypedText(text, TextKind::MultiLine, kDescriptionLimit, "The neighborhood description"); !s.ok())
    return s;
  Neighborhood* n = workspace_.Current();
  if (n->Description == text) return Status::Ok();
  n->Description = std::string(text);
  n->Modified = true;
  Notify({ChangeKind::Neighborhood, {}, 0, 0, 0, {}, ChangedPart::Description});
  return Status::Ok();
}

Status Editor::ReplaceNeighborhoodPicture(const fs::path& source) {
  const Neighborhood* n = workspace_.Current();
  if (!n) return Status::Refused("no neighborhood is open");
  auto data = ReadWholeFile(source);
  if (!data) return Status::Io("Unable to read " + source.string());
  std::string why;
  auto picture = DecodePicture(*data, why);
  if (!picture || picture->empty())
    return Status::Damaged("The picture " + source.string() + " cannot be used: " + (why.empty() ? "it is empty" : why));
  const Bitmap fitted = FitToBox(*picture, kNeighborhoodPictureWidth, kNeighborhoodPictureHeight);
  const fs::path target = NeighborhoodPicturePath(n->FolderName);
  if (Status written = WriteFileAtomic(target, EncodePng(fitted)); !written.ok()) return written;
  Notify({ChangeKind::NeighborhoodPicture});
  return Status::Ok();
}

// ---- Relationships -------------------------------------------------------------------------------

Status Editor::SetRelationshipValue(std::uint16_t owner, std::uint16_t target, RelationValue which, int value) {
  if (value < kRelationValueMin || value > kRelationValueMax)
    return Status::Refused(std::to_string(value) + " is not a valid relationship value (" +
                           std::to_string(kRelationValueMin) + ".." + std::to_string(kRelationValueMax) + ")");
  bool found = false, changed = false;
  for (Relationship& r : workspace_.Relations) {
    if (r.OwnerId != owner || r.TargetId != target) continue;
    found = true;
    std::int32_t& stored = which == RelationValue::ShortTerm ? r.ShortTerm : r.LongTerm;
    if (stored == value) continue;
    stored = value;
    r.Modified = changed = true;
  }
  if (!found) return Status::NotFound("no relationship of " + std::to_string(owner) + " to " + std::to_string(target));
  if (changed)
    Notify({ChangeKind::Relationship, {}, 0, owner, target, which == RelationValue::ShortTerm ? "ShortTerm" : "LongTerm"});
  return Status::Ok();
}

Status Editor::SetRelationshipFlag(std::uint16_t owner, std::uint16_t target, RelationFlag flag, bool on) {
  bool found = false, changed = false;
  for (Relationship& r : workspace_.Relations) {
    if (r.OwnerId != owner || r.TargetId != target) continue;
    found = true;
    if (HasFlag(r, flag) == on) continue;
    SetFlag(r, flag, on);
    r.Modified = changed = true;
  }
  if (!found) return Status::NotFound("no relationship of " + std::to_string(owner) + " to " + std::to_string(target));
  if (changed) Notify({ChangeKind::Relationship, {}, 0, owner, target, FlagInfo(flag).caption});
  return Status::Ok();
}

// ---- Family ties ---------------------------------------------------------------------------------

Editability Editor::CanEditFamilyTies() const {
  if (!workspace_.IsOpen()) return Editability::No("no neighborhood is open");
  switch (workspace_.TiesState) {
    case FamilyTiesState::Loaded: return Editability::Yes();
    case FamilyTiesState::Absent: return Editability::No("this neighborhood has no family ties record");
    case FamilyTiesState::Incomplete:
      return Editability::No("the family ties record of this neighborhood could not be read whole");
  }
  return Editability::No("the family ties cannot be edited");
}

Status Editor::SetFamilyTies(FamilyTieList ties) {
  if (Editability e = CanEditFamilyTies(); !e) return Status::Refused(e.Reason);
  if (ties == workspace_.FamilyTies) return Status::Ok();
  workspace_.FamilyTies = std::move(ties);
  workspace_.TiesModified = true;
  Notify({ChangeKind::FamilyTies});
  return Status::Ok();
}

// ---- Genes ---------------------------------------------------------------------------------------

Status Editor::SetGene(const CharacterKey& key, std::string_view geneField, std::string value) {
  Character* c = nullptr;
  if (Status s = CheckCharacter(key, c); !s.ok()) return s;
  const GeneField* field = FindGeneField(geneField);
  if (!field) return Status::Refused("unknown gene '" + std::string(geneField) + "'");
  DNA* dna = workspace_.DnaOf(*c);
  if (!dna) return Status::NotFound(c->FileName + " has no gene set");
  if (!dna->ReadWhole) return Status::Refused("the gene set of " + c->FileName + " could not be read whole");
  if (value.empty()) value = kNoGene;
  if (Status s = CheckTypedText(value, TextKind::SingleLine, kDescriptionLimit, "The gene"); !s.ok()) return s;
  std::string& stored = dna->Genes.*(field->Value);
  if (stored == value) return Status::Ok();
  stored = std::move(value);
  // Save writes a gene set only when both it and its character are marked.
  dna->Modified = true;
  c->Modified = true;
  Notify({ChangeKind::Genes, key, 0, 0, 0, std::string(geneField)});
  return Status::Ok();
}

Status Editor::SetGeneMods(GeneModList mods) {
  // Each gene's entry follows the standard colours of its kind, in the order of the list.
  std::map<std::string, int> next;
  for (const GeneMod& m : mods) {
    const auto kind = GeneKindFromText(m.GeneKind);
    if (!kind) return Status::Refused("the custom gene " + m.SourceFile + " is of no known kind (" + m.GeneKind + ")");
    auto at = next.try_emplace(m.GeneKind, static_cast<int>(StandardColors(*kind).size()) + 1).first;
    if (m.ListIndex != at->second)
      return Status::Refused("the custom gene " + m.SourceFile + " is not at its place in the lists of its kind");
    ++at->second;
  }
  workspace_.GeneMods = std::move(mods);
  genesScanned_ = true;
  Notify({ChangeKind::Genes, {}, 0, 0, 0, "GeneMods"});
  return Status::Ok();
}

// ---- Listeners -----------------------------------------------------------------------------------

int Editor::AddListener(ChangeListener listener) {
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void Editor::RemoveListener(int id) { listeners_.erase(id); }

void Editor::Notify(const Change& change) {
  // A listener may add or remove listeners; walk a copy of the ids.
  std::vector<int> ids;
  for (const auto& [id, fn] : listeners_) ids.push_back(id);
  for (int id : ids)
    if (auto it = listeners_.find(id); it != listeners_.end() && it->second) it->second(change);
}

}  // namespace vandrel
