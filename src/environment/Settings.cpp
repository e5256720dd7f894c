#include "environment/Settings.h"

#include <cctype>
#include <charconv>
#include <system_error>
#include <vector>

#include "platform/FileIo.h"
#include "platform/Paths.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/WindowsText.h"
#endif

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSortFirst = "First";
constexpr std::string_view kSortLast = "Last";
constexpr std::string_view kSortFile = "File";

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  text = Trim(text);
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return v;
}

// Values are written on one line: backslash, CR and LF are escaped.
std::string Escape(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      char e = value[++i];
      if (e == 'n') out += '\n';
      else if (e == 'r') out += '\r';
      else if (e == '\\') out += '\\';
      else out += '\\', out += e;
    } else {
      out += c;
    }
  }
  return out;
}

// One INI file, split into lines that are kept verbatim unless this program rewrites them.
struct IniText {
  std::vector<std::string> lines;

  static IniText Parse(std::string_view text) {
    IniText ini;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ini.lines.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
    return ini;
  }

  static std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return Trim(line.substr(1, line.size() - 2));
  }

  // The line index of `name` inside our section, and the index after the section's last line.
  struct Place {
    std::optional<std::size_t> valueLine;
    std::optional<std::size_t> sectionEnd;  // insertion point; nullopt when the section is absent
  };
  Place Find(std::string_view name) const {
    Place place;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (auto section = SectionName(lines[i])) {
        inSection = SameName(*section, kSettingsSection);
        if (inSection) place.sectionEnd = i + 1;
        continue;
      }
      if (!inSection) continue;
      std::string_view line = Trim(lines[i]);
      if (!line.empty()) place.sectionEnd = i + 1;
      std::size_t eq = line.find('=');
      if (eq == std::string_view::npos || line.front() == ';' || line.front() == '#') continue;
      if (!place.valueLine && SameName(Trim(line.substr(0, eq)), name)) place.valueLine = i;
    }
    return place;
  }

  std::optional<std::string> Value(std::string_view name) const {
    Place place = Find(name);
    if (!place.valueLine) return std::nullopt;
    std::string_view line = Trim(lines[*place.valueLine]);
    return Unescape(Trim(line.substr(line.find('=') + 1)));
  }

  void Set(std::string_view name, std::string_view value) {
    std::string line = std::string(name) + "=" + Escape(value);
    Place place = Find(name);
    if (place.valueLine) {
      lines[*place.valueLine] = line;
    } else if (place.sectionEnd) {
      lines.insert(lines.begin() + static_cast<long>(*place.sectionEnd), line);
    } else {
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
      lines.push_back("[" + std::string(kSettingsSection) + "]");
      lines.push_back(line);
    }
  }

  std::string Text() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
};

class IniSettingsStore final : public SettingsStore {
 public:
  explicit IniSettingsStore(fs::path file) : file_(std::move(file)) {}

  std::optional<std::string> ReadString(std::string_view name) const override {
    std::error_code ec;
    if (!fs::is_regular_file(file_, ec)) return std::nullopt;
    auto data = ReadWholeFile(file_);
    if (!data) return std::nullopt;
    return IniText::Parse(ToString(*data)).Value(name);
  }
  std::optional<std::int32_t> ReadInteger(std::string_view name) const override {
    auto text = ReadString(name);
    return text ? ParseInt32(*text) : std::nullopt;
  }
  Status WriteString(std::string_view name, std::string_view value) override {
    std::error_code ec;
    IniText ini;
    if (fs::exists(file_, ec)) {
      auto data = fs::is_regular_file(file_, ec) ? ReadWholeFile(file_) : std::nullopt;
      // A file that exists but cannot be read is left alone: rewriting it would lose its contents.
      if (!data) return Status::Io("Unable to read the settings file " + file_.string());
      ini = IniText::Parse(ToString(*data));
    }
    ini.Set(name, value);
    fs::create_directories(file_.parent_path(), ec);
    return WriteFileAtomic(file_, AsBytes(ini.Text()));
  }
  Status WriteInteger(std::string_view name, std::int32_t value) override {
    return WriteString(name, std::to_string(value));
  }

 private:
  fs::path file_;
};

#ifdef _WIN32

// The settings key, open for one access and closed after it. Reading only opens it: a player who
// never changes a setting leaves no trace in the registry. Writing creates it when missing.
class SettingsKey {
 public:
  enum class Access { Read, Write };
  explicit SettingsKey(Access access) {
    const std::wstring name = Widen(kSettingsRegistryKey);
    const LONG result = access == Access::Read
                            ? RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ, &key_)
                            : RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                              nullptr, &key_, nullptr);
    if (result != ERROR_SUCCESS) key_ = nullptr;
  }
  ~SettingsKey() {
    if (key_) RegCloseKey(key_);
  }
  SettingsKey(const SettingsKey&) = delete;
  SettingsKey& operator=(const SettingsKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

class RegistrySettingsStore final : public SettingsStore {
 public:
  std::optional<std::string> ReadString(std::string_view name) const override {
    SettingsKey key(SettingsKey::Access::Read);
    if (!key.get()) return std::nullopt;
    std::wstring wname = Widen(name);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), wname.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &got) !=
        ERROR_SUCCESS)
      return std::nullopt;
    buffer.back() = L'\0';
    return Narrow(std::wstring(buffer.data()));
  }
  std::optional<std::int32_t> ReadInteger(std::string_view name) const override {
    SettingsKey key(SettingsKey::Access::Read);
    if (!key.get()) return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(key.get(), Widen(name).c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
      return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  Status WriteString(std::string_view name, std::string_view value) override {
    SettingsKey key(SettingsKey::Access::Write);
    std::wstring w = Widen(value);
    if (!key.get() || RegSetValueExW(key.get(), Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                                     static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
      return Status::Io("Unable to write the setting " + std::string(name));
    return Status::Ok();
  }
  Status WriteInteger(std::string_view name, std::int32_t value) override {
    SettingsKey key(SettingsKey::Access::Write);
    DWORD v = static_cast<DWORD>(value);
    if (!key.get() || RegSetValueExW(key.get(), Widen(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v),
                                     sizeof v) != ERROR_SUCCESS)
      return Status::Io("Unable to write the setting " + std::string(name));
    return Status::Ok();
  }
};
#endif

}  // namespace

std::unique_ptr<SettingsStore> OpenIniSettingsStore(fs::path file) {
  return std::make_unique<IniSettingsStore>(std::move(file));
}
#ifdef _WIN32
std::unique_ptr<SettingsStore> OpenRegistrySettingsStore() { return std::make_unique<RegistrySettingsStore>(); }
#endif

fs::path DefaultSettingsFile() { return ConfigFolder() / "Orrindale" / "Vandrel.ini"; }

Settings Settings::ForCurrentUser() {
#ifdef _WIN32
  return Settings(std::shared_ptr<SettingsStore>(OpenRegistrySettingsStore()));
#else
  return InFile(DefaultSettingsFile());
#endif
}

Settings Settings::InFile(fs::path file) {
  return Settings(std::shared_ptr<SettingsStore>(OpenIniSettingsStore(std::move(file))));
}

std::string Settings::ReadString(std::string_view name) const { return store_->ReadString(name).value_or(""); }
std::optional<std::int32_t> Settings::ReadInteger(std::string_view name) const { return store_->ReadInteger(name); }
Status Settings::WriteString(std::string_view name, std::string_view value) { return store_->WriteString(name, value); }
Status Settings::WriteInteger(std::string_view name, std::int32_t value) { return store_->WriteInteger(name, value); }

SortOrder Settings::Sort() const {
  std::string v = ReadString(kSettingSort);
  if (v == kSortLast) return SortOrder::Last;
  if (v == kSortFile) return SortOrder::File;
  return SortOrder::First;
}

Status Settings::SetSort(SortOrder order) {
  std::string_view text = order == SortOrder::Last ? kSortLast : order == SortOrder::File ? kSortFile : kSortFirst;
  return WriteString(kSettingSort, text);
}

std::optional<std::string> Settings::UserData() const {
  auto v = store_->ReadString(kSettingUserData);
  if (!v || Trim(*v).empty()) return std::nullopt;
  return v;
}

std::optional<std::string> Settings::Packs() const {
  auto v = store_->ReadString(kSettingPacks);
  if (!v || Trim(*v).empty()) return std::nullopt;
  return v;
}

std::optional<std::uint32_t> Settings::Language() const {
  auto v = store_->ReadInteger(kSettingLanguage);
  if (!v || *v < 1) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

}  // namespace vandrel
