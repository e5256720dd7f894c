#include "platform/Paths.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileIo.h"

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>

#include "platform/WindowsText.h"
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr std::string_view kPersonalValue = "Personal";

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

#ifndef _WIN32
// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a quoted absolute path or "$HOME/...".
std::optional<fs::path> UserDirsDocuments() {
  fs::path file = ConfigFolder() / "user-dirs.dirs";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  auto data = ReadWholeFile(file);
  if (!data) return std::nullopt;
  std::string text(data->begin(), data->end());
  std::size_t start = 0;
  std::optional<fs::path> found;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first);
    constexpr std::string_view kName = "XDG_DOCUMENTS_DIR=";
    if (line.rfind(kName, 0) != 0) continue;
    std::string value = line.substr(kName.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      unescaped += value[i];
    }
    if (unescaped.rfind("$HOME", 0) == 0) {
      std::string rest = unescaped.substr(5);
      if (!rest.empty() && rest.front() != '/') continue;
      while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
      found = rest.empty() ? HomeFolder() : HomeFolder() / rest;
    } else if (!unescaped.empty() && unescaped.front() == '/') {
      found = fs::path(unescaped);
    }
  }
  return found;
}

std::vector<std::string> UnixUserNames() {
  std::vector<std::string> names;
  for (const char* var : {"USER", "LOGNAME"})
    if (auto v = Env(var)) names.push_back(*v);
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) names.emplace_back(pw->pw_name);
  return names;
}
#else
// An environment variable as a path, read in UTF-16 so that any folder name survives.
std::optional<fs::path> EnvPath(const wchar_t* name) {
  const wchar_t* v = _wgetenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}
std::vector<std::string> UnixUserNames() {
  std::vector<std::string> names;
  if (auto v = Env("USERNAME")) names.push_back(*v);
  return names;
}
#endif

// Whether the drive of a Windows path maps the host's root folder.
bool OnHostRootDrive(const fs::path& prefix, std::string_view windowsPath) {
  if (windowsPath.empty()) return false;
  char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0])));
  std::error_code ec;
  fs::path real = fs::canonical(prefix / "dosdevices" / (std::string(1, drive) + ":"), ec);
  return !ec && real == real.root_path();
}

}  // namespace

fs::path HomeFolder() {
#ifdef _WIN32
  if (auto v = EnvPath(L"USERPROFILE")) return *v;
#endif
  if (auto v = Env("HOME")) return fs::path(*v);
#ifndef _WIN32
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir);
#endif
  return fs::current_path();
}

fs::path DocumentsFolder() {
#ifdef _WIN32
  wchar_t buffer[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, buffer) == S_OK) return fs::path(buffer);
  return HomeFolder() / "Documents";
#else
  if (auto v = Env("XDG_DOCUMENTS_DIR")) return fs::path(*v);
  if (auto p = UserDirsDocuments()) return *p;
  return HomeFolder() / "Documents";
#endif
}

fs::path ConfigFolder() {
#ifdef _WIN32
  if (auto v = EnvPath(L"APPDATA")) return *v;
#endif
  if (auto v = Env("XDG_CONFIG_HOME"); v && fs::path(*v).is_absolute()) return fs::path(*v);
  return HomeFolder() / ".config";
}

fs::path DataFolder() {
  if (auto v = Env("XDG_DATA_HOME"); v && fs::path(*v).is_absolute()) return fs::path(*v);
  return HomeFolder() / ".local" / "share";
}

fs::path DefaultWinePrefix() {
  if (auto v = Env("WINEPREFIX")) return fs::path(*v);
  return HomeFolder() / ".wine";
}

fs::path PathFromUtf8(std::string_view text) {
#ifdef _WIN32
  return fs::path(Widen(text));  // a broken sequence becomes U+FFFD rather than an exception
#else
  return fs::path(std::string(text));  // the native narrow form is the bytes themselves
#endif
}

fs::path JoinWindowsPath(const fs::path& base, std::string_view relative) {
  // "." stays where it is and ".." goes back one part, but never above `base`, as a path never
  // climbs above its drive's root on Windows.
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : relative) {
    if (c == '\\' || c == '/') flush();
    else part += c;
  }
  flush();
  fs::path out = base;
  for (const std::string& p : parts) out /= PathFromUtf8(p);
  return out;
}

fs::path ResolveCaseInsensitive(const fs::path& path) {
  fs::path out;
  bool matching = true;
  for (const fs::path& component : path) {
    fs::path candidate = out / component;
    std::error_code ec;
    if (!matching || out.empty() || component == "." || component == ".." || fs::exists(candidate, ec)) {
      out = candidate;
      continue;
    }
    std::string wanted = Lower(component.string());
    bool found = false;
    for (const fs::path& item : ListFolder(out, ec)) {
      if (Lower(item.filename().string()) == wanted) {
        out = item;
        found = true;
        break;
      }
    }
    if (!found) {
      out = candidate;
      matching = false;
    }
  }
  return out;
}

std::optional<fs::path> WinePathToHost(const fs::path& prefix, std::string_view windowsPath) {
  if (windowsPath.size() < 2 || windowsPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(windowsPath[0])))
    return std::nullopt;
  char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0])));
  // A drive reaches outside the prefix only where its dosdevices link takes it, as Wine maps it;
  // the drive's real folder is the one shown, not the link.
  fs::path root = prefix / "dosdevices" / (std::string(1, drive) + ":");
  if (!IsFolder(root)) {
    if (drive != 'c' || !IsFolder(prefix / "drive_c")) return std::nullopt;
    root = prefix / "drive_c";
  }
  std::error_code ec;
  if (fs::path real = fs::canonical(root, ec); !ec) root = real;
  return ResolveCaseInsensitive(JoinWindowsPath(root, windowsPath.substr(2)));
}

fs::path WineDocumentsFolder(const fs::path& prefix, const Registry& prefixRegistry) {
  if (auto personal = prefixRegistry.ReadString(RegistryRoot::CurrentUser, kShellFoldersKey, kPersonalValue)) {
    // The registry's text may name any folder of a drive. A drive that maps the host's whole file
    // system (Wine's Z:) would let it name any host folder, so its folders are not taken from the
    // registry; the prefix's own users folder below is used instead.
    if (auto host = WinePathToHost(prefix, *personal); host && IsFolder(*host) && !OnHostRootDrive(prefix, *personal))
      return *host;
  }
  fs::path users = ResolveCaseInsensitive(prefix / "drive_c" / "users");
  std::vector<fs::path> candidates;
  for (const std::string& user : UnixUserNames()) {
    candidates.push_back(ResolveCaseInsensitive(users / user / "Documents"));
    candidates.push_back(ResolveCaseInsensitive(users / user / "My Documents"));
  }
  for (const fs::path& c : candidates)
    if (IsFolder(c)) return c;
  // A prefix made by another account: the one user folder that has documents.
  std::error_code ec;
  for (auto it = fs::directory_iterator(users, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = Lower(it->path().filename().string());
    if (name == "public" || !IsFolder(it->path())) continue;
    for (const char* docs : {"Documents", "My Documents"}) {
      fs::path c = ResolveCaseInsensitive(it->path() / docs);
      if (IsFolder(c)) return c;
    }
  }
  return candidates.empty() ? users / "Documents" : candidates.front();
}

}  // namespace vandrel
