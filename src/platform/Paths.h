// Where the user's folders are: home, documents, configuration, data; and the folders of a Wine
// prefix seen from the host.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/Registry.h"

namespace vandrel {

// The user's home folder ($HOME; %USERPROFILE% on Windows).
std::filesystem::path HomeFolder();

// The user's documents folder. Linux: $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR entry of
// user-dirs.dirs in the configuration folder, else ~/Documents. Windows: the shell's "Personal"
// folder.
std::filesystem::path DocumentsFolder();

// The folder for configuration files: $XDG_CONFIG_HOME or ~/.config (%APPDATA% on Windows).
std::filesystem::path ConfigFolder();

// The folder for user data files: $XDG_DATA_HOME or ~/.local/share.
std::filesystem::path DataFolder();

// The Wine prefix used when none is given: $WINEPREFIX, else ~/.wine.
std::filesystem::path DefaultWinePrefix();

// The path named by UTF-8 text (a registry value, a stored name). On Windows a narrow string given
// to std::filesystem is read in the system's code page, so such text must come through here.
std::filesystem::path PathFromUtf8(std::string_view text);

// `base` followed by the parts of a relative Windows path ("EA Games\The Sims 2\"), each part one
// component of the platform's path; empty parts (doubled or trailing backslashes) and "." are
// dropped, and ".." takes back the part before it but never climbs above `base`.
// `relative` is UTF-8.
std::filesystem::path JoinWindowsPath(const std::filesystem::path& base, std::string_view relative);

// The existing path that matches `path` component by component when names are compared without
// regard to case, as Windows programs in a Wine prefix see them. Components that match nothing are
// kept as written, so the result of a missing path is still the path asked for.
std::filesystem::path ResolveCaseInsensitive(const std::filesystem::path& path);

// The host path of a drive path inside a Wine prefix ("C:\users\me\Documents"), through the
// prefix's dosdevices links (drive C falls back to drive_c), with the drive's link resolved to the
// folder it names (".../drive_c/users/...", not ".../dosdevices/c:/users/..."). ".." never climbs
// above the drive's root. nullopt for paths without a drive letter or for drives the prefix does
// not map.
std::optional<std::filesystem::path> WinePathToHost(const std::filesystem::path& prefix, std::string_view windowsPath);

// The documents folder of the prefix's user, as the game running in the prefix sees it: the
// "Personal" shell folder recorded in the prefix's user registry (unless it lies on a drive that
// maps the host's root folder, where the registry could name any host folder), else
// drive_c/users/<user>/Documents,
// else .../My Documents. When none exists, the first of those paths that could be formed.
std::filesystem::path WineDocumentsFolder(const std::filesystem::path& prefix, const Registry& prefixRegistry);

}  // namespace vandrel
