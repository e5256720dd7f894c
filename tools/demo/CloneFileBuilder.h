// Clone files of the demo game, written by the program's own clone file writer (formats/CloneFile.h)
// from a demo character's description, names, genes and body resources.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Bytes.h"
#include "formats/CharacterDescription.h"
#include "formats/Dna.h"
#include "package/PackageWriter.h"

namespace vandrel::demo {

struct CloneSource {
  CharacterDescription description;
  std::string firstName, lastName, biography;
  int gameLanguage = 1;
  const DnaGenes* genes = nullptr;  // section 0x104 only when the character has a gene set
  std::string skinColor, hairColor, eyeColor;
  bool withAspiration = true;  // section 2 (a clone written without FreeTime installed)
  std::vector<std::pair<ResourceKey, Bytes>> bodyResources;
  std::int32_t entrySize = 24;
};

Bytes BuildCloneFileImage(const CloneSource& source);

}  // namespace vandrel::demo
