// Finding the installed game: its expansion packs, its user-data folder and its language, from the
// game's registry keys (a Wine prefix's registry files on Linux, the registry on Windows), the
// documents folder the game writes into, the program's settings and the command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "environment/Settings.h"
#include "formats/Packs.h"
#include "platform/Registry.h"

namespace vandrel {

// Registry keys of the game (below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER).
inline constexpr std::string_view kGameKey = "Software\\EA GAMES\\The Sims 2";
inline constexpr std::string_view kDisplayNameValue = "DisplayName";
inline constexpr std::string_view kLanguageNameValue = "LanguageName";
// The game's user data lies in documents + "EA Games\" + display name.
inline constexpr std::string_view kGameDocumentsSubfolder = "EA Games";
inline constexpr std::string_view kNeighborhoodsSubfolder = "Neighborhoods";
inline constexpr std::uint32_t kDefaultGameLanguage = 1;  // US English
// The setting that remembers which of several games found the player chose: its Wine prefix.
inline constexpr std::string_view kSettingGamePrefix = "GamePrefix";

// Everything discovery finds; set once at start and read by the rest of the program.
struct GameEnvironment {
  // The game's user-data folder and its Neighborhoods folder; both empty when no display name was
  // found and no explicit folder was given.
  std::filesystem::path UserDataFolder;
  std::filesystem::path NeighborhoodsFolder;
  std::uint32_t GameLanguage = kDefaultGameLanguage;
  std::uint8_t UiCharset = 0;
  std::string UiFontName = "Arial";
  bool HasUniversity = false;
  bool HasNightlife = false;
  bool HasBusiness = false;
  bool HasPets = false;
  bool HasSeasons = false;
  bool HasBonVoyage = false;
  bool HasFreeTime = false;
  int ColorScheme = kDefaultColorScheme;
  std::string Ngbd;  // the "NGBD" setting, for preselecting a neighborhood

  // How it was found.
  std::string DisplayName;           // the game's display name ("" when none)
  bool DisplayNameFromCurrentUser = false;
  std::string LanguageName;          // the "LanguageName" found ("" when none)
  std::filesystem::path WinePrefix;  // the prefix read (empty when the Windows registry was used)
  std::string Launcher;              // the kind of launcher the prefix belongs to ("" on Windows)
  std::size_t GamesFound = 0;        // how many games the search of every prefix found
  bool RegistryFound = false;        // the prefix has registry files (always true on Windows)
  std::filesystem::path GameDocumentsFolder;     // the documents folder the game sees
  std::filesystem::path ProgramDocumentsFolder;  // the user's documents folder (backups, clones)
  std::string UserDataSource;  // "--user-data", "settings", "registry", "documents" or "" (not found)
  std::string PacksSource;     // "registry" or "settings"
  std::string LanguageSource;  // "registry", "settings", or "/l" when the command line set it
};

// The pack flags of an environment as one value.
inline Packs PacksOf(const GameEnvironment& env) {
  return {env.HasUniversity, env.HasNightlife, env.HasBusiness, env.HasPets,
          env.HasSeasons,    env.HasBonVoyage, env.HasFreeTime};
}

// The explicit choices of the command line.
struct DiscoveryOptions {
  std::optional<std::filesystem::path> userData;    // --user-data DIR: the game's user-data folder
  std::optional<std::filesystem::path> winePrefix;  // --wine-prefix DIR
  std::vector<std::string> arguments;               // the program's arguments, searched for "/l N"
};

// The language code of a language name (compared lower-cased); 1 for any name not in the table.
std::uint32_t LanguageCodeFromName(std::string_view name);

struct UiFont {
  std::uint8_t Charset;
  std::string_view FaceName;
};
// The window font for a language code.
UiFont FontForLanguage(std::uint32_t code);

// The language after the command line: each argument equal to "/l" (in any case) sets it to the
// number in the next argument, or to 1 when that is missing or not a language number.
std::uint32_t LanguageFromArguments(const std::vector<std::string>& arguments, std::uint32_t language);

// Pack flags from the registry (HKEY_LOCAL_MACHINE keys; Nightlife or else Deluxe).
void DetectPacks(const Registry& registry, GameEnvironment& env);
// Pack flags from a "Packs" setting: names separated by commas (University, Nightlife, Business,
// Pets, Seasons, BonVoyage, FreeTime; blanks and case do not matter; "None" for no pack).
void PacksFromSetting(std::string_view packs, GameEnvironment& env);
// The display name (HKEY_CURRENT_USER first, then HKEY_LOCAL_MACHINE) and the language name.
void DetectDisplayNameAndLanguage(const Registry& registry, GameEnvironment& env);

// The whole discovery over a given registry and the documents folder the game writes into.
GameEnvironment DiscoverGame(const Registry& registry, const std::filesystem::path& gameDocuments,
                             const Settings& settings, const DiscoveryOptions& options);

// The whole discovery for this platform: the Windows registry and documents folder on Windows,
// else a Wine prefix and its user's documents folder. The prefix is --wine-prefix when given, else
// the game found in every prefix the player has (see Prefixes.h): the one the "GamePrefix" setting
// names when that is among them, else the first found; with no game anywhere, $WINEPREFIX or
// ~/.wine. In a prefix whose registry names no display name, the user-data folder is the one found
// by its Neighborhoods folder (source "documents").
GameEnvironment DiscoverGame(const Settings& settings, const DiscoveryOptions& options);

}  // namespace vandrel
