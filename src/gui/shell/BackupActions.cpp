#include "gui/shell/BackupActions.h"

#include <optional>

namespace vandrel::gui {

namespace {
BackupContext ContextOf(Editor& editor, MessageSink& messages, Prompts& prompts) {
  return BackupContext{editor.Environment(), editor.Config(), messages, prompts};
}
}  // namespace

void RunBackup(PageFramework& frame, Editor& editor, std::function<void()> done) {
  const Neighborhood* open = editor.Current();
  if (!open) return;
  const Neighborhood record = *open;
  frame.RunLongWork(
      [&editor, record](MessageSink& messages, Prompts& prompts) {
        BackupNeighborhood(ContextOf(editor, messages, prompts), record, LocalTimeNow());
      },
      std::move(done));
}

void RunRestore(PageFramework& frame, Editor& editor, const BackupNode& node,
                std::function<void(const RestoreOutcome&)> done) {
  const Neighborhood* open = editor.Current();
  const std::string openFolder = open ? open->FolderName : std::string();
  auto catalogue = std::make_shared<Catalogue>();
  catalogue->Items = editor.Neighborhoods();
  auto outcome = std::make_shared<RestoreOutcome>();
  frame.RunLongWork(
      [&editor, node, openFolder, catalogue, outcome](MessageSink& messages, Prompts& prompts) {
        *outcome = RestoreBackup(ContextOf(editor, messages, prompts), node, *catalogue, openFolder);
      },
      [&editor, catalogue, outcome, done] {
        if (outcome->AddedToCatalogue)
          if (const Neighborhood* added = catalogue->Find(outcome->FolderName)) editor.AddNeighborhood(*added);
        if (done) done(*outcome);
      });
}

void RunDeleteBackup(PageFramework& frame, Editor& editor, const BackupNode& node, std::function<void()> done) {
  std::optional<Neighborhood> open;
  if (editor.Current()) open = *editor.Current();
  frame.RunLongWork(
      [&editor, node, open](MessageSink& messages, Prompts& prompts) {
        DeleteBackup(ContextOf(editor, messages, prompts), node, open ? &*open : nullptr);
      },
      std::move(done));
}

void RunChangeBackupLocation(PageFramework& frame, Editor& editor, std::function<void()> done) {
  frame.RunLongWork(
      [&editor](MessageSink& messages, Prompts& prompts) {
        ChangeBackupLocation(ContextOf(editor, messages, prompts));
      },
      std::move(done));
}

}  // namespace vandrel::gui
