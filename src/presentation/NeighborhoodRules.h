// What the neighborhood page shows of the open neighborhood: its name, description and version,
// whether they can be edited; and apart from them (they are read from the backup location), the
// backups of every neighborhood with the open one's group, and the advice to make a backup when
// there is none at all. Stores nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "environment/Backups.h"
#include "workspace/Edits.h"

namespace vandrel {

class Editor;

struct NeighborhoodTextsView {
  std::string Name, Description;
  std::string VersionLabel;  // "Version : " and the version text
  Editability Texts = Editability::Yes();
};
NeighborhoodTextsView ViewNeighborhoodTexts(const Editor& editor);

struct BackupTreeView {
  std::vector<BackupGroup> Backups;      // every neighborhood's backups, as ListBackups gives them
  std::optional<std::size_t> OpenGroup;  // the open neighborhood's group among them
  // Shown once on opening when no neighborhood has a backup at all; empty otherwise.
  std::string MissingBackupAdvice;
};
BackupTreeView ViewBackupTree(const Editor& editor);

}  // namespace vandrel
