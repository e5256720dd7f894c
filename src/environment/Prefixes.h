// The Wine prefixes a Linux player may keep the game in, and the games found in them.
//
// Where prefixes are looked for, in this order:
//   $WINEPREFIX, then ~/.wine                                     plain Wine
//   <library>/steamapps/compatdata/<app id>/pfx                   Steam's Proton, for every library
//       of the installations ~/.local/share/Steam, ~/.steam/steam, ~/.steam/root (native) and
//       ~/.var/app/com.valvesoftware.Steam/.local/share/Steam (Flatpak)
//   ~/.local/share/bottles/bottles/<bottle>                       Bottles (native)
//   ~/.var/app/com.usebottles.bottles/data/bottles/bottles/<bottle>  Bottles (Flatpak)
//   the "prefix:" of each game configuration in ~/.config/lutris/games/*.yml and
//       ~/.local/share/lutris/games/*.yml                          Lutris
//   ~/Games/<folder>                                               Lutris's default place, and
//       where players put prefixes by hand
// A folder counts as a prefix when it holds drive_c or system.reg. The same folder reached twice
// (through a link) is examined once, under the first kind it was found as.
//
// In each prefix the game is found by its registry keys ("Software\EA GAMES\The Sims 2", its
// "DisplayName" naming its folder below the documents folder's "EA Games"), or, for store editions
// that never ran the original installer and wrote no keys, by a folder below
// drive_c/users/<user>/Documents/EA Games/ that holds Neighborhoods.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

enum class LauncherKind { Given, Wine, Proton, ProtonFlatpak, Bottles, BottlesFlatpak, Lutris, GamesFolder };

// The launcher's name as shown to the player ("Wine", "Steam (Proton)", ...).
std::string_view LauncherName(LauncherKind kind);

// The folders the search starts from; the current user's come from PrefixSearchForCurrentUser().
struct PrefixSearch {
  std::filesystem::path Home;
  std::filesystem::path DataHome;    // $XDG_DATA_HOME or ~/.local/share
  std::filesystem::path ConfigHome;  // $XDG_CONFIG_HOME or ~/.config
  std::optional<std::filesystem::path> WinePrefixVariable;  // $WINEPREFIX
};
PrefixSearch PrefixSearchForCurrentUser();

struct PrefixCandidate {
  std::filesystem::path Prefix;
  LauncherKind Launcher = LauncherKind::Wine;
};

// Every existing prefix, in the order above.
std::vector<PrefixCandidate> CandidatePrefixes(const PrefixSearch& search);

// The prefixes that Lutris game configurations name (the "prefix:" line of each), as written.
std::vector<std::filesystem::path> LutrisPrefixesOf(std::string_view gameConfigYaml);

struct FoundGame {
  std::filesystem::path Prefix;
  LauncherKind Launcher = LauncherKind::Wine;
  bool FromRegistry = false;              // the game's registry keys are there
  std::string DisplayName;                // the registry's display name, else the folder's name
  std::filesystem::path UserDataFolder;   // the game's user-data folder (may not exist yet)
};

struct PrefixProblem {
  std::filesystem::path Prefix;
  LauncherKind Launcher = LauncherKind::Wine;
  std::string Reason;
};

struct GameSearch {
  std::vector<FoundGame> Games;
  std::vector<PrefixProblem> Problems;  // prefixes that could not be examined; each costs only itself
};

// The game in one prefix, or nullopt when it is not there. May throw on a prefix that cannot be
// read (FindGames catches that and reports the prefix as a problem).
std::optional<FoundGame> FindGameInPrefix(const PrefixCandidate& candidate);

// The user-data folder of a game that wrote no registry keys: the first folder (by name) below a
// prefix user's documents folder's "EA Games" that holds Neighborhoods, or nullopt.
std::optional<std::filesystem::path> UserDataFolderByNeighborhoods(const std::filesystem::path& prefix);

// Every game of every candidate prefix.
GameSearch FindGames(const PrefixSearch& search);

}  // namespace vandrel
