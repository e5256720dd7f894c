#include "workspace/GeneLists.h"

#include "workspace/Workspace.h"

namespace vandrel {

namespace {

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

}  // namespace vandrel
