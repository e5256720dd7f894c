/*
 * Shows a character's genes as ten drop-down lists and stores the entry chosen in one of them. A
 * table describes each list: the kind of its entries, where its value is stored, and whether a
 * change outdates the thumbnail. Two lists read a color property of the character itself and the
 * others read a field of its gene set, which may be absent. Choosing an entry builds the page view
 * again and relies on it for the permission and the current position, so display and change follow
 * the same rules.
 */
#include "presentation/GeneticsRules.h"

#include "formats/ResourceTypes.h"
#include "presentation/PageRules.h"
#include "workspace/Editor.h"

namespace vandrel {

namespace {

// The rows must stay in the order of the GeneList values, because GeneListOf and ChooseGene use
// the enum value as an index. An empty gene field marks a list backed by a color property, and the
// last value says whether a change marks the thumbnail stale.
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

// The genes no list shows but whose hidden boxes hold them (Key5 is shown nowhere).
constexpr const char* kOtherGeneFields[] = {"Key4",          "Key7",          "Key8",         "Key268435460",
                                            "Key268435461", "Key268435463", "Key268435464"};

bool IsColorProperty(const GeneListInfo& info) { return *info.GeneField == '\0'; }

// The stored value the list shows; nullopt when there is none (no gene set).
std::optional<std::string> StoredValue(const Workspace& ws, const Character& c, const GeneListInfo& info) {
  if (IsColorProperty(info)) return info.Kind == GeneKindOfList::Hair ? c.PropHairColor : c.PropEyeColor;
  const DNA* dna = ws.DnaOf(c);
  if (!dna) return std::nullopt;
  // The result of FindGeneField is used directly, so each field name in the table has to be one it
  // knows.
  return dna->Genes.*(FindGeneField(info.GeneField)->Value);
}

}  // namespace

const std::array<GeneListInfo, kGeneListCount>& GeneLists() { return kLists; }
const GeneListInfo& GeneListOf(GeneList list) { return kLists[static_cast<std::size_t>(list)]; }

GeneticsPageView ViewGeneticsPage(const Editor& editor, const Character& character) {
  const Workspace& workspace = editor.Model();
  const Packs packs = editor.InstalledPacks();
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
      // Position 0 is the "NA" entry, but it also stands for a value no entry names. Only a stored
      // kNoColorValue makes position 0 a real match, and ChooseGene needs that difference.
      list.Matched = list.Position != 0 || *value == kNoColorValue;
    }
    // The order matters. The last branch may use `dna` because a value in a list that is not a
    // color property can only have come from a gene set. Color lists skip that test, since a
    // partly read gene set does not affect them.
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
    for (const char* name : kOtherGeneFields) view.OtherGenes.emplace_back(name, dna->Genes.*(FindGeneField(name)->Value));
  return view;
}

// Checks permission and position before storing, so a refused choice changes nothing.
Status ChooseGene(Editor& editor, const CharacterKey& key, GeneList list, int position) {
  const Character* c = editor.FindCharacter(key);
  if (!c) return NoSuchCharacter(key);
  const GeneticsPageView view = ViewGeneticsPage(editor, *c);
  const GeneListView& shown = view.Lists[static_cast<std::size_t>(list)];
  if (!shown.Editable) return Status::Refused(shown.Editable.Reason);
  const GeneListInfo& info = GeneListOf(list);
  // Looked up before the comparison with the shown entry, so a position outside the list is
  // refused first.
  const std::optional<std::string> value = GeneValueAt(info.Kind, position, editor.Model().GeneMods);
  if (!value) return Status::Refused("the list " + std::string(info.Control) + " has no entry " + std::to_string(position));
  // The entry the list shows names the stored value: nothing was chosen. "NA" shown for a value no
  // entry names is a choice all the same: the gene becomes what "NA" stores, as the list says.
  if (position == shown.Position && shown.Matched) return Status::Ok();

  // The color properties and the gene set have separate setters; for a color list the kind tells
  // hair from eye.
  if (IsColorProperty(info)) {
    const ColorProperty which = info.Kind == GeneKindOfList::Hair ? ColorProperty::Hair : ColorProperty::Eye;
    if (Status s = editor.SetColorText(key, which, *value); !s.ok()) return s;
  } else if (Status s = editor.SetGene(key, info.GeneField, *value); !s.ok()) {
    return s;
  }
  // Reached only after a successful store. A new skin tone marks the thumbnail, while a new
  // recessive skin tone does not.
  if (info.MarksThumbnail) return editor.MarkThumbnailStale(key);
  return Status::Ok();
}

}  // namespace vandrel
