#include "environment/GameInstall.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "environment/Prefixes.h"
#include "platform/Paths.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRegistrySource = "registry";
constexpr std::string_view kSettingsSource = "settings";
constexpr std::string_view kDocumentsSource = "documents";
constexpr std::string_view kUserDataOption = "--user-data";
constexpr std::string_view kLanguageArgument = "/l";
constexpr std::uint32_t kLargestLanguageCode = 255;  // codes are stored in one byte of each text entry

struct LanguageName {
  std::uint32_t code;
  std::string_view name;
};
constexpr std::array kLanguageNames{
    LanguageName{1, "english us"},          LanguageName{1, "usenglish"},
    LanguageName{2, "english uk"},          LanguageName{2, "ukenglish"},
    LanguageName{3, "french"},              LanguageName{4, "german"},
    LanguageName{5, "italian"},             LanguageName{6, "spanish"},
    LanguageName{7, "dutch"},               LanguageName{8, "danish"},
    LanguageName{9, "swedish"},             LanguageName{10, "norwegian"},
    LanguageName{11, "finnish"},            LanguageName{11, "finish"},
    LanguageName{12, "hebrew"},             LanguageName{13, "russian"},
    LanguageName{14, "portuguese"},         LanguageName{15, "japanese"},
    LanguageName{16, "polish"},             LanguageName{17, "traditional chinese"},
    LanguageName{17, "chinese traditional"}, LanguageName{18, "simplified chinese"},
    LanguageName{18, "chinese simplified"}, LanguageName{19, "thai"},
    LanguageName{20, "korean"},
};

struct LanguageFont {
  std::uint32_t code;
  UiFont font;
};
constexpr UiFont kArial{0, "Arial"};
constexpr UiFont kTrebuchet{0, "Trebuchet MS"};  // 20 and every code not listed
constexpr std::array kLanguageFonts{
    LanguageFont{1, kArial},  LanguageFont{2, kArial},  LanguageFont{3, kArial},  LanguageFont{4, kArial},
    LanguageFont{5, kArial},  LanguageFont{6, kArial},  LanguageFont{7, kArial},  LanguageFont{9, kArial},
    LanguageFont{14, kArial}, LanguageFont{16, kArial}, LanguageFont{15, {128, "MS Gothic"}},
    LanguageFont{17, {128, "MingLiU"}}, LanguageFont{18, {128, "MS Hei"}}, LanguageFont{19, {128, "Angsana New"}},
};

// The pack keys under HKEY_LOCAL_MACHINE, each with the flag it sets; a flag with two keys takes
// the second only when the first is missing.
struct PackKey {
  bool GameEnvironment::*flag;
  std::string_view key;
  std::string_view alternative;
  std::string_view settingName;
};
constexpr std::array kPackKeys{
    PackKey{&GameEnvironment::HasUniversity, "Software\\EA GAMES\\The Sims 2 University", "", "university"},
    PackKey{&GameEnvironment::HasNightlife, "Software\\EA GAMES\\The Sims 2 Nightlife",
            "Software\\EA GAMES\\The Sims 2 Deluxe", "nightlife"},
    PackKey{&GameEnvironment::HasBusiness, "Software\\EA GAMES\\The Sims 2 Open For Business", "", "business"},
    PackKey{&GameEnvironment::HasPets, "Software\\EA GAMES\\The Sims 2 Pets", "", "pets"},
    PackKey{&GameEnvironment::HasSeasons, "Software\\EA GAMES\\The Sims 2 Seasons", "", "seasons"},
    PackKey{&GameEnvironment::HasBonVoyage, "Software\\EA GAMES\\The Sims 2 Bon Voyage", "", "bonvoyage"},
    PackKey{&GameEnvironment::HasFreeTime, "Software\\EA GAMES\\The Sims 2 FreeTime", "", "freetime"},
};

// The keys that may hold "LanguageName", in the order they are consulted; the last that exists wins.
constexpr std::array<std::string_view, 4> kLanguageKeys{
    "Software\\EA GAMES\\The Sims 2\\1.0",
    "Software\\EA GAMES\\The Sims 2 University\\1.0",
    "Software\\EA GAMES\\The Sims 2 Nightlife\\1.0",
    "Software\\EA GAMES\\The Sims 2 Open For Business\\1.0",
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void ClearPacks(GameEnvironment& env) {
  for (const PackKey& pack : kPackKeys) env.*pack.flag = false;
}

}  // namespace

std::uint32_t LanguageCodeFromName(std::string_view name) {
  std::string lowered = Lower(name);
  for (const LanguageName& entry : kLanguageNames)
    if (entry.name == lowered) return entry.code;
  return kDefaultGameLanguage;
}

UiFont FontForLanguage(std::uint32_t code) {
  for (const LanguageFont& entry : kLanguageFonts)
    if (entry.code == code) return entry.font;
  return kTrebuchet;
}

std::uint32_t LanguageFromArguments(const std::vector<std::string>& arguments, std::uint32_t language) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (Lower(arguments[i]) != kLanguageArgument) continue;
    language = kDefaultGameLanguage;
    if (i + 1 < arguments.size()) {
      const std::string& next = arguments[i + 1];
      std::uint32_t value = 0;
      auto [p, ec] = std::from_chars(next.data(), next.data() + next.size(), value, 10);
      if (!next.empty() && ec == std::errc() && p == next.data() + next.size() && value <= kLargestLanguageCode)
        language = value;
    }
  }
  return language;
}

void DetectPacks(const Registry& registry, GameEnvironment& env) {
  ClearPacks(env);
  for (const PackKey& pack : kPackKeys) {
    bool found = registry.KeyExists(RegistryRoot::LocalMachine, pack.key);
    if (!found && !pack.alternative.empty()) found = registry.KeyExists(RegistryRoot::LocalMachine, pack.alternative);
    env.*pack.flag = found;
  }
}

void PacksFromSetting(std::string_view packs, GameEnvironment& env) {
  ClearPacks(env);
  std::size_t start = 0;
  while (start <= packs.size()) {
    std::size_t end = packs.find(',', start);
    if (end == std::string_view::npos) end = packs.size();
    std::string name = WithoutBlanks(packs.substr(start, end - start));
    for (const PackKey& pack : kPackKeys)
      if (name == pack.settingName) env.*pack.flag = true;
    start = end + 1;
  }
}

void DetectDisplayNameAndLanguage(const Registry& registry, GameEnvironment& env) {
  env.DisplayName.clear();
  env.DisplayNameFromCurrentUser = false;
  if (auto name = registry.ReadString(RegistryRoot::CurrentUser, kGameKey, kDisplayNameValue); name && !name->empty()) {
    env.DisplayName = *name;
    env.DisplayNameFromCurrentUser = true;
  } else if (auto machine = registry.ReadString(RegistryRoot::LocalMachine, kGameKey, kDisplayNameValue)) {
    env.DisplayName = *machine;
  }

  // Each key is tried under the current root first; a key missing there moves the search to
  // HKEY_LOCAL_MACHINE for good, and the key is tried again there.
  RegistryRoot root = env.DisplayNameFromCurrentUser ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine;
  std::optional<std::string> languageName;
  for (std::string_view keyPath : kLanguageKeys) {
    auto key = registry.OpenKey(root, keyPath);
    if (!key && root != RegistryRoot::LocalMachine) {
      root = RegistryRoot::LocalMachine;
      key = registry.OpenKey(root, keyPath);
    }
    if (key) languageName = key->ReadString(kLanguageNameValue).value_or("");
  }
  env.LanguageName = languageName.value_or("");
}

GameEnvironment DiscoverGame(const Registry& registry, const fs::path& gameDocuments, const Settings& settings,
                             const DiscoveryOptions& options) {
  GameEnvironment env;
  env.ColorScheme = settings.ColorScheme();
  env.GameDocumentsFolder = gameDocuments;
  env.ProgramDocumentsFolder = DocumentsFolder();

  if (auto packs = settings.Packs()) {
    PacksFromSetting(*packs, env);
    env.PacksSource = kSettingsSource;
  } else {
    DetectPacks(registry, env);
    env.PacksSource = kRegistrySource;
  }

  env.Ngbd = settings.Ngbd();
  DetectDisplayNameAndLanguage(registry, env);

  if (options.userData) {
    env.UserDataFolder = *options.userData;
    env.UserDataSource = kUserDataOption;
  } else if (auto chosen = settings.UserData()) {
    env.UserDataFolder = fs::path(*chosen);
    env.UserDataSource = kSettingsSource;
  } else if (!env.DisplayName.empty()) {
    // Inside a Wine prefix the game's folders may differ in case from the names in its registry.
    fs::path gameFolder = JoinWindowsPath(gameDocuments / std::string(kGameDocumentsSubfolder), env.DisplayName);
    env.UserDataFolder = ResolveCaseInsensitive(gameFolder);
    env.UserDataSource = kRegistrySource;
  }
  if (!env.UserDataFolder.empty())
    env.NeighborhoodsFolder = ResolveCaseInsensitive(env.UserDataFolder / std::string(kNeighborhoodsSubfolder));

  if (auto language = settings.Language()) {
    env.GameLanguage = *language;
    env.LanguageSource = kSettingsSource;
  } else {
    env.GameLanguage = LanguageCodeFromName(env.LanguageName);
    env.LanguageSource = kRegistrySource;
  }
  UiFont font = FontForLanguage(env.GameLanguage);
  env.UiCharset = font.Charset;
  env.UiFontName = std::string(font.FaceName);

  // The command line comes last and leaves the font as it is.
  std::uint32_t fromArguments = LanguageFromArguments(options.arguments, env.GameLanguage);
  bool hasLanguageArgument = std::any_of(options.arguments.begin(), options.arguments.end(),
                                         [](const std::string& a) { return Lower(a) == kLanguageArgument; });
  if (hasLanguageArgument) {
    env.GameLanguage = fromArguments;
    env.LanguageSource = kLanguageArgument;
  }
  return env;
}

GameEnvironment DiscoverGame(const Settings& settings, const DiscoveryOptions& options) {
#ifdef _WIN32
  if (!options.winePrefix) {
    auto registry = OpenWindowsRegistry();
    GameEnvironment env = DiscoverGame(*registry, DocumentsFolder(), settings, options);
    env.RegistryFound = true;
    return env;
  }
#endif
  PrefixCandidate chosen{DefaultWinePrefix(), LauncherKind::Wine};
  std::optional<fs::path> foundUserData;
  std::size_t gamesFound = 0;
  if (options.winePrefix) {
    chosen = {*options.winePrefix, LauncherKind::Given};
    try {
      if (auto game = FindGameInPrefix(chosen)) foundUserData = game->UserDataFolder;
    } catch (const std::exception&) {
      // The registry read below reports the prefix as it finds it.
    }
  } else {
    GameSearch search = FindGames(PrefixSearchForCurrentUser());
    gamesFound = search.Games.size();
    const FoundGame* pick = search.Games.empty() ? nullptr : &search.Games.front();
    if (auto remembered = settings.ReadString(kSettingGamePrefix); !remembered.empty()) {
      for (const FoundGame& game : search.Games) {
        std::error_code ec;
        if (fs::equivalent(game.Prefix, PathFromUtf8(remembered), ec)) {
          pick = &game;
          break;
        }
      }
    }
    if (pick) {
      chosen = {pick->Prefix, pick->Launcher};
      foundUserData = pick->UserDataFolder;
    }
  }
  const fs::path& prefix = chosen.Prefix;
  auto registry = OpenWineRegistry(prefix);
  GameEnvironment env = DiscoverGame(*registry, WineDocumentsFolder(prefix, *registry), settings, options);
  std::error_code ec;
  env.WinePrefix = prefix;
  env.Launcher = std::string(LauncherName(chosen.Launcher));
  env.GamesFound = gamesFound;
  env.RegistryFound = fs::exists(prefix / "system.reg", ec) || fs::exists(prefix / "user.reg", ec);
  if (env.UserDataSource.empty() && foundUserData && !foundUserData->empty()) {
    env.UserDataFolder = *foundUserData;
    env.NeighborhoodsFolder = ResolveCaseInsensitive(env.UserDataFolder / std::string(kNeighborhoodsSubfolder));
    env.UserDataSource = kDocumentsSource;
  }
  return env;
}

}  // namespace vandrel
