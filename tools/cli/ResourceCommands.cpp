// vandrel-cli resource: one resource of a package, extracted and decoded when its type is known.
#include <bit>
#include <charconv>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "PackageFile.h"
#include "Json.h"
#include "formats/CharacterDescription.h"
#include "formats/Dna.h"
#include "formats/FamilyTies.h"
#include "formats/Household.h"
#include "formats/PropertySet.h"
#include "formats/Relationship.h"
#include "formats/Texts.h"
#include "package/Package.h"
#include "platform/FileIo.h"

namespace vandrel::cli {
namespace {

constexpr const char* kResourceUsage =
    "usage: vandrel-cli resource FILE TYPE INSTANCE [--group G] [--json]\n"
    "\n"
    "Extracts the resource of type TYPE and instance INSTANCE from the package FILE and\n"
    "decodes it when its type is known:\n"
    "  AACE2EFB  character description (every field its version has)\n"
    "  46414D49  household record\n"
    "  43545353  text set;  53545223  string table\n"
    "  EBFEE342  version information;  AC598EAC  character properties\n"
    "  EBFEE33F  gene property set\n"
    "  CC364C2A  relationship record;  8C870743  family ties record\n"
    "  any other resource holding a binary property set (CBE750E0)\n"
    "TYPE, INSTANCE and G are 8 hexadecimal digits as type texts (AACE2EFB), or 0x-prefixed.\n"
    "The texts of a text set are picked for --language N (global option, default 1).\n"
    "\n"
    "Options:\n"
    "  --group G  the resource's group, needed when several resources share type and instance\n"
    "  --json     machine-readable output with the records' field names\n";

// Writes nested fields either as JSON or as indented "Name: value" lines.
class Output {
 public:
  Output(std::ostream& os, bool json) : os_(os), json_(os), asJson_(json) {}

  void BeginObject(std::string_view key = {}) {
    if (asJson_) {
      if (!key.empty()) json_.Key(key);
      json_.BeginObject();
    } else {
      indented_.push_back(Label(key));
    }
    items_.push_back(-1);
  }
  void EndObject() {
    items_.pop_back();
    if (asJson_) {
      json_.EndObject();
    } else {
      if (indented_.back()) --depth_;
      indented_.pop_back();
    }
  }
  void BeginArray(std::string_view key) {
    if (asJson_) {
      json_.Key(key).BeginArray();
    } else {
      indented_.push_back(Label(key));
    }
    items_.push_back(0);
  }
  void EndArray() {
    items_.pop_back();
    if (asJson_) {
      json_.EndArray();
    } else {
      if (indented_.back()) --depth_;
      indented_.pop_back();
    }
  }

  void Text(std::string_view key, std::string_view value) {
    if (asJson_) return Keyed(key), void(json_.String(value));
    Line(key, value);
  }
  void Number(std::string_view key, long long value) {
    if (asJson_) return Keyed(key), void(json_.Int(value));
    Line(key, std::to_string(value));
  }
  void Flag(std::string_view key, bool value) {
    if (asJson_) return Keyed(key), void(json_.Bool(value));
    Line(key, value ? "yes" : "no");
  }
  void Finish() {
    if (asJson_) json_.Finish();
  }

 private:
  void Keyed(std::string_view key) {
    if (!key.empty()) json_.Key(key);
  }
  // In text form an array item without a key is labelled by its position.
  std::string ItemLabel(std::string_view key) {
    if (!key.empty() || items_.empty() || items_.back() < 0) return std::string(key);
    return "[" + std::to_string(items_.back()++) + "]";
  }
  // Prints the label of a nested object or array; true when its contents are indented under it.
  bool Label(std::string_view key) {
    const std::string label = ItemLabel(key);
    if (label.empty()) return false;
    os_ << std::string(2 * depth_, ' ') << label << ":\n";
    ++depth_;
    return true;
  }
  void Line(std::string_view key, std::string_view value) {
    os_ << std::string(2 * depth_, ' ') << ItemLabel(key) << ": " << value << '\n';
  }

  std::ostream& os_;
  JsonWriter json_;
  bool asJson_;
  int depth_ = 0;
  std::vector<int> items_;      // per open level: -1 in an object, else the next array position
  std::vector<bool> indented_;  // per open level in text form: whether it indented its contents
};

// Decoders return an error text, or an empty text when they wrote the record.
using Decoder = std::string (*)(const IndexEntry&, ByteSpan, int language, Output&);

std::string DecodeDescription(const IndexEntry&, ByteSpan data, int, Output& out) {
  CharacterDescription d;
  if (!DecodeCharacterDescription(data, d)) {
    ByteReader reader(data);
    reader.Seek(kDescriptionVersionPosition);
    const std::int16_t version = reader.I16();
    if (!reader) return "the character description is too short to hold a version";
    if (!FindDescriptionVersion(version)) return "Unknown Character Format (version " + std::to_string(version) + ")";
    return "the character description of version " + std::to_string(version) + " is too short for its version";
  }
  const DescriptionVersion& version = *FindDescriptionVersion(d.Version);
  out.Text("CharacterId", IdText(d.CharacterIdCheck));
  for (const auto& field : DescriptionFields()) {
    if (!FieldPresent(field, version)) continue;
    if (field.Kind == FieldKind::Id) {
      out.Text(field.Name, GetFieldText(d, field));
    } else {
      out.Number(field.Name, GetFieldNumber(d, field));
    }
  }
  return {};
}

std::string DecodeHousehold(const IndexEntry&, ByteSpan data, int, Output& out) {
  HouseholdRecord h;
  if (!ReadHousehold(data, h)) return "the household record ends before its last member";
  out.Number("Version", h.Version);
  out.Number("LotInstance", h.LotInstance);
  out.Number("Cash", h.Cash);
  out.Number("FamilyFriends", h.FamilyFriends);
  out.BeginArray("Members");
  for (const Id4& member : h.Members) out.Text({}, IdText(member));
  out.EndArray();
  return {};
}

std::string DecodeTexts(const IndexEntry&, ByteSpan data, int language, Output& out) {
  const auto entries = ReadTextEntries(data);
  if (!entries) return "a text entry runs to the end of the resource without its terminator";
  std::string texts[3];
  std::string* const targets[3] = {&texts[0], &texts[1], &texts[2]};
  ReadTexts(data, language, targets);
  out.Number("Language", language);
  out.BeginArray("Texts");
  for (const auto& text : texts) out.Text({}, Utf8ToText(text));
  out.EndArray();
  out.BeginArray("Entries");
  for (const auto& e : *entries) {
    out.BeginObject();
    out.Number("Language", e.Language);
    out.Text("Value", Utf8ToText(e.Value));
    out.Text("Note", Utf8ToText(e.Note));
    out.EndObject();
  }
  out.EndArray();
  return {};
}

std::string FloatText(std::uint32_t bits) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::bit_cast<float>(bits));
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

void WriteProperties(ByteSpan data, Output& out) {
  out.BeginArray("Properties");
  for (const auto& p : WalkPropertySet(data)) {
    out.BeginObject();
    out.Text("Name", p.Name);
    switch (p.Kind) {
      case PropertyKind::UInt32:
        out.Text("Type", "UInt32");
        out.Number("Value", p.Number);
        break;
      case PropertyKind::Float:
        out.Text("Type", "Float");
        out.Text("Value", FloatText(p.Number));
        break;
      case PropertyKind::String:
        out.Text("Type", "String");
        out.Text("Value", p.Text);
        break;
    }
    out.EndObject();
  }
  out.EndArray();
}

std::string DecodeVersionInfo(const IndexEntry&, ByteSpan data, int, Output& out) {
  if (!IsBinaryPropertySet(data)) return "the version information is not a binary property set";
  const VersionValues values = ReadVersionValues(data);
  out.Text("VersionText", VersionText(values));
  WriteProperties(data, out);
  return {};
}

std::string DecodeCharacterProperties(const IndexEntry&, ByteSpan data, int, Output& out) {
  if (!IsBinaryPropertySet(data)) return "the character properties are not a binary property set";
  CharacterProperties p;
  ReadCharacterProperties(data, p);
  out.Number("PropAge", p.Age);
  out.Number("PropGender", p.Gender);
  out.Text("PropSkinColor", p.SkinColor);
  out.Text("PropHairColor", p.HairColor);
  out.Text("PropEyeColor", p.EyeColor);
  WriteProperties(data, out);
  return {};
}

std::string DecodeGeneSet(const IndexEntry&, ByteSpan data, int, Output& out) {
  const DnaGenes genes = ReadDna(data);
  for (const auto& field : GeneFields()) out.Text(field.Name, genes.*field.Value);
  return {};
}

std::string RelationFlagName(RelationFlag flag) {
  switch (flag) {
    case RelationFlag::Crush: return "Crush";
    case RelationFlag::Love: return "Love";
    case RelationFlag::Engaged: return "Engaged";
    case RelationFlag::Married: return "Married";
    case RelationFlag::Friend: return "Friend";
    case RelationFlag::BestFriend: return "BestFriend";
    case RelationFlag::Steady: return "Steady";
    case RelationFlag::Enemy: return "Enemy";
    case RelationFlag::UnAvailable: return "Unavailable";
    case RelationFlag::Acquaintance: return "Acquaintance";
  }
  return {};
}

std::string DecodeRelationship(const IndexEntry& entry, ByteSpan data, int, Output& out) {
  const auto r = ReadRelationship(entry.InstanceId, data);
  if (!r) return "the relationship record is shorter than its four fields";
  out.Number("OwnerId", r->OwnerId);
  out.Number("TargetId", r->TargetId);
  out.Number("ShortTerm", r->ShortTerm);
  out.Number("LongTerm", r->LongTerm);
  out.Number("RelBitOne", r->RelBitOne);
  out.Number("RelBitTwo", r->RelBitTwo);
  out.BeginObject("Flags");
  for (const auto& info : kRelationFlags) out.Flag(RelationFlagName(info.flag), HasFlag(*r, info.flag));
  out.EndObject();
  return {};
}

std::string DecodeFamilyTies(const IndexEntry&, ByteSpan data, int, Output& out) {
  const FamilyTiesReadResult result = ReadFamilyTies(data);
  out.Flag("Complete", result.complete);
  out.BeginArray("Ties");
  for (const auto& tie : result.ties) {
    out.BeginObject();
    out.Number("OwnerId", tie.OwnerId);
    out.Number("TieKind", tie.TieKind);
    out.Text("TieKindName", TieKindName(tie.TieKind));
    out.Number("OtherId", tie.OtherId);
    out.EndObject();
  }
  out.EndArray();
  return {};
}

std::string DecodeBinaryPropertySet(const IndexEntry&, ByteSpan data, int, Output& out) {
  WriteProperties(data, out);
  return {};
}

struct KnownType {
  std::uint32_t type;
  std::string_view kind;
  Decoder decode;
};
const KnownType kKnownTypes[] = {
    {kCharacterDescriptionType, "CharacterDescription", DecodeDescription},
    {kHouseholdType, "Household", DecodeHousehold},
    {kTextSetType, "TextSet", DecodeTexts},
    {kStringTableType, "StringTable", DecodeTexts},
    {kVersionInfoType, "VersionInformation", DecodeVersionInfo},
    {kCharacterPropertiesType, "CharacterProperties", DecodeCharacterProperties},
    {kGenePropertySetType, "GenePropertySet", DecodeGeneSet},
};

int RunResource(Context& ctx) {
  if (WantsHelp(ctx, kResourceUsage)) return kExitOk;
  auto& args = ctx.args;
  const bool json = TakeFlag(args, "--json");
  bool missing = false;
  const std::optional<std::string> groupText = TakeOption(args, "--group", missing);
  if (missing) return UsageError(ctx, "--group needs a group number", kResourceUsage);
  for (const auto& a : args)
    if (a.size() > 1 && a[0] == '-' && !ParseHex32(a)) return UsageError(ctx, "unknown option " + a, kResourceUsage);
  if (args.size() != 3) return UsageError(ctx, "resource needs FILE, TYPE and INSTANCE", kResourceUsage);
  const std::string& path = args[0];
  const auto type = ParseHex32(args[1]);
  if (!type) return UsageError(ctx, "TYPE must be 8 hexadecimal digits, not '" + args[1] + "'", kResourceUsage);
  const auto instance = ParseHex32(args[2]);
  if (!instance) return UsageError(ctx, "INSTANCE must be 8 hexadecimal digits, not '" + args[2] + "'", kResourceUsage);
  std::optional<std::uint32_t> group;
  if (groupText) {
    group = ParseHex32(*groupText);
    if (!group) return UsageError(ctx, "--group must be 8 hexadecimal digits, not '" + *groupText + "'", kResourceUsage);
  }

  const std::optional<OpenedPackage> package = OpenPackage(ctx, path);
  if (!package) return kExitFailure;
  const Bytes* file = &package->file;
  const std::vector<IndexEntry>& entries = package->entries;

  std::vector<const IndexEntry*> matches;
  for (const auto& entry : entries) {
    if (entry.TypeId == *type && entry.InstanceId == *instance && (!group || entry.GroupId == *group))
      matches.push_back(&entry);
  }
  const std::string what = "resource " + TypeText(*type) + " instance " + TypeText(*instance) +
                           (group ? " group " + TypeText(*group) : std::string());
  if (matches.empty()) return Fail(ctx, path + " holds no " + what);
  if (matches.size() > 1) {
    std::string groups;
    for (const auto* m : matches) groups += (groups.empty() ? "" : ", ") + TypeText(m->GroupId);
    return Fail(ctx, path + " holds " + std::to_string(matches.size()) + " of " + what + " (groups " + groups +
                         "); choose one with --group");
  }
  const IndexEntry& entry = *matches.front();
  Bytes data;
  NullMessageSink decoderMessages;  // the failure is named below instead
  switch (ExtractResource(*file, entry, data, decoderMessages)) {
    case ExtractResult::Ok: break;
    case ExtractResult::SizeMismatch: return Fail(ctx, what + " does not decompress to its stated size");
    case ExtractResult::DataError: return Fail(ctx, what + " lies outside the file or its compressed data is damaged");
  }

  const std::string typeText = TypeText(entry.TypeId);
  std::string_view kind = "Unknown";
  Decoder decode = nullptr;
  for (const auto& known : kKnownTypes) {
    if (known.type == entry.TypeId) {
      kind = known.kind;
      decode = known.decode;
    }
  }
  if (entry.TypeId == kRelationshipType) {
    kind = "Relationship";
    decode = DecodeRelationship;
  } else if (entry.TypeId == kFamilyTiesType) {
    kind = "FamilyTies";
    decode = DecodeFamilyTies;
  } else if (!decode && IsBinaryPropertySet(data)) {
    kind = "PropertySet";
    decode = DecodeBinaryPropertySet;
  }

  // Decode first into a buffer so that a record that cannot be read prints nothing but the error.
  std::ostringstream body;
  Output out(body, json);
  out.BeginObject();
  out.Text("Type", typeText);
  out.Text("Group", TypeText(entry.GroupId));
  out.Text("Instance", TypeText(entry.InstanceId));
  out.Number("Size", static_cast<long long>(data.size()));
  out.Flag("Compressed", IsCompressed(*file, entry));
  out.Text("Kind", kind);
  if (decode) {
    const int language = ctx.global.language.value_or(kUsEnglish);
    const std::string error = decode(entry, data, language, out);
    if (!error.empty()) return Fail(ctx, what + ": " + error);
  }
  out.EndObject();
  out.Finish();
  ctx.out << body.str();
  return kExitOk;
}

const CommandRegistration kResource{{"resource", "decode one resource of a package", kResourceUsage, RunResource}};

}  // namespace
}  // namespace vandrel::cli
