// The window's side of the backup operations: each runs off the window's thread through the page
// framework's long work (panels disabled, closing refused), asks its questions on the window's
// thread and shows its messages when it ends; `done` then runs on the window's thread.
//
// Today the core offers each operation as one call that asks and works in turn; the calls run on
// the worker with the questions carried over to the window's thread (WindowThreadPrompts). When the
// core splits asking from working, only this adapter changes.
#pragma once

#include <functional>
#include <memory>

#include "environment/Backups.h"
#include "gui/shell/Page.h"

namespace vandrel::gui {

// Copies the open neighborhood's folder into the backup folder.
void RunBackup(PageFramework& frame, Editor& editor, std::function<void()> done);

// Restores a backup over its neighborhood folder. `done` gets the outcome; a neighborhood new to the
// catalogue has been added to the editor's list by then.
void RunRestore(PageFramework& frame, Editor& editor, const BackupNode& node,
                std::function<void(const RestoreOutcome&)> done);

// Sends a backup to the trash after asking.
void RunDeleteBackup(PageFramework& frame, Editor& editor, const BackupNode& node, std::function<void()> done);

// Lets the person choose a new backup folder and offers the backups for moving there.
void RunChangeBackupLocation(PageFramework& frame, Editor& editor, std::function<void()> done);

}  // namespace vandrel::gui
