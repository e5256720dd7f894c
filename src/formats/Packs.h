// Which expansion packs of the game are installed. The pages offer careers, life stages, hobbies and
// other choices by these flags.
#pragma once

namespace vandrel {

struct Packs {
  bool University = false;
  bool Nightlife = false;  // Nightlife, or the Deluxe edition
  bool Business = false;   // Open For Business
  bool Pets = false;
  bool Seasons = false;
  bool BonVoyage = false;
  bool FreeTime = false;

  static Packs All() { return {true, true, true, true, true, true, true}; }
  bool operator==(const Packs&) const = default;
};

}  // namespace vandrel
