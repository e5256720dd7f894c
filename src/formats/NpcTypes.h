// NPC types: the service roles the game gives characters (`NpcType` holds the code), by the pack
// that adds them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/Packs.h"

namespace vandrel {

enum class NpcPack : std::uint8_t { Base, University, Nightlife, Business, Pets, BonVoyage };

struct NpcType {
  std::int16_t Code;
  std::string_view Name;
  NpcPack Pack;
};

// The NPC type list in list order: the base game's types, then those of each installed pack
// (University, Nightlife, Open For Business, Pets, Bon Voyage). The list starts with 0 "NA".
std::vector<NpcType> NpcTypeList(const Packs& packs);

// The label text for a code the list does not name: "Unkown NPC:( 61 )" (spelled as the program
// has always shown it).
std::string UnknownNpcText(std::int16_t code);

inline constexpr std::string_view kNpcTypeCaption = "NPC Type:";

}  // namespace vandrel
