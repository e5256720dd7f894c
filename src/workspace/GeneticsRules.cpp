#include "workspace/GeneticsRules.h"

#include "formats/ResourceTypes.h"
#include "workspace/Editor.h"
#include "workspace/PageRules.h"

namespace vandrel {

namespace {

const std::array<GeneListInfo, kGeneListCount> kLists{{
    {GeneList::HairColor, "cbHairColor", "Hair Color:", GeneKindOfList::Hair, "", true},
    {GeneList::EyeColor, "cbEyeColor", "Eye Color:", GeneKindOfList::Eye, "", true},
    {GeneList::SkinTone, "cbSkinTone", "Skin Tone:", GeneKindOfList::Skin, "SkinTone", true},
    {GeneList::RecSkinTone, "cbRecSkinTone", "Recessive Skin Tone:", GeneKindOfList::Skin, "RecSkinTone", false},
    {GeneList::FatherHairColor, "cbFatherHairColor", "Fathers Hair Color:", GeneKindOfList::Hair, "FatherHairColor",
     false},
    {GeneList::MotherHairColor, "cbMotherHairColor", "Mothers Hair Color:", GeneKindOfList::Hair, "MotherHairColor",
     false},
    {GeneList::FatherSkinTone, "cbFatherSkinTone", "Fathers Skin Tone:", GeneKindOfList::Skin, "FatherSkinTone", false},
    {GeneList::MotherSkinTone, "cbMotherSkinTone", "Mothers Skin Tone:", GeneKindOfList::Skin, "MotherSkinTone", false},
    {GeneList::DomEyeColor, "cbDomEyeColor", "Parent Eye Color (Dominant):", GeneKindOfList::Eye, "DomEyeColor", false},
    {GeneList::RecEyeColor, "cbRecEyeColor", "Parent Eye Color:", GeneKindOfList::Eye, "RecEyeColor", false},
}};

const std::vector<StandardColor> kHair{{"Black Hair", "00000001-0000-0000-0000-000000000000"},
                                       {"Brown Hair", "00000002-0000-0000-0000-000000000000"},
                                       {"Blonde Hair", "00000003-0000-0000-0000-000000000000"},
                                       {"Red Hair", "00000004-0000-0000-0000-000000000000"}};
const std::vector<StandardColor> kSkin{{"Light Skin", "00000001-0000-0000-0000-000000000000"},
                                       {"Tan Skin", "00000002-0000-0000-0000-000000000000"},
                                       {"Medium Skin", "00000003-0000-0000-0000-000000000000"},
                                       {"Dark Skin", "00000004-0000-0000-0000-000000000000"},
                                       {"Alien Skin", "6baf064a-85ad-4e37-8d81-a987e9f8da46"}};
const std::vector<StandardColor> kEye{{"Brown Eyes", "32dee745-b6ce-419f-9e86-ae93802d2682"},
                                      {"Green Eyes", "51c4a750-c9f4-4cfe-801c-898efc360cb7"},
                                      {"Gray Eyes", "0758508c-7111-40f9-b33b-706464626ac9"},
                                      {"Lt. Blue Eyes", "e43f3360-3a08-4755-8b83-a0d37a6c424b"},
                                      {"Dk. Blue Eyes", "2d6839c5-0b7c-48a1-9c55-4bd9cc873b0f"},
                                      {"Alien Eyes", "12d4f3e1-fdbe-4fe7-ace3-46dd9ff52b51"}};

const std::vector<StandardColor>& Colors(GeneKindOfList kind) {
  switch (kind) {
    case GeneKindOfList::Hair: return kHair;
    case GeneKindOfList::Skin: return kSkin;
    case GeneKindOfList::Eye: return kEye;
  }
  return kHair;
}

// The genes no list shows but whose hidden boxes hold them (Key5 is shown nowhere).
constexpr const char* kOtherGeneFields[] = {"Key4",          "Key7",          "Key8",         "Key268435460",
                                            "Key268435461", "Key268435463", "Key268435464"};

bool IsColorProperty(const GeneListInfo& info) { return *info.GeneField == '\0'; }

// The stored value the list shows; nullopt when there is none (no gene set).
std::optional<std::string> StoredValue(const Workspace& ws, const Character& c, const GeneListInfo& info) {
  if (IsColorProperty(info)) return info.Kind == GeneKindOfList::Hair ? c.PropHairColor : c.PropEyeColor;
  const DNA* dna = ws.DnaOf(c);
  if (!dna) return std::nullopt;
  return (*dna).*(FindGeneField(info.GeneField)->Value);
}

}  // namespace

const char* GeneKindText(GeneKindOfList kind) {
  switch (kind) {
    case GeneKindOfList::Hair: return "8C1580B5";
    case GeneKindOfList::Skin: return "4C158081";
    case GeneKindOfList::Eye: return "2C1FD8A1";
  }
  return "";
}

std::optional<GeneKindOfList> GeneKindFromText(std::string_view text) {
  for (GeneKindOfList kind : {GeneKindOfList::Hair, GeneKindOfList::Skin, GeneKindOfList::Eye})
    if (text == GeneKindText(kind)) return kind;
  return std::nullopt;
}

const std::array<GeneListInfo, kGeneListCount>& GeneLists() { return kLists; }
const GeneListInfo& GeneListOf(GeneList list) { return kLists[static_cast<std::size_t>(list)]; }

std::vector<StandardColor> StandardColors(GeneKindOfList kind) { return Colors(kind); }

GeneModList BuildGeneModList(const std::vector<FoundGene>& genes) {
  GeneModList mods;
  for (const FoundGene& g : genes) {
    const auto kind = GeneKindFromText(g.Kind);
    if (!kind) continue;
    int position = static_cast<int>(Colors(*kind).size()) + 1;
    for (const GeneMod& m : mods)
      if (m.GeneKind == g.Kind) ++position;
    mods.push_back({g.Kind, g.Family, g.SourceFile, g.DisplayName, static_cast<std::int16_t>(position)});
  }
  return mods;
}

std::vector<std::string> GeneListEntries(GeneKindOfList kind, const GeneModList& mods) {
  std::vector<std::string> entries{"NA"};
  for (const StandardColor& c : Colors(kind)) entries.emplace_back(c.Text);
  for (const GeneMod& m : mods)
    if (m.GeneKind == GeneKindText(kind)) entries.push_back("* " + DisplayText(m.DisplayName));
  return entries;
}

int GenePositionOf(GeneKindOfList kind, std::string_view value, const GeneModList& mods) {
  const auto& colors = Colors(kind);
  for (std::size_t i = 0; i < colors.size(); ++i)
    if (value == colors[i].Value) return static_cast<int>(i) + 1;
  int position = 0;
  for (const GeneMod& m : mods)
    if (m.GeneKind == GeneKindText(kind) && m.GeneFamily == value) position = m.ListIndex;
  return position;
}

std::optional<std::string> GeneValueAt(GeneKindOfList kind, int position, const GeneModList& mods) {
  if (position == 0) return std::string(kNoColorValue);
  const auto& colors = Colors(kind);
  if (position > 0 && static_cast<std::size_t>(position) <= colors.size())
    return std::string(colors[static_cast<std::size_t>(position) - 1].Value);
  for (const GeneMod& m : mods)
    if (m.GeneKind == GeneKindText(kind) && m.ListIndex == position) return m.GeneFamily;
  return std::nullopt;
}

GeneticsPageView ViewGeneticsPage(const Workspace& workspace, const Character& character, const Packs& packs) {
  GeneticsPageView view;
  const DNA* dna = workspace.DnaOf(character);
  view.HasGeneSet = dna != nullptr;
  const bool pet = IsPet(character, packs);
  for (std::size_t i = 0; i < kLists.size(); ++i) {
    const GeneListInfo& info = kLists[i];
    GeneListView& list = view.Lists[i];
    list.List = info.List;
    list.Entries = GeneListEntries(info.Kind, workspace.GeneMods);
    const std::optional<std::string> value = StoredValue(workspace, character, info);
    if (value) {
      list.RawValue = *value;
      list.Position = GenePositionOf(info.Kind, *value, workspace.GeneMods);
      list.Matched = list.Position != 0 || *value == kNoColorValue;
    }
    if (pet)
      list.Editable = Editability::No("the genes of pets cannot be changed");
    else if (!value)
      list.Editable = Editability::No(character.FileName + " has no gene set");
    else if (!IsColorProperty(info) && !dna->ReadWhole)
      list.Editable = Editability::No("the gene set of " + character.FileName + " could not be read whole");
  }
  view.AgeLabel = "Age: " + std::to_string(character.PropAge);
  view.GenderLabel = "Gender: " + std::to_string(character.PropGender);
  view.SkinColorLabel = "SkinColor: " + character.PropSkinColor;
  if (dna)
    for (const char* name : kOtherGeneFields) view.OtherGenes.emplace_back(name, (*dna).*(FindGeneField(name)->Value));
  return view;
}

Status ChooseGene(Editor& editor, const CharacterKey& key, GeneList list, int position) {
  const Character* c = editor.FindCharacter(key);
  if (!c) return Status::NotFound("no character " + key.FileName + " in this neighborhood");
  const GeneticsPageView view = ViewGeneticsPage(editor.Model(), *c, editor.InstalledPacks());
  const GeneListView& shown = view.Lists[static_cast<std::size_t>(list)];
  if (!shown.Editable) return Status::Refused(shown.Editable.Reason);
  const GeneListInfo& info = GeneListOf(list);
  const std::optional<std::string> value = GeneValueAt(info.Kind, position, editor.Model().GeneMods);
  if (!value) return Status::Refused("the list " + std::string(info.Control) + " has no entry " + std::to_string(position));
  // The entry the list shows names the stored value: nothing was chosen. "NA" shown for a value no
  // entry names is a choice all the same: the gene becomes what "NA" stores, as the list says.
  if (position == shown.Position && shown.Matched) return Status::Ok();

  if (IsColorProperty(info)) {
    const ColorProperty which = info.Kind == GeneKindOfList::Hair ? ColorProperty::Hair : ColorProperty::Eye;
    if (Status s = editor.SetColorText(key, which, *value); !s.ok()) return s;
  } else if (Status s = editor.SetGene(key, info.GeneField, *value); !s.ok()) {
    return s;
  }
  if (info.MarksThumbnail) return editor.MarkThumbnailStale(key);
  return Status::Ok();
}

}  // namespace vandrel
