// The parts of the demo game, each built in memory; DemoGame.cpp puts them together. Paths are
// relative to the user-data folder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Bytes.h"
#include "demo/DemoCast.h"
#include "demo/DemoGame.h"
#include "formats/CharacterDescription.h"
#include "package/PackageWriter.h"

namespace vandrel::demo {

// Language of the demo installation (US English).
inline constexpr int kDemoLanguage = 1;

// A character as generated, for the parts that copy from it (the clone file).
struct DemoCharacter {
  CharacterPlan plan;
  Id4 characterId{};
  std::string fileName;
  std::int32_t entrySize = 24;
  CharacterDescription description;
  std::vector<std::pair<ResourceKey, Bytes>> bodyResources;  // uncompressed, in package order
};

struct DemoNeighborhood {
  std::vector<DemoFile> files;
  std::vector<DemoCharacter> characters;
};

// The neighborhood folder of `plan`: its package, its picture and its Characters folder.
// `ordinal` (0, 1, ...) keeps ids and groups of different neighborhoods apart.
DemoNeighborhood BuildNeighborhood(const NeighborhoodPlan& plan, int ordinal);

// The character's own property set (AC598EAC) and the rest of the body, in the order of the nine
// body types.
std::vector<std::pair<ResourceKey, Bytes>> BodyResources(const CharacterPlan& plan, std::uint32_t group,
                                                          std::uint32_t seed);
Bytes CharacterProperties(const CharacterPlan& plan);

// The custom genes in Downloads (good and faulty ones).
std::vector<DemoFile> BuildDownloads();
// A Bodyshop package in SavedSims holding the nine body types.
DemoFile BuildBodyshopPackage();
// A clone file of `source`, path relative to the documents folder.
DemoFile BuildCloneFile(const DemoCharacter& source);

// The prefix's system.reg and user.reg, paths relative to the prefix.
std::vector<DemoFile> BuildRegistryFiles();

}  // namespace vandrel::demo
