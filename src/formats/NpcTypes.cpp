#include "formats/NpcTypes.h"

namespace vandrel {
namespace {

constexpr NpcType kNpcTypes[] = {
    {0, "NA", NpcPack::Base},
    {2, "Bartender", NpcPack::Base},
    {4, "Burgler", NpcPack::Base},
    {5, "Driver", NpcPack::Base},
    {9, "Police Officer", NpcPack::Base},
    {10, "Grocery Delivery", NpcPack::Base},
    {11, "Exterminator", NpcPack::Base},
    {12, "Fire Fighter", NpcPack::Base},
    {13, "Gardener", NpcPack::Base},
    {16, "Repair Person", NpcPack::Base},
    {17, "Headmaster", NpcPack::Base},
    {19, "Maid", NpcPack::Base},
    {20, "Mail Delivery", NpcPack::Base},
    {21, "Nanny", NpcPack::Base},
    {22, "Paper Delivery", NpcPack::Base},
    {23, "Pizza Delivery", NpcPack::Base},
    {26, "Repo Man", NpcPack::Base},
    {29, "Social Bunny", NpcPack::Base},
    {30, "Social Worker", NpcPack::Base},
    {31, "Clerk", NpcPack::Base},
    {1, "Lounge Bartender", NpcPack::University},
    {6, "University Streaker", NpcPack::University},
    {7, "University Coach", NpcPack::University},
    {8, "Cafeteria Worker", NpcPack::University},
    {14, "Barista", NpcPack::University},
    {24, "University Professor", NpcPack::University},
    {25, "Evil Cow Team Mascot", NpcPack::University},
    {27, "University Cheerleader", NpcPack::University},
    {28, "Llama Team Mascot", NpcPack::University},
    {33, "Chinese Delivery", NpcPack::University},
    {18, "Gypsy Matchmaker", NpcPack::Nightlife},
    {34, "Host/Hostess", NpcPack::Nightlife},
    {35, "Waiter/Waitress", NpcPack::Nightlife},
    {36, "Chef", NpcPack::Nightlife},
    {37, "Disk Jockey", NpcPack::Nightlife},
    {39, "Vampire", NpcPack::Nightlife},
    {40, "Servo", NpcPack::Business},
    {41, "Undercover Reporter", NpcPack::Business},
    {3, "Unknown ?", NpcPack::Pets},
    {42, "Unknown Various Outfits", NpcPack::Pets},
    {43, "Wolf", NpcPack::Pets},
    {44, "Pack Leader", NpcPack::Pets},
    {46, "Police Officer", NpcPack::Pets},
    {47, "Obedience Trainer", NpcPack::Pets},
    {48, "Massage Therapist", NpcPack::BonVoyage},
    {49, "Hotel Host/Hostess", NpcPack::BonVoyage},
    {50, "Unsavory Charlatan", NpcPack::BonVoyage},
    {51, "Tour Guide", NpcPack::BonVoyage},
    {53, "Ninja", NpcPack::BonVoyage},
    {55, "Vacation Maid", NpcPack::BonVoyage},
    {56, "Local Chef", NpcPack::BonVoyage},
    {57, "Fire Walker", NpcPack::BonVoyage},
    {60, "Food Judge", NpcPack::BonVoyage},
};

bool Installed(const Packs& packs, NpcPack pack) {
  switch (pack) {
    case NpcPack::Base: return true;
    case NpcPack::University: return packs.University;
    case NpcPack::Nightlife: return packs.Nightlife;
    case NpcPack::Business: return packs.Business;
    case NpcPack::Pets: return packs.Pets;
    case NpcPack::BonVoyage: return packs.BonVoyage;
  }
  return false;
}

}  // namespace

std::vector<NpcType> NpcTypeList(const Packs& packs) {
  std::vector<NpcType> list;
  for (const NpcType& t : kNpcTypes)
    if (Installed(packs, t.Pack)) list.push_back(t);
  return list;
}

std::string UnknownNpcText(std::int16_t code) { return "Unkown NPC:( " + std::to_string(code) + " )"; }

}  // namespace vandrel
