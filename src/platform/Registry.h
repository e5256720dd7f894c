// Read access to a Windows-style registry: open a key without creating it, read its string values.
//
// Two backends sit behind this interface: the files of a Wine prefix (WineRegistry.cpp, on every
// platform) and the real registry in its 32-bit view (WindowsRegistry.cpp, Windows only). Key paths
// are written with backslashes, relative to the root ("Software\EA GAMES\The Sims 2"); a leading
// backslash is allowed. Key and value names compare without regard to case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vandrel {

enum class RegistryRoot { LocalMachine, CurrentUser };

// An open key. Lives independently of the registry object that opened it.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // The text of a string value (plain or expandable, unexpanded), UTF-8; nullopt when the key has
  // no value of that name or the value holds no text. An empty name reads the key's default value.
  virtual std::optional<std::string> ReadString(std::string_view name) const = 0;
  // A 32-bit integer value; nullopt when absent or of another type.
  virtual std::optional<std::uint32_t> ReadInteger(std::string_view name) const = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens an existing key (never creates one); nullptr when it does not exist.
  virtual std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) const = 0;

  bool KeyExists(RegistryRoot root, std::string_view path) const { return OpenKey(root, path) != nullptr; }
  // Opens the key and reads one string value; nullopt when either is missing.
  std::optional<std::string> ReadString(RegistryRoot root, std::string_view path, std::string_view name) const {
    auto key = OpenKey(root, path);
    return key ? key->ReadString(name) : std::nullopt;
  }
};

// A registry with no keys at all: used where no registry can be found, so discovery falls back to
// its defaults and the user's explicit choices.
class EmptyRegistry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot, std::string_view) const override { return nullptr; }
};

// The registry of a Wine prefix, read from its `system.reg` (HKEY_LOCAL_MACHINE) and `user.reg`
// (HKEY_CURRENT_USER) as they are when this is called. A missing or unreadable file gives a root
// without keys. Lookups of "Software\..." find a 32-bit program's keys under
// "Software\Wow6432Node\..." first, as the 32-bit view of a 64-bit Windows does.
std::unique_ptr<Registry> OpenWineRegistry(const std::filesystem::path& prefix);

// Parses the text of one Wine registry file (the format Wine writes: "[Key\\Path] time" section
// headers, then "name"=value lines). Exposed for tests and for the prefix documents lookup.
std::unique_ptr<Registry> ParseWineRegistryFiles(std::string_view systemReg, std::string_view userReg);

#ifdef _WIN32
// The registry of this Windows machine in its 32-bit view.
std::unique_ptr<Registry> OpenWindowsRegistry();
#endif

}  // namespace vandrel
