#include "gui/shell/BackupActions.h"

#include <optional>

namespace vandrel::gui {

namespace {

BackupContext ContextOf(Editor& editor, MessageSink& messages, Prompts& prompts) {
  return BackupContext{editor.Environment(), editor.Config(), messages, prompts};
}

void ShowAll(MessageSink& sink, const std::vector<std::string>& messages) {
  for (const std::string& m : messages) sink.Show(m);
}

}  // namespace

// Each operation asks its questions here, on the window's thread, before any file is touched; the
// copying runs on a worker with the answers; its messages are shown when it ends.

void RunBackup(PageFramework& frame, Editor& editor, MessageSink& messages, Prompts& prompts,
               std::function<void()> done) {
  const Neighborhood* open = editor.Current();
  if (!open) return;
  const Neighborhood record = *open;
  const BackupPlan plan = PlanBackup(ContextOf(editor, messages, prompts), record, LocalTimeNow());
  auto outcome = std::make_shared<BackupOutcome>();
  auto progress = frame.ProgressReporter();
  frame.RunLongWork([plan, outcome, progress](MessageSink&, Prompts&) { *outcome = RunBackup(plan, progress); },
                    [&editor, &messages, &prompts, record, outcome, done] {
                      ShowAll(messages, outcome->Messages);
                      if (done) done();  // the tree is rebuilt before the warning
                      WarnWhenNoBackup(ContextOf(editor, messages, prompts), record);
                    });
}

void RunRestore(PageFramework& frame, Editor& editor, MessageSink& messages, Prompts& prompts,
                const BackupNode& node, std::function<void(const RestoreOutcome&)> done) {
  const Neighborhood* open = editor.Current();
  const std::string openFolder = open ? open->FolderName : std::string();
  Catalogue catalogue;
  catalogue.Items = editor.Neighborhoods();
  const RestorePlan plan = PlanRestore(ContextOf(editor, messages, prompts), node, catalogue, openFolder);
  if (plan.Status != RestoreStatus::Restored) {
    RestoreOutcome outcome;
    outcome.Status = plan.Status;
    outcome.FolderName = plan.FolderName;
    if (done) done(outcome);
    return;
  }
  auto outcome = std::make_shared<RestoreOutcome>();
  auto progress = frame.ProgressReporter();
  frame.RunLongWork([plan, outcome, progress](MessageSink&, Prompts&) { *outcome = RunRestore(plan, progress); },
                    [&editor, &messages, outcome, done] {
                      ShowAll(messages, outcome->Messages);
                      if (outcome->NewNeighborhood) {
                        editor.AddNeighborhood(*outcome->NewNeighborhood);
                        outcome->AddedToCatalogue = true;
                      }
                      if (done) done(*outcome);
                    });
}

void RunDeleteBackup(PageFramework& frame, Editor& editor, MessageSink& messages, Prompts& prompts,
                     const BackupNode& node, std::function<void()> done) {
  // A delete sends one folder to the trash: a single step, done here after its question.
  std::optional<Neighborhood> open;
  if (editor.Current()) open = *editor.Current();
  frame.DisablePanels();
  DeleteBackup(ContextOf(editor, messages, prompts), node, open ? &*open : nullptr);
  frame.EnablePanels();
  if (done) done();
}

void RunChangeBackupLocation(PageFramework& frame, Editor& editor, MessageSink& messages, Prompts& prompts,
                             std::function<void()> done) {
  const LocationPlan plan = PlanLocationChange(ContextOf(editor, messages, prompts));
  // A cancelled chooser (or a setting that could not be written, already told) stops here: the
  // page stays as the person left it.
  if (!plan.Changed) return;
  auto outcome = std::make_shared<LocationChange>();
  auto progress = frame.ProgressReporter();
  frame.RunLongWork(
      [plan, outcome, progress](MessageSink&, Prompts&) { *outcome = RunLocationChange(plan, progress); },
      [&messages, outcome, done] {
        ShowAll(messages, outcome->Messages);
        if (done) done();
      });
}

}  // namespace vandrel::gui
