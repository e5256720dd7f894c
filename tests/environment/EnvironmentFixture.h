// Fixtures of the environment tests: Wine prefixes with registry files, neighborhood packages and
// folders, written into temporary folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/ResourceTypes.h"

#include "base/Bytes.h"

// Skips the current test on Windows, where making a symbolic link needs a privilege a player's
// account does not have (and this build's C++ library cannot make one).
#ifdef _WIN32
#define VANDREL_REQUIRE_SYMLINKS() \
  GTEST_SKIP() << "makes symbolic links, which Windows allows only to privileged accounts"
#else
#define VANDREL_REQUIRE_SYMLINKS() static_cast<void>(0)
#endif

namespace vandrel::test {


// One registry key of a .reg file: its path (single backslashes) and "name"=value lines as Wine
// writes them after the header (values already in .reg syntax, e.g. {"DisplayName", "\"The Sims 2\""}).
struct RegKey {
  std::string path;
  std::vector<std::pair<std::string, std::string>> values;
};
// The text of a Wine registry file holding `keys`.
std::string RegFile(const std::vector<RegKey>& keys, bool machine);
// A quoted .reg string value for plain text (escaping backslashes and quotes).
std::string RegString(const std::string& text);

// Writes a Wine prefix: system.reg, user.reg and drive_c/users/<user>/Documents.
void WritePrefix(const std::filesystem::path& prefix, const std::vector<RegKey>& machine,
                 const std::vector<RegKey>& user, const std::string& user_name = "player");

// A neighborhood as the list of neighborhoods sees it: its package holds only the version and the
// name and description texts.
struct ListedNeighborhoodPlan {
  std::string folder = "N001";
  std::vector<std::pair<std::uint8_t, std::string>> texts{{1, "Pleasantview"}, {1, "A quiet town"}};
  std::string version0 = "1", version1 = "2";
  bool versionInfo = true;
  bool textSet = true;
  bool brokenIndex = false;  // header claims an index past the end of the file
};
// The bytes of a neighborhood package.
Bytes ListedNeighborhoodPackage(const ListedNeighborhoodPlan& plan);
// Writes folder/F/F_Neighborhood.package and folder/F/Characters/Sim.package; returns the folder.
std::filesystem::path WriteListedNeighborhood(const std::filesystem::path& neighborhoods,
                                              const ListedNeighborhoodPlan& plan);

// Every regular file below `folder`, relative, with its bytes as text, sorted.
std::vector<std::pair<std::string, std::string>> FolderContents(const std::filesystem::path& folder);

}  // namespace vandrel::test
