// The window's side of the backup operations: each runs off the window's thread through the page
// framework's long work (panels disabled, closing refused), asks its questions on the window's
// thread and shows its messages when it ends; `done` then runs on the window's thread.
#pragma once

#include <functional>
#include <memory>

#include "environment/Backups.h"
#include "gui/shell/Page.h"

namespace vandrel::gui {

// Each asks its questions on the window's thread first, through `prompts`, and shows its messages
// through `messages` when it ends.

// Copies the open neighborhood's folder into the backup folder.
void RunBackup(PageFramework& frame, Editor& editor, MessageSink& messages, Prompts& prompts,
               std::function<void()> done);

// Restores a backup over its neighborhood folder. `done` gets the outcome; a neighborhood new to the
// catalogue has been added to the editor's list by then.
void RunRestore(PageFramework& frame, Editor& editor, MessageSink& messages, Prompts& prompts,
                const BackupNode& node, std::function<void(const RestoreOutcome&)> done);

// Sends a backup to the trash after asking.
void RunDeleteBackup(PageFramework& frame, Editor& editor, MessageSink& messages, Prompts& prompts,
                     const BackupNode& node, std::function<void()> done);

// Lets the person choose a new backup folder and offers the backups for moving there; `done` runs
// once the setting changed, not when the person cancels the chooser.
void RunChangeBackupLocation(PageFramework& frame, Editor& editor, MessageSink& messages, Prompts& prompts,
                             std::function<void()> done);

}  // namespace vandrel::gui
