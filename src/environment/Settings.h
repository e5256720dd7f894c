// The program's own settings: a few named values, each read or written where it is needed.
//
// Storage: on Windows the registry key HKEY_CURRENT_USER\Software\Orrindale\Vandrel; elsewhere an
// INI file in the user's configuration folder (Orrindale/Vandrel.ini, section [Orrindale/Vandrel]).
// Nothing is cached: every read opens and reads the storage afresh, every write reads, changes one
// value and replaces the whole file through the atomic replace. A damaged or unreadable file reads
// as "every value absent" (so the defaults apply) and is never overwritten with less than it held:
// lines this program does not understand are kept as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Status.h"

namespace vandrel {

// Value names, as stored.
inline constexpr std::string_view kSettingNgbd = "NGBD";
inline constexpr std::string_view kSettingColorScheme = "ColorScheme";
inline constexpr std::string_view kSettingAdvanced = "Advanced";
inline constexpr std::string_view kSettingAdvMsgCnt = "AdvMsgCnt";
inline constexpr std::string_view kSettingArchiveLoc = "ArchiveLoc";
inline constexpr std::string_view kSettingClonePath = "ClonePath";
inline constexpr std::string_view kSettingSort = "Sort";
// Explicit choices for setups where the game's registry keys cannot be found (see GameInstall.h).
inline constexpr std::string_view kSettingUserData = "UserData";  // string: the game's user-data folder
inline constexpr std::string_view kSettingPacks = "Packs";        // string: pack names, comma separated, or "None"
inline constexpr std::string_view kSettingLanguage = "Language";  // integer: a game language code

inline constexpr int kDefaultColorScheme = 1;  // dark
inline constexpr int kAdvancedOn = 1;

// The settings' key, as an INI section name and as the registry path below HKEY_CURRENT_USER.
inline constexpr std::string_view kSettingsSection = "Orrindale/Vandrel";
inline constexpr std::string_view kSettingsRegistryKey = "Software\\Orrindale\\Vandrel";

enum class SortOrder { First, Last, File };

// Where the values live. Integer values that are absent or hold no integer read as nullopt;
// string values that are absent read as nullopt too (callers treat that as empty).
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> ReadString(std::string_view name) const = 0;
  virtual std::optional<std::int32_t> ReadInteger(std::string_view name) const = 0;
  virtual Status WriteString(std::string_view name, std::string_view value) = 0;
  virtual Status WriteInteger(std::string_view name, std::int32_t value) = 0;
};

// An INI file store (every platform; the default one except on Windows).
std::unique_ptr<SettingsStore> OpenIniSettingsStore(std::filesystem::path file);
#ifdef _WIN32
std::unique_ptr<SettingsStore> OpenRegistrySettingsStore();
#endif

// The settings file of this user on platforms without a registry.
std::filesystem::path DefaultSettingsFile();

class Settings {
 public:
  // The current user's settings: the registry key on Windows, DefaultSettingsFile() elsewhere.
  static Settings ForCurrentUser();
  // Settings kept in the given INI file.
  static Settings InFile(std::filesystem::path file);
  explicit Settings(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}

  // Raw access by value name: a string reads empty when absent; an integer is nullopt when absent
  // or not an integer.
  std::string ReadString(std::string_view name) const;
  std::optional<std::int32_t> ReadInteger(std::string_view name) const;
  Status WriteString(std::string_view name, std::string_view value);
  Status WriteInteger(std::string_view name, std::int32_t value);

  // "NGBD": the folder name of the neighborhood open when the program last closed; empty default.
  std::string Ngbd() const { return ReadString(kSettingNgbd); }
  Status SetNgbd(std::string_view folderName) { return WriteString(kSettingNgbd, folderName); }
  // "ColorScheme": 0 light, 1 dark; 1 when absent.
  int ColorScheme() const { return ReadInteger(kSettingColorScheme).value_or(kDefaultColorScheme); }
  Status SetColorScheme(int scheme) { return WriteInteger(kSettingColorScheme, scheme); }
  // "Advanced": on only when the value is the integer 1.
  bool Advanced() const { return ReadInteger(kSettingAdvanced) == kAdvancedOn; }
  Status SetAdvanced(bool on) { return WriteInteger(kSettingAdvanced, on ? kAdvancedOn : 0); }
  // "AdvMsgCnt": how often the Advanced warning was shown; 0 when absent.
  int AdvMsgCnt() const { return ReadInteger(kSettingAdvMsgCnt).value_or(0); }
  Status SetAdvMsgCnt(int count) { return WriteInteger(kSettingAdvMsgCnt, count); }
  // "ArchiveLoc": the backup folder as stored (the rules for an absent or stale value are in
  // Backups.h, BackupFolder).
  std::string ArchiveLoc() const { return ReadString(kSettingArchiveLoc); }
  Status SetArchiveLoc(std::string_view folder) { return WriteString(kSettingArchiveLoc, folder); }
  // "ClonePath": the folder of the last clone file saved or opened, ending in a separator.
  std::string ClonePath() const { return ReadString(kSettingClonePath); }
  Status SetClonePath(std::string_view folder) { return WriteString(kSettingClonePath, folder); }
  // "Sort": "First", "Last" or "File"; anything else behaves as "First".
  SortOrder Sort() const;
  Status SetSort(SortOrder order);

  // Explicit discovery choices; nullopt when not set.
  std::optional<std::string> UserData() const;
  std::optional<std::string> Packs() const;
  std::optional<std::uint32_t> Language() const;

 private:
  std::shared_ptr<SettingsStore> store_;
};

}  // namespace vandrel
