/*
 * Turns plan structs into the bytes of a neighborhood and its character files, writes them to disk
 * and runs the real loader over the result. The small append helpers build single records,
 * CharacterPackage and NeighborhoodPackage gather those records into packages, and
 * WriteNeighborhood lays the packages out in folders. OpenAndLoad then scans and loads such a
 * folder into a workspace, so WriteNeighborhood has to run before it. The last helpers let a test
 * look at stored bytes or loaded characters.
 */
#include "WorkspaceFixture.h"

#include <algorithm>
#include <array>

#include "TestSupport.h"
#include "environment/Catalogue.h"
#include "formats/Jpeg.h"
#include "formats/Texts.h"
#include "package/PackageWriter.h"

namespace vandrel::test {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kObjectDefinitionSize = 208;

// Writes only the type and the length-prefixed name. The caller must append the value straight
// after it, or the next property is read as this one's value.
void AppendPropertyName(Bytes& out, std::uint32_t type, std::string_view name) {
  AppendLE32(out, type);
  AppendLE32(out, static_cast<std::uint32_t>(name.size()));
  AppendText(out, name);
}

void AppendStringProperty(Bytes& out, std::string_view name, std::string_view value) {
  AppendPropertyName(out, 0x0B8BEA18, name);
  AppendLE32(out, static_cast<std::uint32_t>(value.size()));
  AppendText(out, value);
}

// The count is written as given and not checked against the bytes, so it must equal the number of
// properties the caller appended.
Bytes BinarySet(std::uint32_t count, const Bytes& properties) {
  Bytes out;
  AppendLE32(out, 0xCBE750E0);
  AppendLE16(out, 2);
  AppendLE32(out, count);
  AppendBytes(out, properties);
  return out;
}

Bytes HouseholdBytes(const HouseholdPlan& plan) {
  Bytes out;
  AppendLE32(out, 0x494D4146);
  // The filler starts at offset 8, after the two header words, and each word carries its own
  // offset: the first is 0x11110008, the next 0x1111000C. A word that is read from the wrong place
  // or altered on save can thus be told apart.
  AppendLE32(out, static_cast<std::uint32_t>(plan.version));
  while (out.size() < HouseholdBodyStart(plan.version)) AppendLE32(out, 0x11110000u + static_cast<std::uint32_t>(out.size()));
  AppendLE32(out, plan.lot);
  AppendLE32(out, 0xAAAA0001);
  AppendLE32(out, static_cast<std::uint32_t>(plan.cash));
  AppendLE32(out, 3);  // family friends
  AppendLE32(out, 0xAAAA0002);
  AppendLE32(out, static_cast<std::uint32_t>(plan.members.size()));
  for (const Id4& m : plan.members) AppendBytes(out, m);
  for (std::size_t i = 0; i < HouseholdTrailingWords(plan.version); ++i) AppendLE32(out, 0xBBBB0000u + static_cast<std::uint32_t>(i));
  return out;
}

// Every byte first gets 0x40 plus its index, so the bytes between and after the known fields hold
// recognizable values; 14 and 15 stay 0x4E and 0x4F. A plan size below 20 cannot hold the last
// field, which ends at byte 19, and yields filler only.
Bytes RelationshipBytes(const RelationshipPlan& plan) {
  Bytes out(plan.size, 0);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(0x40 + i);
  if (plan.size >= 20) {
    StoreLE32(out.data() + 8, static_cast<std::uint32_t>(plan.shortTerm));
    out[12] = plan.bitOne;
    out[13] = plan.bitTwo;
    StoreLE32(out.data() + 16, static_cast<std::uint32_t>(plan.longTerm));
  }
  return out;
}

}  // namespace

// Layers the record: filler first, then the version, then the fields the production writer stores,
// and last, if keptFields is set, the fields marked as kept. Later steps overwrite earlier ones,
// so the order matters.
Bytes DescriptionBytes(std::int16_t version, const Id4& id, const CharacterDescription& fields,
                       bool keptFields) {
  const DescriptionVersion* v = FindDescriptionVersion(version);
  // A version without a known layout gets 480 bytes holding only filler and the version number.
  // Known versions get 8 bytes beyond their minimum, which gives tests trailing data.
  std::size_t size = v ? DescriptionMinimumSize(*v) + 8 : 480;
  Bytes out(size, 0);
  // The product wraps at 256, so byte 36 is 252 and byte 37 is 3.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 7);  // unknown bytes
  StoreLE16(out.data() + kDescriptionVersionPosition, static_cast<std::uint16_t>(version));
  if (v) {
    std::copy(id.begin(), id.end(), out.begin() + static_cast<std::ptrdiff_t>(v->CharacterIdPosition));
    CharacterDescription copy = fields;
    copy.CareerIdAtLoad = copy.CareerId;
    copy.Version = version;
    WriteCharacterDescription(out, copy);
    // Kept fields are stored here directly, and only those present in this version, since the
    // position of an absent field may belong to something else or lie past the end.
    for (const DescriptionField& f : DescriptionFields()) {
      if (!keptFields || f.Save != SaveRule::Kept || !FieldPresent(f, *v)) continue;
      std::uint8_t* at = out.data() + f.Position;
      switch (f.Kind) {
        case FieldKind::Int16: StoreLE16(at, static_cast<std::uint16_t>(f.Int16Of(copy))); break;
        case FieldKind::Byte: *at = f.ByteOf(copy); break;
        case FieldKind::Id: std::copy(f.IdOf(copy).begin(), f.IdOf(copy).end(), at); break;
      }
    }
  }
  return out;
}

// JPEG is lossy, so decoded pixels may differ slightly from the grey given here.
Bytes JpegOf(int size, std::uint8_t grey) {
  Bitmap b(size, size);
  std::fill(b.Pixels.begin(), b.Pixels.end(), grey);
  return EncodeJpeg(b, 90);
}

Bytes CharacterPropertySet(std::uint32_t age, std::uint32_t gender, const std::string& skin, const std::string& hair,
                           const std::string& eye) {
  Bytes props;
  AppendPropertyName(props, 0xEB61E4F7, "age");
  AppendLE32(props, age);
  AppendPropertyName(props, 0xEB61E4F7, "gender");
  AppendLE32(props, gender);
  AppendStringProperty(props, "skincolor", skin);
  AppendStringProperty(props, "haircolor", hair);
  AppendStringProperty(props, "eyecolor", eye);
  return BinarySet(5, props);
}

Bytes CharacterPackage(const CharacterPlan& plan) {
  PackageWriter writer(plan.entrySize);
  Bytes objd(kObjectDefinitionSize, 0x20);
  // The id overwrites the filler from byte 92 on.
  std::copy(plan.id.begin(), plan.id.end(), objd.begin() + 92);
  writer.Add(kObjectDefinitionType, 0x7FD46CD0, 0x80, objd, plan.compressed);
  Bytes props;
  AppendStringProperty(props, "0", "1.0");
  AppendStringProperty(props, "1", "Fixture");
  writer.Add(kVersionInfoType, 0x7FD46CD0, 1, BinarySet(2, props), plan.compressed);
  writer.Add(kTextSetType, 0x7FD46CD0, 1, WriteCharacterTexts(plan.first, plan.bio, plan.last, 1), plan.compressed);
  writer.Add(kCharacterPropertiesType, 0x7FD46CD0, 1, CharacterPropertySet(plan.age, 1, plan.skin, plan.hair, plan.eye),
             plan.compressed);
  if (plan.body) {
    Bytes body(300, 0x5A);
    writer.Add(kBodyType, 0x7FD46CD0, 1, body, plan.compressed);
  }
  for (const ThumbnailPlan& t : plan.thumbnails) {
    // Without jfif the thumbnail is 400 equal bytes that are no JPEG image. Thumbnails are added
    // uncompressed whatever the plan's compressed setting.
    Bytes data = t.jfif ? JpegOf(t.size, t.grey) : Bytes(400, 0x33);
    writer.Add(kThumbnailTypeId, 0x7FD46CD0, t.instance, data, false);
  }
  return writer.Build();
}

Bytes NeighborhoodPackage(const NeighborhoodPlan& plan) {
  PackageWriter writer(plan.entrySize);
  Bytes props;
  AppendStringProperty(props, "0", "2.5");
  AppendStringProperty(props, "1", "Town");
  writer.Add(kVersionInfoType, 0, 1, BinarySet(2, props), plan.compressed);
  writer.Add(kTextSetType, 0, 1, WriteNeighborhoodTexts(plan.name, plan.description, 1), plan.compressed);
  // These bytes go in untouched, so a test can supply malformed descriptions or ones with no
  // character file.
  for (const auto& [instance, bytes] : plan.extraDescriptions) writer.Add(kCharacterDescriptionType, 0, instance, bytes, plan.compressed);
  // A character with description turned off still gets its own file from WriteNeighborhood, but no
  // record here.
  for (const CharacterPlan& c : plan.characters)
    if (c.description) writer.Add(kCharacterDescriptionType, 0, c.instance, DescriptionBytes(c.version, c.id, c.fields, c.keptFields), plan.compressed);
  for (const HouseholdPlan& h : plan.households) {
    writer.Add(kHouseholdType, 0, h.instance, HouseholdBytes(h), plan.compressed);
    if (h.name) writer.Add(kStringTableType, 0, h.instance, WriteHouseholdTexts(*h.name, h.description, 1), plan.compressed);
  }
  // The key packs the owner into the upper 16 bits and the target into the lower: owner 3 and
  // target 0x8005 give 0x00038005. The cast comes before the shift so that a large owner does not
  // shift into a sign bit.
  for (const RelationshipPlan& r : plan.relationships)
    writer.Add(kRelationshipType, 0, (static_cast<std::uint32_t>(r.owner) << 16) | r.target, RelationshipBytes(r),
               plan.compressed);
  // Raw bytes in tiesRecord win over the structured ties; with neither set, no ties record is
  // written.
  if (plan.tiesRecord)
    writer.Add(kFamilyTiesType, 0, 1, *plan.tiesRecord, plan.compressed);
  else if (plan.ties)
    writer.Add(kFamilyTiesType, 0, 1, WriteFamilyTies(*plan.ties), plan.compressed);
  for (const auto& [instance, genes] : plan.genes) writer.Add(kGenePropertySetType, 0, instance, WriteDna(genes), plan.compressed);
  return writer.Build();
}

// The folder name is also the prefix of the package name, so folder N001 holds
// N001_Neighborhood.package. Returns the path of that package.
fs::path WriteNeighborhood(const fs::path& neighborhoodsFolder, const NeighborhoodPlan& plan) {
  fs::path folder = neighborhoodsFolder / plan.folder;
  fs::create_directories(folder / "Characters");
  fs::path package = folder / (plan.folder + "_Neighborhood.package");
  WriteFileOrDie(package, NeighborhoodPackage(plan));
  for (const CharacterPlan& c : plan.characters) WriteFileOrDie(folder / "Characters" / c.fileName, CharacterPackage(c));
  return package;
}

NeighborhoodPlan TypicalNeighborhood() {
  NeighborhoodPlan plan;
  CharacterPlan ann;
  ann.fileName = "N001_User00003.package";
  ann.first = "Ann";
  ann.last = "Lee";
  ann.bio = "Likes gardens";
  ann.id = {0x11, 0x22, 0x33, 0x44};
  ann.instance = 0x0003;
  ann.fields.SkillBody = 300;
  ann.fields.Nice = 700;
  ann.fields.FamilyNumber = 1;
  ann.fields.LifeStage = 19;
  ann.fields.Gender = 1;
  ann.fields.CareerId = {0x01, 0x02, 0x03, 0x04};
  // Bob and Cid start as copies of Ann, so whatever is not reassigned below, such as LifeStage 19
  // and the career id, is shared. A change to Ann above this line reaches both.
  CharacterPlan bob = ann;
  bob.fileName = "N001_User00004.package";
  bob.first = "Bob";
  bob.last = "Stone";
  bob.bio = "";
  bob.id = {0x55, 0x66, 0x77, 0x88};
  bob.instance = 0x0004;
  bob.version = 42;
  bob.fields.SkillBody = 100;
  bob.fields.Gender = 0;
  bob.thumbnails = {};
  CharacterPlan cid = ann;
  cid.fileName = "N001_User00005.package";
  cid.first = "Cid";
  cid.last = "Marsh";
  cid.id = {0x99, 0xAA, 0xBB, 0xCC};
  // Above 0x7FFF on purpose of coverage: read as a signed 16-bit number, this instance would turn
  // negative.
  cid.instance = 0x8005;
  cid.version = 32;
  cid.fields.FamilyNumber = 0;
  cid.entrySize = 20;
  plan.characters = {ann, bob, cid};

  HouseholdPlan lee;
  lee.instance = 1;
  lee.members = {ann.id, bob.id};
  lee.name = "Lee Family";
  lee.description = "They moved in";
  HouseholdPlan empty;
  empty.instance = 2;
  empty.version = 79;
  empty.lot = 42;
  empty.cash = 0;
  plan.households = {lee, empty};

  // Characters 3 and 4 each have a record about the other with different values, while the one
  // from 3 to 0x8005 has no counterpart.
  plan.relationships = {{3, 4, 50, 80, 0x19, 0x3F}, {4, 3, -20, 10, 0x01, 0x80}, {3, 0x8005, 5, 5, 0, 0, 40}};
  // Each tie is entered from both sides, spouse with spouse and parent with child.
  plan.ties = FamilyTieList{{3, kTieSpouse, 4}, {4, kTieSpouse, 3}, {0x8005, kTieFirstParent, 3}, {3, kTieChild, 0x8005}};
  DnaGenes annGenes;
  annGenes.SkinTone = "00000001-0000-0000-0000-000000000000";
  annGenes.FatherHairColor = "00000002-0000-0000-0000-000000000000";
  DnaGenes bobGenes;
  bobGenes.DomEyeColor = "00000003-0000-0000-0000-000000000000";
  plan.genes = {{3, annGenes}, {4, bobGenes}};
  return plan;
}

LoadOutcome OpenAndLoad(Workspace& workspace, const fs::path& neighborhoodsFolder, const std::string& folder,
                        ImageLibrary& images, MessageSink& messages, SortOrder sort, int gameLanguage) {
  workspace.NeighborhoodsFolder = neighborhoodsFolder;
  workspace.GameLanguage = gameLanguage;
  NullMessageSink quiet;
  // The scan reports to a throwaway sink, so the caller's messages receive only what the load
  // itself reports. The catalogue must be filled before LoadNeighborhood is called with the folder
  // name.
  workspace.Neighborhoods = ScanCatalogue(neighborhoodsFolder, static_cast<std::uint32_t>(gameLanguage), quiet).Items;
  return LoadNeighborhood(workspace, folder, LoadOptions{images, messages, sort, {}});
}

std::vector<IndexEntry> IndexOf(ByteSpan package) {
  std::vector<IndexEntry> entries;
  ReadIndex(package, entries);
  return entries;
}

// Returns the first match exactly as stored, without decompressing it. With no instance given, the
// first entry of the type is taken.
std::optional<Bytes> StoredResource(ByteSpan package, std::uint32_t typeId, std::optional<std::uint32_t> instance) {
  for (const IndexEntry& e : IndexOf(package)) {
    if (e.TypeId != typeId || (instance && e.InstanceId != *instance)) continue;
    // An entry reaching past the end of the package ends the search with no result, even if a
    // later entry would match.
    if (e.Offset + static_cast<std::size_t>(e.Size) > package.size()) return std::nullopt;
    return Bytes(package.begin() + e.Offset, package.begin() + e.Offset + e.Size);
  }
  return std::nullopt;
}

// The pointer refers into the workspace's own list, so do not keep it across a reload. If first
// names repeat, the earliest character is returned; if none match, null.
Character* CharacterNamed(Workspace& workspace, const std::string& first) {
  for (Character& c : workspace.Characters)
    if (c.FirstName == first) return &c;
  return nullptr;
}

}  // namespace vandrel::test
