/*
 * Copies a demo character's description, names, genes and body resources into the clone file
 * writer's input structure and returns the bytes that writer produces.
 */
#include "demo/CloneFileBuilder.h"

#include "formats/CloneFile.h"

namespace vandrel::demo {

Bytes BuildCloneFileImage(const CloneSource& source) {
  CloneFileContents contents;
  contents.Description = source.description;
  contents.FirstName = source.firstName;
  contents.LastName = source.lastName;
  contents.Biography = source.biography;
  contents.GameLanguage = source.gameLanguage;
  // The genes are copied out of the pointer; without them the three colors are not passed on
  // either.
  if (source.genes) contents.Genes = CloneGenes{*source.genes, source.skinColor, source.hairColor, source.eyeColor};
  contents.WithAspiration = source.withAspiration;
  contents.EntrySize = source.entrySize;
  for (const auto& [key, data] : source.bodyResources) {
    IndexEntry entry;
    entry.TypeId = key.typeId;
    entry.GroupId = key.groupId;
    entry.InstanceId = key.instanceId;
    entry.InstanceHi = key.instanceHi;
    contents.Body.push_back({entry, data});
  }
  return WriteCloneFile(contents);
}

}  // namespace vandrel::demo
