// Editing a neighborhood from the command line: show it, change character fields, household values
// and the neighborhood's texts. Every change goes through the same loader and saver as the GUI.
#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>

#include "Cli.h"
#include "Discovery.h"
#include "Json.h"
#include "environment/Catalogue.h"
#include "environment/GameInstall.h"
#include "environment/Settings.h"
#include "formats/Texts.h"
#include "platform/ImageLibrary.h"
#include "platform/FileIo.h"
#include "platform/Processes.h"
#include "workspace/CharacterList.h"
#include "workspace/Editor.h"
#include "workspace/NeighborhoodCheck.h"

namespace vandrel::cli {
namespace {

// Folds case so that folder names can be compared. The lambda takes unsigned char because tolower
// is undefined for negative values, which a plain char can hold for bytes outside ASCII.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The workspace of one command: the game found, the catalogue scanned, one neighborhood loaded,
// all through the editing API the window uses.
struct OpenedWorkspace {
  // Declared before the editor, which is constructed with it. Members are destroyed in reverse
  // order, so the image library outlives the editor.
  BuiltInImageLibrary images;
  // Null until OpenNeighborhood creates it. ws() dereferences it without a test, so it may be
  // called only after that.
  std::unique_ptr<Editor> editor;
  const Workspace& ws() const { return editor->Model(); }
};

// Finds the game, scans the catalogue and loads the neighborhood named `folder`. On failure prints
// the reason and returns the exit code in `exitCode`.
bool OpenNeighborhood(Context& ctx, const std::string& folder, OpenedWorkspace& opened, int& exitCode) {
  // The steps depend on each other: create the editor, discover the game, make sure the folder is
  // known and readable, accept the name, then load. Every failure handled below sets exitCode
  // through Fail and returns false; on success exitCode keeps the value the caller gave it.
  opened.editor = std::make_unique<Editor>(Settings::ForCurrentUser(), opened.images);
  Editor& editor = *opened.editor;
  const OpenResult result = editor.Open(DiscoveryOptionsOf(ctx), ctx.messages);
  const GameEnvironment& env = editor.Environment();
  // Tested before the Unreadable result because that message quotes this path, which must not be
  // empty there.
  if (env.NeighborhoodsFolder.empty()) {
    exitCode = Fail(ctx, "the game's user-data folder was not found; give it with --user-data DIR");
    return false;
  }
  if (result == OpenResult::Unreadable) {
    exitCode = Fail(ctx, "the neighborhoods folder " + env.NeighborhoodsFolder.string() + " cannot be read");
    return false;
  }
  // A refused folder is first looked up among the skipped neighborhoods, which carry a specific
  // reason. Only a folder that is not listed there gets the general "no neighborhood" message.
  if (!editor.PrepareLoad(folder)) {
    for (const SkippedNeighborhood& skipped : editor.SkippedNeighborhoods()) {
      // Compared without regard to case, so typing n001 still finds the reason recorded for N001.
      if (Lower(skipped.FolderName) != Lower(folder)) continue;
      exitCode = Fail(ctx, skipped.FolderName + ": " + skipped.Reason);
      return false;
    }
    exitCode = Fail(ctx, "no neighborhood '" + folder + "' in " + env.NeighborhoodsFolder.string());
    return false;
  }
  LoadOutcome outcome = editor.OpenNeighborhood(folder, ctx.messages);
  // Each failure breaks to the shared return false. Without a default label a compiler can warn
  // when LoadResult gains a value; such a value would return false with exitCode untouched, which
  // is why the callers preset it to failure.
  switch (outcome.result) {
    case LoadResult::Loaded: return true;
    case LoadResult::NoPackage: exitCode = Fail(ctx, "the neighborhood package of " + folder + " does not exist"); break;
    case LoadResult::IndexError: exitCode = Fail(ctx, "the neighborhood package of " + folder + " has an unusable index"); break;
    case LoadResult::Unreadable: exitCode = Fail(ctx, outcome.status.message()); break;
  }
  return false;
}

// Before a command writes: a warning when the game is running, which may write over the save.
void WarnWhenGameRuns(Context& ctx) {
  // The warning goes to ctx.err and does not stop anything: the caller carries on with its write.
  // Keeping it out of ctx.out leaves that stream to the command's results.
  const std::vector<std::string> running = RunningGamePrograms();
  if (!running.empty()) ctx.err << "vandrel-cli: warning: " << GameRunningMessage(running) << '\n';
}

// The files another program changed since the command loaded them: nothing was written.
int ChangedOnDisk(Context& ctx, const OpenedWorkspace& opened, const std::vector<std::filesystem::path>& files) {
  // With no neighborhood open the message is built with an empty folder name instead of
  // dereferencing null.
  const Neighborhood* open = opened.editor->Current();
  std::string text = ChangedOnDiskMessage(open ? open->FolderName : std::string(), files);
  // All the files join one text, so a single Fail call reports the whole conflict and supplies the
  // exit code.
  for (const std::filesystem::path& f : files) text += "\n  changed: " + f.string();
  return Fail(ctx, text);
}

// Saves and reports each file written; the exit code.
int SaveAndReport(Context& ctx, OpenedWorkspace& opened) {
  // The warning comes first, so the user sees it before any file is touched.
  WarnWhenGameRuns(ctx);
  SaveOutcome outcome = opened.editor->Save(ctx.messages);
  // A conflict with another program's change is answered on its own, ahead of the "wrote" lines
  // and the general failure message, because its report names the files involved.
  if (!outcome.ChangedOnDisk.empty()) return ChangedOnDisk(ctx, opened, outcome.ChangedOnDisk);
  // Packages that were written are listed even when another one failed. After an incomplete save
  // this tells the user which files on disk are new; the failure itself is reported afterwards.
  for (const PackageSave& p : outcome.packages)
    if (p.status.ok()) ctx.out << "wrote " << p.path.string() << '\n';
  if (!outcome.ok()) return Fail(ctx, "the save was not complete; see the messages above");
  return kExitOk;
}

// The two names joined by one blank. FindCharacter compares its argument with exactly this text,
// so a change of format here also changes what `set` and `delete` accept.
std::string FullName(const Character& c) { return DisplayText(c.FirstName) + " " + DisplayText(c.LastName); }

// The character a relationship or family tie id names, by name; the id and "no character" when none.
std::string NameOfId(const Workspace& ws, std::uint16_t id) {
  // A character whose description was not found counts as nobody here too: id 12 without one comes
  // out as "[12: no character]".
  if (const Character* c = ws.CharacterWithInstance(id); c && c->DescriptionFound) return FullName(*c);
  return "[" + std::to_string(id) + ": no character]";
}


// Resolves the CHARACTER argument in two passes over the listed characters: first the package file
// name, whole or as its stem, then the full name. Both comparisons are exact, including case. The
// result points into the workspace; exitCode is set only when null is returned.
const Character* FindCharacter(Context& ctx, const Workspace& ws, const std::string& name, int& exitCode) {
  std::vector<const Character*> matches;
  const std::vector<const Character*> listed = ListedCharacters(ws);
  // This pass finishes before any full name is looked at, so a file name wins over a character
  // whose displayed name happens to be the same text.
  for (const Character* c : listed)
    if (c->FileName == name || FileNameStem(c->FileName) == name) return c;
  // Every match is collected instead of stopping at the first. Two characters with the same name
  // are then refused with a count, so `set` and `delete` do not silently pick one of them.
  for (const Character* c : listed)
    if (FullName(*c) == name) matches.push_back(c);
  if (matches.size() == 1) return matches.front();
  if (matches.empty())
    exitCode = Fail(ctx, "no character '" + name + "' in this neighborhood");
  else
    exitCode = Fail(ctx, "'" + name + "' names " + std::to_string(matches.size()) +
                             " characters; give the package file name instead");
  return nullptr;
}

// Resolves the HOUSEHOLD argument by its listed name first, then by its number in decimal or 0x
// form. Exactly one household must match; none or several print a message, set exitCode and return
// null.
const Household* FindHousehold(Context& ctx, const Workspace& ws, const std::string& name, int& exitCode) {
  std::vector<const Household*> matches;
  for (const Household& h : ws.Households)
    if (HouseholdListText(h) == name) matches.push_back(&h);
  // Numbers are tried only when no name matched, so a household called "12" is found by its name
  // even if another one has the number 12.
  if (matches.empty()) {
    // Negative numbers are kept out because the cast below would turn -1 into a huge unsigned
    // value.
    if (auto number = ParseInteger(name); number && *number >= 0) {
      // Compared in 64 bits: 4294967297 stays that value and matches nothing, where a cast to 32
      // bits would wrap it to 1 and find household 1.
      for (const Household& h : ws.Households)
        if (h.InstanceId == static_cast<std::uint64_t>(*number)) matches.push_back(&h);
    } else if (auto hex = ParseHex32(name); hex && name.rfind("0x", 0) == 0) {
      // Reached only when the text is no non-negative integer and begins with 0x. Hex digits
      // without the prefix are not taken as a number and end in the "no household" message.
      for (const Household& h : ws.Households)
        if (h.InstanceId == *hex) matches.push_back(&h);
    }
  }
  if (matches.size() == 1) return matches.front();
  if (matches.empty())
    exitCode = Fail(ctx, "no household '" + name + "' in this neighborhood");
  else
    exitCode = Fail(ctx, "'" + name + "' names " + std::to_string(matches.size()) +
                             " households; give the household number instead");
  return nullptr;
}

// Splits NAME=VALUE; false when there is no '='.
bool SplitAssignment(const std::string& text, std::string& name, std::string& value) {
  // Only the first '=' separates, so later ones belong to the value: "name=a=b" gives "name" and
  // "a=b". An empty name, as in "=x", is refused as well, while "name=" passes with an empty
  // value.
  auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  name = text.substr(0, eq);
  value = text.substr(eq + 1);
  return true;
}

// ---- show --------------------------------------------------------------------------------

std::string Hex8(std::uint32_t value) { return TypeText(value); }

// Writes one complete object, so the caller must be at a place where a value may stand, such as
// inside the Characters array. The top-level keys are the same for every character, whatever could
// be read of it.
void WriteCharacterJson(JsonWriter& json, const Workspace& ws, const Character& c) {
  json.BeginObject();
  json.Field("FileName", c.FileName);
  json.Field("FirstName", DisplayText(c.FirstName));
  json.Field("LastName", DisplayText(c.LastName));
  json.Field("Description", DisplayText(c.Description));
  json.Field("InstanceId", Hex8(c.InstanceId));
  json.Field("CharacterId", IdText(c.CharacterId));
  json.Field("VersionText", c.VersionText);
  json.Field("PropAge", static_cast<int>(c.PropAge));
  json.Field("PropGender", static_cast<int>(c.PropGender));
  json.Field("PropSkinColor", c.PropSkinColor);
  json.Field("PropHairColor", c.PropHairColor);
  json.Field("PropEyeColor", c.PropEyeColor);
  json.Field("HasBody", c.HasBody);
  json.Field("HasPicture", c.Picture != nullptr);
  json.Field("ThumbnailStale", c.ThumbnailStale);
  json.Field("ClonePending", c.ClonePending);
  json.Field("Modified", c.Modified);
  json.Field("DescriptionFound", c.DescriptionFound);
  // A character without a household gets an explicit null rather than a missing key.
  if (const Household* h = ws.HouseholdOf(c))
    json.Field("Household", HouseholdListText(*h));
  else
    json.Key("Household").Null();
  // Opened before the version is tested, so a character whose description was not found, or has a
  // version the program does not know, gets an empty object here.
  json.Key("Fields").BeginObject();
  if (const DescriptionVersion* version = FindDescriptionVersion(c.Record.Version); version && c.DescriptionFound) {
    for (const DescriptionField& field : DescriptionFields()) {
      // Fields that the record's own version lacks are left out, which lets a reader tell "not in
      // this version" from a stored zero.
      if (!FieldPresent(field, *version)) continue;
      // Ids are written as text and the other kinds as JSON numbers.
      if (field.Kind == FieldKind::Id)
        json.Field(field.Name, GetFieldText(c.Record, field));
      else
        json.Field(field.Name, GetFieldNumber(c.Record, field));
    }
  }
  json.EndObject();
  json.EndObject();
}

// Writes the whole neighborhood as one document to ctx.out, section by section. Every Begin call
// must be matched by its End call before Finish; a return in between would leave the document cut
// off.
void ShowJson(Context& ctx, const Workspace& ws) {
  JsonWriter json(ctx.out);
  // Dereferenced without a test, so a neighborhood must be loaded. RunShow gets here only after
  // OpenNeighborhood succeeded.
  const Neighborhood& n = *ws.Current();
  json.BeginObject();
  json.Key("Neighborhood").BeginObject();
  json.Field("FolderName", n.FolderName);
  json.Field("Name", DisplayText(n.Name));
  json.Field("Description", DisplayText(n.Description));
  json.Field("VersionText", n.VersionText);
  json.Field("PackagePath", n.PackagePath.string());
  json.EndObject();
  json.Key("Characters").BeginArray();
  for (const Character* c : ListedCharacters(ws)) WriteCharacterJson(json, ws, *c);
  json.EndArray();
  json.Key("Households").BeginArray();
  for (const Household& h : ws.Households) {
    json.BeginObject();
    json.Field("InstanceId", Hex8(h.InstanceId));
    json.Field("Name", HouseholdListText(h));
    json.Field("Description", DisplayText(h.Description));
    // LotInstance and FamilyFriends are widened as unsigned values, Cash as a signed one because a
    // household's cash may be negative.
    json.Field("LotInstance", static_cast<unsigned long long>(h.Record.LotInstance));
    json.Field("Cash", static_cast<long long>(h.Record.Cash));
    json.Field("FamilyFriends", static_cast<unsigned long long>(h.Record.FamilyFriends));
    json.Key("Members").BeginArray();
    for (const Id4& member : h.Record.Members) {
      json.BeginObject();
      json.Field("CharacterId", IdText(member));
      // A member id that matches no character still appears with its CharacterId and a null name,
      // so a dangling entry stays visible.
      if (const Character* c = ws.CharacterWithId(member))
        json.Field("Character", FullName(*c));
      else
        json.Key("Character").Null();
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("Relationships").BeginArray();
  for (const Relationship& r : ws.Relations) {
    json.BeginObject();
    // The numeric ids stand beside the names because a name may be shared by two characters, or be
    // only the "no character" text.
    json.Field("OwnerId", static_cast<unsigned>(r.OwnerId));
    json.Field("TargetId", static_cast<unsigned>(r.TargetId));
    json.Field("Owner", NameOfId(ws, r.OwnerId));
    json.Field("Target", NameOfId(ws, r.TargetId));
    json.Field("ShortTerm", static_cast<long long>(r.ShortTerm));
    json.Field("LongTerm", static_cast<long long>(r.LongTerm));
    json.Field("RelBitOne", static_cast<unsigned>(r.RelBitOne));
    json.Field("RelBitTwo", static_cast<unsigned>(r.RelBitTwo));
    // Captions of the flags that are set, found by walking kRelationFlags. Bits without an entry
    // in that table show only in RelBitOne and RelBitTwo above.
    json.Key("Flags").BeginArray();
    for (const RelationFlagInfo& info : kRelationFlags)
      if (HasFlag(r, info.flag)) json.String(info.caption);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("FamilyTies").BeginArray();
  for (const FamilyTie& t : ws.FamilyTies) {
    json.BeginObject();
    json.Field("OwnerId", static_cast<unsigned>(t.OwnerId));
    json.Field("TieKind", static_cast<unsigned long long>(t.TieKind));
    json.Field("Kind", TieKindName(t.TieKind));
    json.Field("OtherId", static_cast<unsigned>(t.OtherId));
    json.Field("Owner", NameOfId(ws, t.OwnerId));
    json.Field("Other", NameOfId(ws, t.OtherId));
    json.EndObject();
  }
  json.EndArray();
  json.Key("Genes").BeginArray();
  for (const DNA& d : ws.Dna) {
    json.BeginObject();
    json.Field("InstanceId", Hex8(d.InstanceId));
    // g.Value is a pointer to a member of the gene structure, and `.*` reads that gene from this
    // set. A gene added to GeneFields therefore appears in both reports without a change here.
    for (const GeneField& g : GeneFields()) json.Field(g.Name, d.Genes.*(g.Value));
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  json.Finish();
}

// Prints the same sections as ShowJson in the same order, laid out for reading. The two are
// written separately, so a new property has to be added to both. Like ShowJson it needs a loaded
// neighborhood.
void ShowText(Context& ctx, const Workspace& ws) {
  std::ostream& os = ctx.out;
  const Neighborhood& n = *ws.Current();
  os << NeighborhoodItemText(n) << '\n';
  if (!n.VersionText.empty()) os << "Version : " << n.VersionText << '\n';
  if (!n.Description.empty()) os << DisplayText(n.Description) << '\n';
  os << '\n' << "Characters (" << ws.Characters.size() << "):\n";
  for (const Character* listed : ListedCharacters(ws)) {
    const Character& c = *listed;
    os << "  " << c.ListText << '\n';
    os << "    InstanceId " << Hex8(c.InstanceId) << "  CharacterId " << IdText(c.CharacterId);
    if (!c.VersionText.empty()) os << "  Version: " << c.VersionText;
    os << '\n';
    const Household* h = ws.HouseholdOf(c);
    os << "    Household: " << (h ? HouseholdListText(*h) : std::string("(none)")) << '\n';
    os << "    PropAge " << c.PropAge << "  PropGender " << c.PropGender << "  PropSkinColor " << c.PropSkinColor
       << "  PropHairColor " << c.PropHairColor << "  PropEyeColor " << c.PropEyeColor << '\n';
    os << "    HasBody " << c.HasBody << "  ThumbnailStale " << c.ThumbnailStale << "  ClonePending "
       << c.ClonePending << "  Modified " << c.Modified << '\n';
    if (!c.Description.empty()) os << "    Description: " << DisplayText(c.Description) << '\n';
    const DescriptionVersion* version = FindDescriptionVersion(c.Record.Version);
    // Without a description, or with a version that has no field table, there is nothing to decode
    // the fields by. The character's header lines are already printed, so the loop notes this and
    // moves on to the next one.
    if (!c.DescriptionFound || !version) {
      os << "    (no character description found)\n";
      continue;
    }
    std::ostringstream line;
    std::size_t width = 0;
    os << "    ";
    for (const DescriptionField& field : DescriptionFields()) {
      if (!FieldPresent(field, *version)) continue;
      std::string item = std::string(field.Name) + "=" + GetFieldText(c.Record, field);
      // Starts a new line when the item would pass 96 columns, not counting the indent. With width
      // 89 a 7-character item such as "Nice=10" still fits (96); with width 90 it wraps (97). The
      // test for width > 0 keeps an item longer than 96 from leaving an empty line before it.
      if (width > 0 && width + item.size() > 96) {
        os << "\n    ";
        width = 0;
      }
      os << item << ' ';
      // The extra 1 is the blank printed after the item.
      width += item.size() + 1;
    }
    os << '\n';
  }
  os << '\n' << "Households (" << ws.Households.size() << "):\n";
  for (const Household& h : ws.Households) {
    // The number is printed in decimal, a form FindHousehold accepts, so it can be copied into the
    // `household` command when two households share a name.
    os << "  " << HouseholdListText(h) << "  (number " << h.InstanceId << ", lot " << h.Record.LotInstance << ", cash "
       << h.Record.Cash << ", " << h.Record.FamilyFriends << " Family Friends)\n";
    if (!h.Description.empty()) os << "    " << DisplayText(h.Description) << '\n';
    for (const Id4& member : h.Record.Members) {
      const Character* c = ws.CharacterWithId(member);
      os << "    member " << IdText(member) << (c ? "  " + FullName(*c) : std::string()) << '\n';
    }
  }
  os << '\n' << "Relationships (" << ws.Relations.size() << "):\n";
  for (const Relationship& r : ws.Relations) {
    os << "  " << NameOfId(ws, r.OwnerId) << " \u2192 " << NameOfId(ws, r.TargetId) << ": short " << r.ShortTerm
       << ", long " << r.LongTerm;
    for (const RelationFlagInfo& info : kRelationFlags)
      if (HasFlag(r, info.flag)) os << ", " << info.caption;
    // The raw ids close the line because NameOfId may give the same text for two different
    // characters.
    os << "  (" << r.OwnerId << " \u2192 " << r.TargetId << ")\n";
  }
  os << '\n' << "Family ties (" << ws.FamilyTies.size() << "):\n";
  for (const FamilyTie& t : ws.FamilyTies) {
    const char* kind = TieKindName(t.TieKind);
    // TieKindName gives an empty string for a kind it has no name for, and the line then shows
    // "kind N". The temporary string behind c_str() lives until the end of this full expression,
    // so it must be printed in the same statement and not kept in a variable.
    os << "  " << NameOfId(ws, t.OwnerId) << ": " << (*kind ? kind : ("kind " + std::to_string(t.TieKind)).c_str())
       << " " << NameOfId(ws, t.OtherId) << "  (" << t.OwnerId << ": " << t.OtherId << ")\n";
  }
  os << '\n' << "Gene sets (" << ws.Dna.size() << "):\n";
  for (const DNA& d : ws.Dna) {
    os << "  " << Hex8(d.InstanceId) << ':';
    for (const GeneField& g : GeneFields()) os << ' ' << g.Name << '=' << d.Genes.*(g.Value);
    os << '\n';
  }
}

constexpr const char* kShowUsage =
    "usage: vandrel-cli show NGBD [--json]\n"
    "\n"
    "Loads the neighborhood NGBD (its folder name, e.g. N001) and prints every character with every\n"
    "description field, names, properties and flags, the households with members and cash, the\n"
    "relationships, the family ties and the gene sets. --json prints one JSON document.\n";

// Help and argument errors are settled before the workspace is opened, so a mistyped command does
// not pay for a catalogue scan.
int RunShow(Context& ctx) {
  if (WantsHelp(ctx, kShowUsage)) return kExitOk;
  // Taken out of the arguments before they are counted; otherwise "show N001 --json" would have
  // two and be refused.
  bool json = TakeFlag(ctx.args, "--json");
  if (ctx.args.size() != 1) return UsageError(ctx, "show needs one neighborhood", kShowUsage);
  OpenedWorkspace opened;
  // Preset to failure, so a path that returns false without choosing a code cannot end as success.
  int code = kExitFailure;
  if (!OpenNeighborhood(ctx, ctx.args[0], opened, code)) return code;
  if (json)
    ShowJson(ctx, opened.ws());
  else
    ShowText(ctx, opened.ws());
  return kExitOk;
}

// ---- set ---------------------------------------------------------------------------------

constexpr const char* kSetUsage =
    "usage: vandrel-cli set NGBD CHARACTER FIELD=VALUE...\n"
    "\n"
    "Changes fields of one character of the neighborhood NGBD and saves. CHARACTER is the package\n"
    "file name (with or without .package) or \"First Last\". FIELD is a character description field\n"
    "(Nice, SkillBody, LifeStage, CareerId, InterestPolitics, ...; see `show`), or FirstName, LastName\n"
    "or Description. Numbers must lie in the field's range; ids are 8 hex digits in stored byte order.\n"
    "Nothing is written when any assignment is refused.\n";

// Parses every assignment, opens the neighborhood, finds the character, hands over all changes at
// once and saves. Each step returns on failure, so Save is called only after the editor has
// accepted the list.
int RunSet(Context& ctx) {
  if (WantsHelp(ctx, kSetUsage)) return kExitOk;
  if (ctx.args.size() < 3) return UsageError(ctx, "set needs a neighborhood, a character and FIELD=VALUE", kSetUsage);
  std::vector<std::pair<std::string, std::string>> assignments;
  // Arguments 0 and 1 are the neighborhood and the character; the assignments start at 2. One
  // malformed entry ends the command before the game is even looked for.
  for (std::size_t i = 2; i < ctx.args.size(); ++i) {
    std::string name, value;
    if (!SplitAssignment(ctx.args[i], name, value))
      return UsageError(ctx, "'" + ctx.args[i] + "' is not FIELD=VALUE", kSetUsage);
    // A vector keeps the order typed and any repeated field, and leaves it to SetFromText to deal
    // with both.
    assignments.emplace_back(name, value);
  }
  OpenedWorkspace opened;
  int code = kExitFailure;
  if (!OpenNeighborhood(ctx, ctx.args[0], opened, code)) return code;
  const Character* character = FindCharacter(ctx, opened.ws(), ctx.args[1], code);
  if (!character) return code;
  // Names and the biography are stored as given, without surrounding blanks.
  for (auto& [name, value] : assignments)
    if (name == "FirstName" || name == "LastName" || name == "Description") value = TrimBlanks(value);
  // The character pointer is const and serves only to form the key; the change itself goes through
  // the editor. All assignments travel in one call, so there is one answer for the whole list, and
  // a refusal returns ahead of the save.
  if (Status s = opened.editor->SetFromText(Editor::KeyOf(*character), assignments); !s.ok())
    return Fail(ctx, s.message());
  return SaveAndReport(ctx, opened);
}

// ---- household ---------------------------------------------------------------------------

constexpr const char* kHouseholdUsage =
    "usage: vandrel-cli household NGBD HOUSEHOLD [cash=N] [name=TEXT] [description=TEXT]\n"
    "\n"
    "Changes a household of the neighborhood NGBD and saves. HOUSEHOLD is its name as `show` lists\n"
    "it, or its number. cash is a whole number from -2147483648 to 2147483647.\n";

// Reads the changes into optionals, opens the neighborhood, applies the ones that were given and
// saves if something changed. The household argument is resolved only after loading, since its
// names come from the workspace.
int RunHousehold(Context& ctx) {
  if (WantsHelp(ctx, kHouseholdUsage)) return kExitOk;
  if (ctx.args.size() < 3) return UsageError(ctx, "household needs a neighborhood, a household and a change", kHouseholdUsage);
  OpenedWorkspace opened;
  int code = kExitFailure;
  // An empty optional means "not given", which differs from an empty text: "name=" holds an empty
  // string and is applied. When a key is repeated, the last value wins.
  std::optional<std::int32_t> cash;
  std::optional<std::string> name, description;
  for (std::size_t i = 2; i < ctx.args.size(); ++i) {
    std::string key, value;
    if (!SplitAssignment(ctx.args[i], key, value))
      return UsageError(ctx, "'" + ctx.args[i] + "' is not NAME=VALUE", kHouseholdUsage);
    if (key == "cash") {
      // The range is tested on the wide value before the cast to 32 bits. 2147483647 is accepted;
      // 2147483648 is refused instead of wrapping to a negative amount.
      auto n = ParseInteger(value);
      if (!n || *n < INT32_MIN || *n > INT32_MAX) return Fail(ctx, "'" + value + "' is not a valid value for cash");
      cash = static_cast<std::int32_t>(*n);
    } else if (key == "name") {
      name = TrimBlanks(value);
    } else if (key == "description") {
      description = TrimBlanks(value);
    } else {
      // An unknown key is refused while parsing, before anything is loaded or changed.
      return Fail(ctx, "unknown household field '" + key + "' (cash, name, description)");
    }
  }
  if (!OpenNeighborhood(ctx, ctx.args[0], opened, code)) return code;
  const Household* household = FindHousehold(ctx, opened.ws(), ctx.args[1], code);
  if (!household) return code;
  Editor& editor = *opened.editor;
  // The number is copied out first, so the edits below do not depend on the household pointer
  // staying valid while the model changes.
  const std::uint32_t instance = household->InstanceId;
  // Names live in the household's string table; Save never adds one.
  if (name || description) {
    // Asked before the first setter runs, so a household whose texts cannot be edited is refused
    // with the reason before even its cash is altered in memory.
    if (Editability e = editor.CanEditHouseholdTexts(instance); !e) return Fail(ctx, e.Reason + "; nothing was written");
  }
  // Any refusal ends the command before the save, so nothing is written.
  if (cash)
    if (Status s = editor.SetHouseholdCash(instance, *cash); !s.ok()) return Fail(ctx, s.message());
  if (name)
    if (Status s = editor.SetHouseholdName(instance, *name); !s.ok()) return Fail(ctx, s.message());
  if (description)
    if (Status s = editor.SetHouseholdDescription(instance, *description); !s.ok()) return Fail(ctx, s.message());
  // When the setters leave nothing unsaved the command succeeds without calling Save, so no file
  // is written and no warning about a running game appears.
  if (!editor.HasUnsavedChanges()) {
    ctx.out << "nothing changed\n";
    return kExitOk;
  }
  return SaveAndReport(ctx, opened);
}

// ---- neighborhood ------------------------------------------------------------------------

constexpr const char* kNeighborhoodUsage =
    "usage: vandrel-cli neighborhood NGBD [name=TEXT] [description=TEXT]\n"
    "\n"
    "Changes the name (at most 30 characters) or the description (at most 1000 characters) of the\n"
    "neighborhood NGBD and saves.\n";

// Works like RunHousehold, but on the neighborhood itself, so no lookup follows the load. Changes
// start at argument 1. The length limits in the usage text are not tested here; a setter's refusal
// is printed and ends the command before the save.
int RunNeighborhood(Context& ctx) {
  if (WantsHelp(ctx, kNeighborhoodUsage)) return kExitOk;
  if (ctx.args.size() < 2) return UsageError(ctx, "neighborhood needs a neighborhood and a change", kNeighborhoodUsage);
  std::optional<std::string> name, description;
  for (std::size_t i = 1; i < ctx.args.size(); ++i) {
    std::string key, value;
    if (!SplitAssignment(ctx.args[i], key, value))
      return UsageError(ctx, "'" + ctx.args[i] + "' is not NAME=VALUE", kNeighborhoodUsage);
    if (key == "name") {
      // Stored as typed: unlike the household texts, surrounding blanks are not trimmed here.
      name = value;
    } else if (key == "description") {
      description = value;
    } else {
      return Fail(ctx, "unknown neighborhood field '" + key + "' (name, description)");
    }
  }
  OpenedWorkspace opened;
  int code = kExitFailure;
  if (!OpenNeighborhood(ctx, ctx.args[0], opened, code)) return code;
  Editor& editor = *opened.editor;
  if (name)
    if (Status s = editor.SetNeighborhoodName(*name); !s.ok()) return Fail(ctx, s.message());
  if (description)
    if (Status s = editor.SetNeighborhoodDescription(*description); !s.ok()) return Fail(ctx, s.message());
  if (!editor.HasUnsavedChanges()) {
    ctx.out << "nothing changed\n";
    return kExitOk;
  }
  return SaveAndReport(ctx, opened);
}

// ---- delete ------------------------------------------------------------------------------

constexpr const char* kDeleteUsage =
    "usage: vandrel-cli delete NGBD CHARACTER\n"
    "\n"
    "Deletes one character of the neighborhood NGBD whole: its description and genes, every\n"
    "relationship record in both directions, its family ties and the ties naming it, and its\n"
    "household membership leave the neighborhood package in one save, and its package goes to the\n"
    "trash. A backup of the neighborhood folder is made first. CHARACTER is the package file name\n"
    "(with or without .package) or \"First Last\". Nothing changes when any record that could name\n"
    "the character cannot be read whole; the reason is printed.\n";

// Plans first, then deletes. The plan may refuse, in which case DeleteCharacter is not called;
// otherwise it also supplies the names and counts for the final report, gathered while the
// character is still there.
int RunDelete(Context& ctx) {
  if (WantsHelp(ctx, kDeleteUsage)) return kExitOk;
  if (ctx.args.size() != 2) return UsageError(ctx, "delete needs a neighborhood and a character", kDeleteUsage);
  OpenedWorkspace opened;
  int code = kExitFailure;
  if (!OpenNeighborhood(ctx, ctx.args[0], opened, code)) return code;
  const Character* character = FindCharacter(ctx, opened.ws(), ctx.args[1], code);
  if (!character) return code;
  Editor& editor = *opened.editor;
  // A copy, not a reference into the character, because the file name in it is printed after the
  // character has been deleted.
  const CharacterKey key = Editor::KeyOf(*character);
  const DeletePlan plan = editor.PlanDelete(key);
  if (!plan.Refusal.ok()) return Fail(ctx, plan.Refusal.message());
  WarnWhenGameRuns(ctx);
  const DeleteOutcome outcome = editor.DeleteCharacter(key, ctx.messages);
  // Tested before the general status so that files changed by another program are named one by
  // one.
  if (!outcome.Save.ChangedOnDisk.empty()) return ChangedOnDisk(ctx, opened, outcome.Save.ChangedOnDisk);
  if (!outcome.ok()) return Fail(ctx, outcome.status.message());
  ctx.out << "backed up " << ctx.args[0] << " to " << outcome.Backup.string() << '\n';
  // The counts come from the plan made before the deletion. They are printed only once the outcome
  // is known to be good, so they describe work that was done.
  ctx.out << "deleted " << plan.Name << " (" << key.FileName << "): "
          << (plan.Description ? "its description and genes, " : "") << plan.Relationships
          << " relationship record(s), " << plan.FamilyTies << " family tie(s), "
          << plan.Households.size() << " household membership(s)\n";
  // No status test per package is needed, unlike in SaveAndReport, because this point is reached
  // only with outcome.ok().
  for (const PackageSave& p : outcome.Save.packages) ctx.out << "wrote " << p.path.string() << '\n';
  ctx.out << "moved " << plan.File.string() << " to the trash\n";
  return kExitOk;
}

// ---- check -------------------------------------------------------------------------------

constexpr const char* kCheckUsage =
    "usage: vandrel-cli check NGBD [--json]\n"
    "\n"
    "Checks the neighborhood NGBD without writing anything: relationship records, family ties and\n"
    "household members naming a character who does not exist, descriptions without a character file\n"
    "and character files without a description, duplicate character ids, and records that cannot be\n"
    "read whole; and counts the character files. Exit status 0 when nothing was found, 1 with\n"
    "findings (or when the check could not run).\n";

// Loads the neighborhood and hands both the loaded model and the package's raw bytes to
// CheckNeighborhood. The report goes out as JSON or text; its health alone decides the exit code,
// whichever format was asked for.
int RunCheck(Context& ctx) {
  if (WantsHelp(ctx, kCheckUsage)) return kExitOk;
  const bool json = TakeFlag(ctx.args, "--json");
  if (ctx.args.size() != 1) return UsageError(ctx, "check needs one neighborhood", kCheckUsage);
  OpenedWorkspace opened;
  int code = kExitFailure;
  if (!OpenNeighborhood(ctx, ctx.args[0], opened, code)) return code;
  const Workspace& ws = opened.ws();
  // The package is read again from disk as bytes, since the check takes those beside the model. A
  // failure here gives the same exit status 1 as findings do, but with a message on why the check
  // did not run.
  auto package = ReadWholeFile(ws.OpenPackage);
  if (!package) return Fail(ctx, "the neighborhood package " + ws.OpenPackage.string() + " cannot be read");
  const CheckReport report = CheckNeighborhood(ws, *package);
  if (json) {
    JsonWriter out(ctx.out);
    out.BeginObject();
    out.Field("Neighborhood", ctx.args[0]);
    out.Field("Healthy", report.Healthy());
    out.Field("CharacterFiles", static_cast<unsigned long long>(report.CharacterFiles));
    out.Key("Findings").BeginArray();
    for (const Finding& f : report.Findings) {
      out.BeginObject();
      out.Field("Kind", FindingKindName(f.Kind));
      out.Field("Text", f.Text);
      // A finding without a remedy gets an explicit null, so every finding has the same three
      // keys.
      if (f.Remedy.empty())
        out.Key("Remedy").Null();
      else
        out.Field("Remedy", f.Remedy);
      out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    out.Finish();
  } else {
    ctx.out << CheckReportText(report, ctx.args[0]);
  }
  return report.Healthy() ? kExitOk : kExitFailure;
}

// These objects tie a command word to its summary, usage text and Run function. Nothing else in
// the file refers to the Run functions, so a command without such an object could not be reached.
const CommandRegistration kShow{{"show", "show a neighborhood: characters, households, relationships, ties, genes",
                                 kShowUsage, RunShow}};
const CommandRegistration kSet{{"set", "change fields of a character and save", kSetUsage, RunSet}};
const CommandRegistration kHousehold{{"household", "change a household's cash, name or description and save",
                                      kHouseholdUsage, RunHousehold}};
const CommandRegistration kNeighborhood{{"neighborhood", "change a neighborhood's name or description and save",
                                         kNeighborhoodUsage, RunNeighborhood}};
const CommandRegistration kCheck{{"check", "check a neighborhood for records that name nobody, read only",
                                  kCheckUsage, RunCheck}};
const CommandRegistration kDelete{{"delete", "delete a character with every record naming it, after a backup",
                                   kDeleteUsage, RunDelete}};

}  // namespace
}  // namespace vandrel::cli
