// The Windows registry in its 32-bit view (the view the game's own 32-bit installer wrote to).
// Compiled on Windows only.
#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/WindowsText.h"

namespace vandrel {
namespace {


class WindowsKey final : public RegistryKey {
 public:
  // Takes ownership of an already opened handle, which the destructor closes, so the caller must
  // not close it as well.
  explicit WindowsKey(HKEY key) : key_(key) {}
  ~WindowsKey() override { RegCloseKey(key_); }

  std::optional<std::string> ReadString(std::string_view name) const override {
    std::wstring wname = Widen(name);
    DWORD type = 0, size = 0;
    // With no data buffer, this call reports only the type and the size in bytes, so a value that
    // isn't text is turned away before anything is allocated.
    if (RegQueryValueExW(key_, wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // Registry text may be stored without a terminator, hence one spare zeroed element: 6 bytes of
    // "abc" give 4 elements.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    // If the value has outgrown the buffer since the size was read, this call fails and the result
    // is nullopt.
    if (RegQueryValueExW(key_, wname.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &got) !=
        ERROR_SUCCESS)
      return std::nullopt;
    // The second read may fill the spare element too, and the pointer constructor below needs a
    // zero to stop at.
    buffer.back() = L'\0';
    return Narrow(std::wstring(buffer.data()));
  }

  std::optional<std::uint32_t> ReadInteger(std::string_view name) const override {
    std::wstring wname = Widen(name);
    // The size goes in as the capacity, so data longer than 4 bytes fails the call instead of
    // overrunning the integer.
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(key_, wname.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
      return std::nullopt;
    return value;
  }

 private:
  HKEY key_;
};

class WindowsRegistry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) const override {
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    HKEY base = root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    HKEY key = nullptr;
    // Any failure to open, including denied access, looks like a missing key to the caller.
    if (RegOpenKeyExW(base, Widen(path).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
      return nullptr;
    return std::make_unique<WindowsKey>(key);
  }
};

}  // namespace

std::unique_ptr<Registry> OpenWindowsRegistry() { return std::make_unique<WindowsRegistry>(); }

}  // namespace vandrel
#endif
