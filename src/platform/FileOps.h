// Recycling delete, plain delete, and folder copy and move with the rules the backups rely on.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

#include "base/Status.h"

namespace vandrel {

// Recycling delete: moves a file or folder to the desktop's trash, from which the user can restore
// it (Linux: the freedesktop trash in $XDG_DATA_HOME/Trash, or the trash at the top of the item's
// own file system; Windows: the recycle bin). Fails, leaving the item in place, when that is not
// possible.
Status MoveToTrash(const std::filesystem::path& item);

// Recycling delete of `item`, recorded in the trash as coming from `recordedAs` (so that restoring it
// from the trash puts it there): for an item that was set aside under another name before it went.
// Windows records where the item lies.
Status MoveToTrashAs(const std::filesystem::path& item, const std::filesystem::path& recordedAs);

// Recycling delete of everything inside `folder`; the folder itself stays. Stops at the first
// failure (what was trashed before stays in the trash).
Status MoveContentsToTrash(const std::filesystem::path& folder);

// Plain delete of a file or a folder with everything in it.
Status DeleteItem(const std::filesystem::path& item);

// Progress of a copy: `done` of `total` files copied. Called on the thread doing the copy.
using CopyProgress = std::function<void(std::size_t done, std::size_t total)>;

// Folder copy: copies every file and folder inside `from` into `to`, creating `to` and any missing
// parent. An item whose name is already taken in `to` is copied under a new name ("name (2).ext",
// "name (3).ext", ...). Each file is written through the atomic replace. A symbolic link inside
// `from` is copied as what it leads to (a copy holds data, not links); one that leads nowhere, to
// something that is not a file or folder, or back into a folder that holds it is refused. The
// program's journals are not copied. On failure the items copied so far stay. A destination inside
// `from` is refused. `progress`, when given, is told the
// number of files first (done 0) and after each file.
Status CopyFolderContents(const std::filesystem::path& from, const std::filesystem::path& to,
                          const CopyProgress& progress = {});

// Folder move: as the folder copy, but moving; `from` is left empty. Items are renamed where both
// folders share a file system and copied then deleted otherwise.
Status MoveFolderContents(const std::filesystem::path& from, const std::filesystem::path& to);

// The name an item called `name` gets in `folder`: `name` when free, else "stem (n)ext".
std::filesystem::path FreeNameIn(const std::filesystem::path& folder, const std::filesystem::path& name);

// The user's home trash folder (Linux), with its files/ and info/ subfolders.
std::filesystem::path HomeTrashFolder();

}  // namespace vandrel
