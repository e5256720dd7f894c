/*
 * Copies chosen groups of attributes, and optionally a body, onto a character from another
 * character, a clone file or a body package, and writes characters out as clone files. DirectClone
 * and ImportClone validate the target and source, collect every new value in a ClonePlan without
 * touching the model, and hand the finished plan to ApplyPlan, which stores it through the editor.
 * A body is only recorded as a source package at that point; the next Save takes it. CreateAClone
 * goes the other way, building the whole image in memory before asking where to write it.
 */
#include "workspace/Cloning.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "formats/ResourceTypes.h"
#include "formats/Texts.h"
#include "platform/FileIo.h"
#include "workspace/Editor.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultCloneName = "Clone";
constexpr const char* kCloneExtension = ".clone";
// The age property an import sets for a character at university; AgeOfLifeStage has no life stage
// that yields it.
constexpr std::int16_t kUniversityAge = 64;

// Ties each check box to its CloneGroups member through a member pointer, so VisibleGroups can
// clear groups by looping over the table. A new group needs an entry here, and a case in
// CloneGroupShown if it depends on a pack.
const std::array<CloneGroupBox, 12> kBoxes{{
    {"ckCharClone", "Character (Name, Gender, etc.)", &CloneGroups::Character, false},
    {"ckPersClone", "Personality", &CloneGroups::Personality, false},
    {"ckAspireClone", "Aspiration", &CloneGroups::Aspiration, false},
    {"ckSkilClone", "Skills", &CloneGroups::Skills, false},
    {"ckIntClone", "Interests", &CloneGroups::Interests, false},
    {"ckJobClone", "Career/Job", &CloneGroups::Career, false},
    {"ckBodyClone", "Body (Face, Skins, etc.)", &CloneGroups::Body, true},
    {"ckUniversityClone", "University", &CloneGroups::University, false},
    {"ckGeneClone", "Genes (DNA Passed to Offspring)", &CloneGroups::Genes, true},
    {"ckAttractionClone", "Attraction", &CloneGroups::Attraction, false},
    {"ckHobbyClone", "Hobbies/Talents", &CloneGroups::Hobbies, false},
    {"ckNeedsClone", "Need Decay Mods", &CloneGroups::Needs, false},
}};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F can be.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// fs::equivalent recognizes one file reached by two spellings or through a link, but it needs
// files that exist. When it does not say yes, the normalized paths are compared instead.
bool SamePath(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec) && !ec;
}

// Copies the fields of a numeric section from `from` to `to`, except `except`.
void CopySection(CharacterDescription& to, const CharacterDescription& from, std::uint32_t section,
                 std::string_view except = {}) {
  // The section must be a numeric one: text sections have no layout and the result is dereferenced
  // unchecked, which is why ImportClone looks the layout up before calling.
  for (std::string_view name : FindCloneSectionLayout(section)->Fields)
    if (name != except) CopyStoredField(to, from, *FindDescriptionField(name));
}

// The attribute group each section of a clone file belongs to, and the field of a numeric section
// an import leaves alone (the zodiac is taken only when the source has one; the NPC type is the
// target's own).
struct CloneSectionGroup {
  std::uint32_t Section;
  // A member pointer, so one lookup tells whether the person checked the group:
  // groups.*(entry->Group).
  bool CloneGroups::*Group;
  std::string_view KeptField;
};
// Used by imports only; DirectClone names its sections itself. Four sections share the Character
// group, so one check box governs the numeric values, both names and the biography. The Body group
// has no entry because a body is taken from the file as a whole, not section by section.
constexpr CloneSectionGroup kSectionGroups[] = {
    {kClonePersonality, &CloneGroups::Personality, "Zodiac"},
    {kCloneAspiration, &CloneGroups::Aspiration, {}},
    {kCloneSkills, &CloneGroups::Skills, {}},
    {kCloneInterests, &CloneGroups::Interests, {}},
    {kCloneCareer, &CloneGroups::Career, "NpcType"},
    {kCloneCharacter, &CloneGroups::Character, {}},
    {kCloneFirstName, &CloneGroups::Character, {}},
    {kCloneLastName, &CloneGroups::Character, {}},
    {kCloneBiography, &CloneGroups::Character, {}},
    {kCloneUniversity, &CloneGroups::University, {}},
    {kCloneAttraction, &CloneGroups::Attraction, {}},
    {kCloneGenes, &CloneGroups::Genes, {}},
    {kCloneHobbies, &CloneGroups::Hobbies, {}},
    {kCloneNeeds, &CloneGroups::Needs, {}},
};
const CloneSectionGroup* SectionGroupOf(std::uint32_t section) {
  // Returns null for a section number the table does not have; the import skips such a section and
  // carries on.
  for (const CloneSectionGroup& g : kSectionGroups)
    if (g.Section == section) return &g;
  return nullptr;
}

// What a clone does to the target, worked out before anything is stored.
struct ClonePlan {
  // Begins as a full copy of the target, so whatever no checked group overwrites compares equal in
  // ApplyPlan and is not stored again.
  Character after;                  // the target with its new values
  std::optional<DnaGenes> genes;    // the gene set's new values
  std::optional<fs::path> body;     // the package whose body the next Save takes
};

// Stores a plan through the editor. Everything that can be refused is checked first. Values are
// taken as the source stores them, also those beyond what the pages' controls reach; fields the
// target's description does not store are left out (Save could not write them).
Status ApplyPlan(Editor& editor, const CharacterKey& key, const ClonePlan& plan) {
  // Looked up again by key, because the plan holds only values and the comparison needs the
  // character as the editor has it now.
  const Character* before = editor.FindCharacter(key);
  if (!before) return NoSuchCharacter(key);
  std::vector<std::pair<std::string, std::string>> genes;
  if (plan.genes) {
    const DNA* dna = editor.Model().DnaOf(*before);
    // Collects only genes that differ from the target's, and checks each text before the first
    // store. A target without a gene set collects none.
    for (const GeneField& g : GeneFields()) {
      const std::string& value = (*plan.genes).*(g.Value);
      if (!dna || value == dna->Genes.*(g.Value)) continue;
      if (Status s = CheckTypedText(value, TextKind::SingleLine, kDescriptionLimit, "A gene"); !s.ok()) return s;
      genes.emplace_back(std::string(g.Name), value);
    }
  }
  const Character old = *before;  // `before` may move when a rename re-sorts the list

  // The stores begin here and run one after another, each returning on failure without undoing
  // those before it. That is why the gene texts are checked above, and why a new check belongs
  // above this line too.
  if (Status s = editor.CopyStoredValues(key, plan.after); !s.ok()) return s;
  if (plan.after.PropAge != old.PropAge)
    if (Status s = editor.SetProperty(key, CharacterProperty::Age, plan.after.PropAge); !s.ok()) return s;
  if (plan.after.PropGender != old.PropGender)
    if (Status s = editor.SetProperty(key, CharacterProperty::Gender, plan.after.PropGender); !s.ok()) return s;
  // Pairs each colour with its member so that one loop compares and stores all three; a colour
  // equal to the old one is left alone.
  const std::pair<ColorProperty, std::string Character::*> colors[] = {{ColorProperty::Skin, &Character::PropSkinColor},
                                                                       {ColorProperty::Hair, &Character::PropHairColor},
                                                                       {ColorProperty::Eye, &Character::PropEyeColor}};
  for (const auto& [which, member] : colors)
    if (plan.after.*member != old.*member)
      if (Status s = editor.SetColorText(key, which, plan.after.*member); !s.ok()) return s;
  for (const auto& [field, value] : genes)
    if (Status s = editor.SetGene(key, field, value); !s.ok()) return s;
  if (plan.body) {
    // Records only where the body will come from. The thumbnail is marked stale afterwards, once
    // the source has been accepted, because the picture still shows the old body.
    if (Status s = editor.SetCloneSource(key, *plan.body); !s.ok()) return s;
    if (Status s = editor.MarkThumbnailStale(key); !s.ok()) return s;
  }
  return Status::Ok();
}

// The target can take a new body at all (the page's buttons are enabled).
Status CheckTarget(const Character& target) {
  // A character without a body has nothing to replace, and one already waiting for a body cannot
  // be given a second source before a Save.
  if (!target.HasBody) return Status::Refused(kMemoriesOnlyMessage);
  if (target.ClonePending || !target.CloneSource.empty()) return Status::Refused(kCloneInProgressMessage);
  return Status::Ok();
}

// A body from `source` may go to `target`: no pending clone is chained to another.
Status CheckCloneChain(const Workspace& ws, const Character& target, const fs::path& source) {
  // Pending clones are resolved by file, so both directions are tested against every character. If
  // A waits for B's body, A's package cannot serve as a source, since it still holds the body
  // about to be replaced, and B cannot be given a new body, since A would then depend on which of
  // the two is saved first.
  const fs::path targetPackage = ws.CharactersFolder / target.FileName;
  for (const Character& c : ws.Characters) {
    const fs::path package = ws.CharactersFolder / c.FileName;
    // First direction: the chosen source is the package of a character who is waiting for a body.
    if ((c.ClonePending || !c.CloneSource.empty()) && SamePath(package, source))
      return Status::Refused(DisplayText(c.FirstName) + " " + DisplayText(c.LastName) +
                             " is waiting for a body of their own. Save first, then use them as a clone.");
    // Second direction: another character waits for the target's present body. The target itself
    // is left out by its file name.
    if (!(c.FileName == target.FileName) && !c.CloneSource.empty() && SamePath(c.CloneSource, targetPackage))
      return Status::Refused(DisplayText(c.FirstName) + " " + DisplayText(c.LastName) + " is waiting for the body of " +
                             DisplayText(target.FirstName) + " " + DisplayText(target.LastName) +
                             ". Save first, then give this character a new body.");
  }
  return Status::Ok();
}

// Maps the record's life stage to the separate age property, which uses its own numbers: stage 16
// gives 4 and stage 51 gives 16. A stage outside the table keeps the current property.
std::int16_t AgeOfLifeStage(std::int16_t lifeStage, std::int16_t current) {
  switch (lifeStage) {
    case 1: return 32;
    case 2: return 1;
    case 3: return 2;
    case 16: return 4;
    case 19: return 8;
    case 51: return 16;
    default: return current;
  }
}

std::int16_t GenderProperty(std::int16_t gender, std::int16_t current) {
  // The record and the property number gender differently: 0 in the record is 2 in the property,
  // while 1 is 1 in both. Other values change nothing.
  if (gender == 0) return 2;
  if (gender == 1) return 1;
  return current;
}

// The largest body source read: a character's package or a body-editor package is a few
// megabytes at most.
constexpr std::uintmax_t kLargestBodySource = std::uintmax_t{256} << 20;

// Reads a body source whole; `missing` names the body types it lacks.
struct BodyCheck {
  // `missing` means something only when `read` is ok; an ok read with an empty `missing` is a
  // whole body.
  Status read;
  std::string missing;
};
// Keeps an unreadable source apart from a readable one that lacks body types, so each caller can
// word the second case its own way: CheckBodySource lists the types, while the package import
// shows a fixed message.
BodyCheck CheckBody(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {Status::NotFound("the body source " + path.string() + " does not exist"), {}};
  // A body source is one character's package or a clone file: one larger than a body source can be
  // is refused before it is read.
  const std::uintmax_t size = fs::file_size(path, ec);
  // If the size cannot be determined, the check is passed over and the read below reports the
  // trouble.
  if (!ec && size > kLargestBodySource)
    return {Status::Refused("the body source " + path.string() + " is " + std::to_string(size) +
                            " bytes long, larger than any character's package"),
            {}};
  const std::optional<Bytes> file = ReadWholeFile(path);
  if (!file) return {Status::Io("the body source " + path.string() + " cannot be read"), {}};
  // Swallows messages from the flattening; a failure still comes back in the status.
  NullMessageSink quiet;
  const Result<FlatPackage> flat = FlattenImage(*file, quiet);
  if (!flat.ok()) return {flat.status().WithContext("the body source " + path.string()), {}};
  BodyCheck check;
  for (std::uint32_t type : kBodyResourceTypes) {
    const bool found = std::any_of(flat->entries.begin(), flat->entries.end(),
                                   [&](const IndexEntry& e) { return e.TypeId == type; });
    // The separator goes in front of every type but the first, giving "A, B" with no trailing
    // comma.
    if (!found) check.missing += (check.missing.empty() ? "" : ", ") + TypeText(type);
  }
  return check;
}

std::string FolderSetting(const fs::path& file) {
  // Joining an empty name appends the separator: "C:/x/a.clone" gives "C:/x/".
  return (file.parent_path() / "").string();  // the folder, ending in a separator
}

}  // namespace

const std::array<CloneGroupBox, 12>& CloneGroupBoxes() { return kBoxes; }

bool CloneGroupShown(const CloneGroupBox& box, const Packs& packs) {
  // Aspiration is the one group a pack hides: it disappears with FreeTime, the same condition
  // under which BuildCloneImage leaves the aspiration out of a file.
  if (box.Group == &CloneGroups::Aspiration) return !packs.FreeTime;
  if (box.Group == &CloneGroups::University) return packs.University;
  if (box.Group == &CloneGroups::Attraction)
    return packs.Nightlife || packs.Pets || packs.Seasons || packs.BonVoyage || packs.FreeTime;
  if (box.Group == &CloneGroups::Hobbies || box.Group == &CloneGroups::Needs) return packs.FreeTime;
  return true;
}

CloneGroups VisibleGroups(CloneGroups groups, const Packs& packs) {
  // A box that is not shown may still be checked, so its group is cleared here before any copying.
  // `groups` is a copy, and the caller's choice stays as it was.
  for (const CloneGroupBox& box : kBoxes)
    if (!CloneGroupShown(box, packs)) groups.*(box.Group) = false;
  return groups;
}

Status CheckBodySource(const fs::path& path) {
  const BodyCheck check = CheckBody(path);
  // The read status is tested first because a failed read leaves `missing` empty, which would
  // otherwise pass for a whole body.
  if (!check.read.ok()) return check.read;
  if (!check.missing.empty())
    return Status::Damaged("the body source " + path.string() + " does not hold a whole body (it lacks " +
                           check.missing + ")");
  return Status::Ok();
}

Status DirectClone(Editor& editor, const CharacterKey& targetKey, const CharacterKey& sourceKey,
                   const CloneGroups& checked, MessageSink& messages) {
  // Runs all its checks, the body's included, before any value is stored. `target` and `source`
  // point into the editor's model, which stays unchanged until ApplyPlan.
  const Workspace& ws = editor.Model();
  const Character* target = editor.FindCharacter(targetKey);
  const Character* source = editor.FindCharacter(sourceKey);
  if (!target) return NoSuchCharacter(targetKey);
  if (!source) return Status::NotFound("no clone source is chosen");
  if (Status s = CheckTarget(*target); !s.ok()) return s;
  if (source == target) return Status::Refused("a character cannot be cloned from itself");
  // A source that waits for a body of its own is refused even when only attributes are wanted.
  if (!source->HasBody || source->ClonePending || !source->CloneSource.empty())
    return Status::Refused(source->FileName + " cannot be a clone source");
  const CloneGroups groups = VisibleGroups(checked, editor.InstalledPacks());

  // No genes and no body yet: each stays empty unless its group is checked, and ApplyPlan skips
  // what is empty.
  ClonePlan plan{*target, std::nullopt, std::nullopt};
  Character& after = plan.after;
  if (groups.Body) {
    const fs::path body = ws.CharactersFolder / source->FileName;
    // Any failure of the source's package becomes a refusal that names the character, with the
    // detailed reason at the end.
    if (Status s = CheckBodySource(body); !s.ok())
      return Status::Refused("The body of " + DisplayText(source->FirstName) + " " + DisplayText(source->LastName) +
                             " cannot be cloned, so nothing was changed: " + s.message());
    if (Status s = CheckCloneChain(ws, *target, body); !s.ok()) return s;
    plan.body = body;
  }
  if (groups.Character) {
    after.FirstName = source->FirstName;
    after.LastName = source->LastName;
    after.Description = source->Description;
    CopySection(after.Record, source->Record, kCloneCharacter);
  }
  if (groups.Personality) CopySection(after.Record, source->Record, kClonePersonality);
  if (groups.Aspiration) CopySection(after.Record, source->Record, kCloneAspiration);
  if (groups.Skills) CopySection(after.Record, source->Record, kCloneSkills);
  if (groups.Interests) CopySection(after.Record, source->Record, kCloneInterests);
  // The target keeps its own NPC type, as it does in an import.
  if (groups.Career) CopySection(after.Record, source->Record, kCloneCareer, "NpcType");
  if (groups.University) CopySection(after.Record, source->Record, kCloneUniversity);
  if (groups.Genes) {
    // These properties travel with the Genes group here, whereas an import derives age and gender
    // from the Character section.
    after.PropAge = source->PropAge;
    after.PropGender = source->PropGender;
    after.PropHairColor = source->PropHairColor;
    after.PropEyeColor = source->PropEyeColor;
    const DNA* from = ws.DnaOf(*source);
    const DNA* to = ws.DnaOf(*target);
    // Both characters need a gene set. If the target's could not be read whole, the genes are left
    // out with a message and the rest of the clone goes on.
    if (from && to) {
      if (to->ReadWhole)
        plan.genes = from->Genes;
      else
        messages.Show("The genes were not copied: the gene set of " + target->FileName + " could not be read whole.");
    }
  }
  if (groups.Attraction) CopySection(after.Record, source->Record, kCloneAttraction);
  if (groups.Hobbies) CopySection(after.Record, source->Record, kCloneHobbies);
  if (groups.Needs) CopySection(after.Record, source->Record, kCloneNeeds);
  // The single point where this method changes the model; every return above leaves the target as
  // it was.
  return ApplyPlan(editor, targetKey, plan);
}

Status GetAClone(Editor& editor, const CharacterKey& target, const CloneGroups& groups, Prompts& prompts,
                 MessageSink& messages) {
  const std::optional<fs::path> chosen =
      prompts.ChooseOpenFile(editor.Config().ClonePath(), kGetCloneFilter, kGetCloneShownFilter);
  if (!chosen) return Status::Cancelled("no file was chosen");
  // Remembered before the import runs, so the next chooser opens in the same folder even if this
  // file is refused.
  editor.Config().SetClonePath(FolderSetting(*chosen)).IgnoreError();  // a setting that cannot be saved costs nothing
  std::error_code ec;
  // Catches a name that was typed into the chooser or a file removed since.
  if (!fs::exists(*chosen, ec)) return Status::NotFound("the file " + chosen->string() + " does not exist");
  return ImportClone(editor, target, *chosen, groups, messages);
}

Status ImportClone(Editor& editor, const CharacterKey& targetKey, const fs::path& file, const CloneGroups& checked,
                   MessageSink& messages) {
  // Takes two kinds of file: a package, which can give only a body and returns early, and a clone
  // file, whose sections are matched to the checked groups. Either way the plan is stored only
  // after the whole file has been judged, so the messages can promise that nothing was changed.
  const Workspace& ws = editor.Model();
  const Character* target = editor.FindCharacter(targetKey);
  if (!target) return NoSuchCharacter(targetKey);
  if (Status s = CheckTarget(*target); !s.ok()) return s;
  const CloneGroups groups = VisibleGroups(checked, editor.InstalledPacks());
  ClonePlan plan{*target, std::nullopt, std::nullopt};

  // The extension decides the kind of file, in any letter case: "A.PACKAGE" counts too.
  if (Lower(file.extension().string()) == ".package") {
    if (!groups.Body)
      return Status::Refused("A package holds only a body; check Body (Face, Skins, etc.) to take it.");
    // Calls CheckBody directly instead of CheckBodySource, because a package lacking body types
    // gets the message about packages rather than a report of damage.
    const BodyCheck check = CheckBody(file);
    if (!check.read.ok()) return check.read;
    if (!check.missing.empty()) return Status::Refused(kNotABodyPackageMessage);
    if (Status s = CheckCloneChain(ws, *target, file); !s.ok()) return s;
    plan.body = file;
    if (Status s = ApplyPlan(editor, targetKey, plan); !s.ok()) return s;
    // Shown only after the plan has been stored, so a failed store does not announce an imported
    // body.
    messages.Show(kBodyImportedMessage);
    return Status::Ok();
  }

  // The size is checked before the file is read: nothing larger than a clone file can be is taken
  // into memory.
  std::error_code sizeError;
  // A size that cannot be determined does not stop the import; the read that follows then reports
  // the failure.
  const std::uintmax_t size = fs::file_size(file, sizeError);
  if (!sizeError && size > kLargestCloneFile)
    return Status::Damaged("The clone file " + file.string() + " is damaged (it is " + std::to_string(size) +
                           " bytes long, larger than any clone file); nothing was changed.");
  const std::optional<Bytes> bytes = ReadWholeFile(file);
  if (!bytes) return Status::Io("The clone file " + file.string() + " cannot be read; nothing was changed.");
  const Result<CloneFile> read = ReadCloneFile(*bytes);
  if (!read.ok())
    return Status::Damaged("The clone file " + file.string() + " is damaged (" + read.status().message() +
                           "); nothing was changed.");
  // Body problems stop the import before any section is looked at. With Body unchecked, a file
  // without a whole body can still give its attributes.
  if (groups.Body) {
    if (!read->HasWholeBody())
      return Status::Refused("The clone file " + file.string() + " does not hold a whole body (it lacks " +
                             read->MissingBodyTypes() + "). The character keeps its own body; nothing was changed.");
    // Reads the file a second time, as a package, because the plan keeps only its path and the
    // body is taken from it in that form later. The file must therefore still be there at the next
    // Save.
    if (Status s = CheckBodySource(file); !s.ok()) return s;
    if (Status s = CheckCloneChain(ws, *target, file); !s.ok()) return s;
    plan.body = file;
  }

  Character& after = plan.after;
  const DNA* dna = ws.DnaOf(*target);
  // Sections apply in the order the file holds them. Character and University both write PropAge,
  // so the later of the two decides it.
  for (const CloneSection& section : read->Sections) {
    const CloneSectionGroup* group = SectionGroupOf(section.Number);
    if (!group || !(groups.*(group->Group))) continue;
    // A numeric section is copied field by field, but for the one the import leaves alone.
    const CharacterDescription& v = section.Values;
    // Text and gene sections have no layout and skip the copy; the switch below handles them. The
    // numeric copy must come first, because some cases read the values it has just put into
    // `after`.
    if (FindCloneSectionLayout(section.Number)) CopySection(after.Record, v, section.Number, group->KeptField);
    switch (section.Number) {
      case kClonePersonality:
        // The copy above left Zodiac alone. A source value of 0 means no sign, and the target then
        // keeps its own.
        if (v.Zodiac >= 1) after.Record.Zodiac = v.Zodiac;
        break;
      case kCloneCharacter:
        // The properties must agree with the record just copied: gender 0 and life stage 19 give
        // PropGender 2 and PropAge 8.
        after.PropGender = GenderProperty(after.Record.Gender, after.PropGender);
        after.PropAge = AgeOfLifeStage(after.Record.LifeStage, after.PropAge);
        break;
      case kCloneFirstName: after.FirstName = section.Text; break;
      case kCloneLastName: after.LastName = section.Text; break;
      case kCloneBiography: after.Description = section.Text; break;
      case kCloneUniversity:
        // Tests the flag just copied from the file, not the one the target had before.
        if (after.Record.AtUniversity == 1) after.PropAge = kUniversityAge;
        break;
      case kCloneGenes:
        // Nothing to take, or no gene set to put it in: the section is passed over without a
        // message.
        if (!section.Genes || !dna) break;
        // A bad colour text rejects the whole import, not just the genes. Returning here is
        // harmless to the target because `after` is still only a plan.
        if (const auto fault = ColorTextFault(*section.Genes))
          return Status::Damaged("The clone file " + file.string() + " cannot be used: " + *fault +
                                 "; nothing was changed.");
        // Only the genes are dropped in this case; the person is told, and the other sections
        // still apply.
        if (!dna->ReadWhole) {
          messages.Show("The genes were not imported: the gene set of " + target->FileName +
                        " could not be read whole.");
          break;
        }
        plan.genes = section.Genes->Genes;
        after.PropSkinColor = section.Genes->SkinColor;
        after.PropEyeColor = section.Genes->EyeColor;
        break;
      default: break;
    }
  }
  return ApplyPlan(editor, targetKey, plan);
}

Result<Bytes> BuildCloneImage(const Workspace& workspace, const Character& character, const Packs& packs) {
  // Joins two sources: the attributes come from the character as the editor holds it, the body
  // from the package on disk.
  const fs::path package = workspace.CharactersFolder / character.FileName;
  const std::optional<Bytes> file = ReadWholeFile(package);
  if (!file) return Status::Io("the package " + package.string() + " cannot be read");
  NullMessageSink quiet;
  // A flattened copy in memory: the game's file is never rewritten for a clone.
  Result<FlatPackage> flat = FlattenImage(*file, quiet);
  if (!flat.ok()) return flat.status().WithContext("the package " + package.string());

  CloneFileContents contents;
  contents.Description = character.Record;
  contents.FirstName = character.FirstName;
  contents.LastName = character.LastName;
  contents.Biography = character.Description;
  contents.GameLanguage = workspace.GameLanguage;
  // A character without a gene set gives a file without genes, which the import accepts.
  if (const DNA* dna = workspace.DnaOf(character))
    contents.Genes = CloneGenes{dna->Genes, character.PropSkinColor, character.PropHairColor, character.PropEyeColor};
  contents.WithAspiration = !packs.FreeTime;
  contents.EntrySize = flat->entrySize;
  // Only body resources go into the file. Each entry is stored beside its own copy of the data, so
  // the contents do not depend on `flat` afterwards.
  for (const IndexEntry& e : flat->entries) {
    if (!IsBodyResourceType(e.TypeId)) continue;
    // Offsets refer to the flattened image, not to the file as read, so the bytes must be cut from
    // flat->image.
    const auto begin = flat->image.begin() + e.Offset;
    contents.Body.push_back({e, Bytes(begin, begin + e.Size)});
  }
  return WriteCloneFile(contents);
}

std::string CloneFileName(std::string_view firstName, std::string_view lastName) {
  // Works byte by byte and drops control characters and those Windows forbids in file names; bytes
  // from 0x80 up pass, which keeps UTF-8 letters intact. "Ann" and "O/Neil" give "AnnONeil.clone".
  std::string name;
  for (unsigned char ch : DisplayText(firstName) + DisplayText(lastName)) {
    if (ch < 0x20 || ch == 0x7F) continue;
    if (std::string_view("/\\:*?\"<>|").find(static_cast<char>(ch)) != std::string_view::npos) continue;
    name += static_cast<char>(ch);
  }
  // Windows drops trailing dots and blanks; a name made only of them would vanish.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  while (!name.empty() && name.front() == '.') name.erase(name.begin());
  // Must follow the trimming, which can empty a name such as "..." that was not empty before.
  if (name.empty()) name = kDefaultCloneName;
  static const char* const kReserved[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4",
                                          "com5", "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3",
                                          "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
  // Windows reserves these device names in any letter case and even with an extension, so "Con"
  // becomes "Con_.clone".
  for (const char* reserved : kReserved)
    if (Lower(name) == reserved) name += "_";
  return name + kCloneExtension;
}

fs::path DefaultCloneFolder(const GameEnvironment& environment) {
  return environment.ProgramDocumentsFolder / "Orrindale" / "Clones";
}

std::string ReplaceCloneQuestion(const fs::path& target) {
  return "\"" + target.filename().string() + "\" already exists, Do you wish to replace this file?";
}

Status CreateAClone(Editor& editor, const CharacterKey& key, Prompts& prompts) {
  const Character* character = editor.FindCharacter(key);
  if (!character) return NoSuchCharacter(key);
  if (!character->HasBody) return Status::Refused(kMemoriesOnlyMessage);
  // The image is built before the chooser opens, so a package that cannot be read is reported
  // before the person picks a name.
  const Result<Bytes> built = BuildCloneImage(editor.Model(), *character, editor.InstalledPacks());
  if (!built.ok()) return built.status();

  fs::path start = editor.Config().ClonePath();
  // Used until a folder has been remembered; the folder is created so that the chooser can open in
  // it.
  if (start.empty()) {
    start = DefaultCloneFolder(editor.Environment());
    std::error_code ec;
    fs::create_directories(start, ec);  // a folder that cannot be made leaves the chooser to start elsewhere
  }
  const std::optional<fs::path> chosen =
      prompts.ChooseSaveFile(start, CloneFileName(character->FirstName, character->LastName), kCreateCloneFilter);
  if (!chosen) return Status::Cancelled("no clone file was chosen");
  editor.Config().SetClonePath(FolderSetting(*chosen)).IgnoreError();  // a setting that cannot be saved costs nothing
  fs::path target = *chosen;
  // Whatever extension was chosen is replaced: "Ann.txt" becomes "Ann.clone".
  target.replace_extension(kCloneExtension);
  std::error_code ec;
  // Asked here about the final name, since changing the extension may have led to an existing file
  // the chooser did not know about.
  if (fs::exists(target, ec) && !prompts.AskOkCancel(ReplaceCloneQuestion(target)))
    return Status::Cancelled("the existing file " + target.string() + " was kept");
  return WriteFileAtomic(target, *built);
}

}  // namespace vandrel
