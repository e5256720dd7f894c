#include "environment/Prefixes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>

#include "environment/GameInstall.h"
#include "environment/SteamLibraries.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSteamFlatpak = ".var/app/com.valvesoftware.Steam";
constexpr std::string_view kBottlesFlatpak = ".var/app/com.usebottles.bottles";
// A Lutris game configuration is a few kilobytes.
constexpr std::uintmax_t kLargestLutrisConfig = 1024 * 1024;

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);  // false for a link loop (ELOOP) as for a missing folder
}

bool LooksLikePrefix(const fs::path& p) {
  std::error_code ec;
  return IsFolder(p) && (IsFolder(p / "drive_c") || fs::is_regular_file(p / "system.reg", ec));
}

// The sub-folders of `folder`, sorted by name; none when it cannot be listed.
std::vector<fs::path> SubFolders(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (IsFolder(it->path())) out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<fs::path> FilesEndingIn(const fs::path& folder, std::string_view ending) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code fileEc;
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
        fs::is_regular_file(it->path(), fileEc))
      out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string ReadConfigText(const fs::path& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec || size > kLargestLutrisConfig) return {};
  auto data = ReadWholeFile(path);
  return data ? std::string(data->begin(), data->end()) : std::string();
}

std::optional<fs::path> EnvPath(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

std::string ReadRegistryText(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  auto data = ReadWholeFile(path);
  return data ? std::string(data->begin(), data->end()) : std::string();
}

// Whether registry text names the game's keys ("...\\The Sims 2", in any case).
bool NamesTheGame(std::string_view text) {
  constexpr std::string_view kName = "the sims 2";
  auto it = std::search(text.begin(), text.end(), kName.begin(), kName.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  return it != text.end();
}

}  // namespace

std::string_view LauncherName(LauncherKind kind) {
  switch (kind) {
    case LauncherKind::Given: return "given";
    case LauncherKind::Wine: return "Wine";
    case LauncherKind::Proton: return "Steam (Proton)";
    case LauncherKind::ProtonFlatpak: return "Steam Flatpak (Proton)";
    case LauncherKind::Bottles: return "Bottles";
    case LauncherKind::BottlesFlatpak: return "Bottles Flatpak";
    case LauncherKind::Lutris: return "Lutris";
    case LauncherKind::GamesFolder: return "~/Games";
  }
  return "Wine";
}

PrefixSearch PrefixSearchForCurrentUser() {
  PrefixSearch search;
  search.Home = HomeFolder();
  search.DataHome = DataFolder();
  search.ConfigHome = ConfigFolder();
  search.WinePrefixVariable = EnvPath("WINEPREFIX");
  return search;
}

std::vector<fs::path> LutrisPrefixesOf(std::string_view yaml) {
  std::vector<fs::path> out;
  bool inGame = false;
  std::size_t start = 0;
  while (start < yaml.size()) {
    std::size_t end = yaml.find('\n', start);
    if (end == std::string_view::npos) end = yaml.size();
    std::string_view line = yaml.substr(start, end - start);
    start = end + 1;
    if (line.empty() || Trimmed(line).empty() || Trimmed(line).front() == '#') continue;
    bool indented = line.front() == ' ' || line.front() == '\t';
    if (!indented) {
      inGame = Trimmed(line) == "game:";
      continue;
    }
    std::string text = Trimmed(line);
    constexpr std::string_view kKey = "prefix:";
    if (!inGame || text.rfind(kKey, 0) != 0) continue;
    std::string value = Trimmed(std::string_view(text).substr(kKey.size()));
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (value.empty() || value.find('\0') != std::string::npos) continue;
    out.emplace_back(value);
  }
  return out;
}

std::vector<PrefixCandidate> CandidatePrefixes(const PrefixSearch& search) {
  std::vector<PrefixCandidate> listed;
  auto add = [&](const fs::path& p, LauncherKind kind) { listed.push_back({p, kind}); };
  const fs::path& home = search.Home;

  if (search.WinePrefixVariable) add(*search.WinePrefixVariable, LauncherKind::Wine);
  add(home / ".wine", LauncherKind::Wine);

  const std::pair<fs::path, LauncherKind> steamRoots[] = {
      // The real installation first, so its paths are the ones shown; ~/.steam usually links to it.
      {search.DataHome / "Steam", LauncherKind::Proton},
      {home / ".local" / "share" / "Steam", LauncherKind::Proton},
      {home / ".steam" / "steam", LauncherKind::Proton},
      {home / ".steam" / "root", LauncherKind::Proton},
      {home / kSteamFlatpak / ".local" / "share" / "Steam", LauncherKind::ProtonFlatpak},
      {home / kSteamFlatpak / "data" / "Steam", LauncherKind::ProtonFlatpak},
  };
  for (const auto& [root, kind] : steamRoots) {
    if (!IsFolder(root)) continue;
    for (const fs::path& library : SteamLibraryFolders(root))
      for (const fs::path& app : SubFolders(library / "steamapps" / "compatdata")) add(app / "pfx", kind);
  }

  for (const fs::path& bottle : SubFolders(search.DataHome / "bottles" / "bottles")) add(bottle, LauncherKind::Bottles);
  for (const fs::path& bottle : SubFolders(home / kBottlesFlatpak / "data" / "bottles" / "bottles"))
    add(bottle, LauncherKind::BottlesFlatpak);

  for (const fs::path& configs : {search.ConfigHome / "lutris" / "games", search.DataHome / "lutris" / "games"}) {
    for (const fs::path& file : FilesEndingIn(configs, ".yml")) {
      for (fs::path prefix : LutrisPrefixesOf(ReadConfigText(file))) {
        std::string text = prefix.string();
        if (text == "~" || text.rfind("~/", 0) == 0) prefix = home / text.substr(std::min<std::size_t>(2, text.size()));
        if (prefix.is_absolute()) add(prefix, LauncherKind::Lutris);
      }
    }
  }
  for (const fs::path& folder : SubFolders(home / "Games")) add(folder, LauncherKind::GamesFolder);

  std::vector<PrefixCandidate> out;
  std::vector<fs::path> seen;
  for (PrefixCandidate& c : listed) {
    if (!LooksLikePrefix(c.Prefix)) continue;
    std::error_code ec;
    fs::path real = fs::canonical(c.Prefix, ec);
    if (ec) continue;
    if (std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
    seen.push_back(real);
    out.push_back(std::move(c));
  }
  return out;
}

std::optional<fs::path> UserDataFolderByNeighborhoods(const fs::path& prefix) {
  fs::path users = ResolveCaseInsensitive(prefix / "drive_c" / "users");
  for (const fs::path& user : SubFolders(users)) {
    for (const char* documents : {"Documents", "My Documents"}) {
      fs::path games = ResolveCaseInsensitive(user / documents / std::string(kGameDocumentsSubfolder));
      for (const fs::path& game : SubFolders(games))
        if (IsFolder(ResolveCaseInsensitive(game / std::string(kNeighborhoodsSubfolder)))) return game;
    }
  }
  return std::nullopt;
}

std::optional<FoundGame> FindGameInPrefix(const PrefixCandidate& candidate) {
  FoundGame game;
  game.Prefix = candidate.Prefix;
  game.Launcher = candidate.Launcher;
  // A Proton prefix's registry runs to megabytes and a player may have dozens of them: a registry
  // whose text never names the game holds none of its keys and is not parsed.
  std::string machine = ReadRegistryText(candidate.Prefix / "system.reg");
  std::string user = ReadRegistryText(candidate.Prefix / "user.reg");
  if (!NamesTheGame(machine) && !NamesTheGame(user)) machine.clear(), user.clear();
  auto registry = ParseWineRegistryFiles(machine, user);
  GameEnvironment env;
  DetectDisplayNameAndLanguage(*registry, env);
  game.FromRegistry = registry->KeyExists(RegistryRoot::LocalMachine, kGameKey) ||
                      registry->KeyExists(RegistryRoot::CurrentUser, kGameKey);
  if (!env.DisplayName.empty()) {
    fs::path documents = WineDocumentsFolder(candidate.Prefix, *registry);
    game.DisplayName = env.DisplayName;
    game.UserDataFolder =
        ResolveCaseInsensitive(JoinWindowsPath(documents / std::string(kGameDocumentsSubfolder), env.DisplayName));
    return game;
  }
  if (auto folder = UserDataFolderByNeighborhoods(candidate.Prefix)) {
    game.DisplayName = folder->filename().string();
    game.UserDataFolder = *folder;
    return game;
  }
  if (game.FromRegistry) return game;  // installed, without a display name: the catalogue says so
  return std::nullopt;
}

GameSearch FindGames(const PrefixSearch& search) {
  GameSearch out;
  for (const PrefixCandidate& candidate : CandidatePrefixes(search)) {
    try {
      if (auto game = FindGameInPrefix(candidate)) out.Games.push_back(std::move(*game));
    } catch (const std::exception& e) {
      out.Problems.push_back({candidate.Prefix, candidate.Launcher, e.what()});
    }
  }
  return out;
}

}  // namespace vandrel
