/*
 * Builds two views from the Editor and stores nothing: one from the open neighborhood's record,
 * one from the backup folder. Current() may be null; what depends on it then keeps its default.
 */
#include "presentation/NeighborhoodRules.h"

#include "workspace/Editor.h"

namespace vandrel {

NeighborhoodTextsView ViewNeighborhoodTexts(const Editor& editor) {
  NeighborhoodTextsView view;
  const Neighborhood* open = editor.Current();
  view.VersionLabel = "Version : ";
  if (open) {
    view.Name = DisplayText(open->Name);
    view.Description = DisplayText(open->Description);
    view.VersionLabel += open->VersionText;
  }
  view.Texts = editor.CanEditNeighborhoodTexts();
  return view;
}

BackupTreeView ViewBackupTree(const Editor& editor) {
  BackupTreeView view;
  const Neighborhood* open = editor.Current();
  view.Backups = ListBackups(BackupFolder(editor.Config(), editor.Environment().ProgramDocumentsFolder));
  if (open) {
    const std::string wanted = BackupGroupText(open->FolderName);
    // The loop has no break: if two groups had the wanted text, the last would be the open one.
    for (std::size_t i = 0; i < view.Backups.size(); ++i)
      if (view.Backups[i].Text == wanted) view.OpenGroup = i;
    if (view.Backups.empty()) view.MissingBackupAdvice = MissingBackupWarning(DisplayText(open->Name));
  }
  return view;
}

}  // namespace vandrel
