// The Genetics page without its widgets: the ten colour lists, what each shows for the selected
// character, and what a person's choice stores (through the Editor).
//
// Each list holds a fixed head ("NA" and the game's standard colours of its kind) followed by one
// "* " entry per custom gene of its kind, in the order of the custom gene list.
//
// Two promises: showing never stores anything, and a value no list entry names (or an absent gene)
// is never replaced by what its list shows instead. A choice stores only the list the person
// changed, and only when the choice differs from what the list showed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "environment/GeneScan.h"
#include "formats/Packs.h"
#include "workspace/Edits.h"
#include "workspace/GeneLists.h"
#include "workspace/Workspace.h"

namespace vandrel {

class Editor;

enum class GeneList {
  HairColor, EyeColor, SkinTone, RecSkinTone, FatherHairColor, MotherHairColor,
  FatherSkinTone, MotherSkinTone, DomEyeColor, RecEyeColor,
};
inline constexpr std::size_t kGeneListCount = 10;

struct GeneListInfo {
  GeneList List;
  const char* Control;    // "cbHairColor"
  const char* Label;      // "Hair Color:"
  GeneKindOfList Kind;
  // The value the list shows: a gene of the gene set (its field name, e.g. "SkinTone"), or, when
  // empty, the character's own colour text (PropHairColor for hair, PropEyeColor for eyes).
  const char* GeneField;
  bool MarksThumbnail;    // a change makes the stored thumbnail stale (skin tone, eye and hair colour)
};
const std::array<GeneListInfo, kGeneListCount>& GeneLists();
const GeneListInfo& GeneListOf(GeneList list);

// What one list shows.
struct GeneListView {
  GeneList List;
  std::vector<std::string> Entries;
  int Position = 0;
  std::string RawValue;   // the stored text (the hidden read-only box); empty when there is none
  bool Matched = false;   // an entry names the stored value (otherwise "NA" is shown for it)
  Editability Editable;   // enabled, or why not
};

struct GeneticsPageView {
  bool HasGeneSet = false;  // without one the eight gene lists show "NA" and are disabled
  std::array<GeneListView, kGeneListCount> Lists;  // in the order of GeneLists()
  // The hidden labels: "Age: " + PropAge, "Gender: " + PropGender, "SkinColor: " + PropSkinColor.
  std::string AgeLabel, GenderLabel, SkinColorLabel;
  // The hidden boxes of the genes no list shows, by field name ("Key4", ..., "Key268435464").
  std::vector<std::pair<std::string, std::string>> OtherGenes;
};
// Pets (Pets installed and species 1..3) see the values with every list disabled.
GeneticsPageView ViewGeneticsPage(const Editor& editor, const Character& character);

// A person chose `position` in `list`. Nothing is stored when the position is the one the list
// shows for the stored value (not so for "NA" shown for a value no entry names); otherwise that list's value only is stored (SetColorText for the hair and eye colour,
// SetGene for a gene), and skin tone, eye and hair colour mark the thumbnail stale.
Status ChooseGene(Editor& editor, const CharacterKey& key, GeneList list, int position);

}  // namespace vandrel
