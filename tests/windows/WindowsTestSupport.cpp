/*
 * Gives the Windows tests real system state to look at: processes that have ended or stand still,
 * a redirected documents folder, recycle bin counts and read-only files. The two process helpers
 * share one launcher, which leaves both handles of the new process for its caller to close. The
 * two classes hold their change from constructor to destructor, and each destructor does nothing
 * when its constructor got no handle.
 */
#include "WindowsTestSupport.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

namespace vandrel::test {
namespace fs = std::filesystem;

namespace {
// Starts the command interpreter with `flags`; its process information, or nothing.
std::optional<PROCESS_INFORMATION> StartCommandInterpreter(const wchar_t* arguments, DWORD flags) {
  // CreateProcessW may write into its command line, so it gets a buffer of its own and not a
  // literal.
  std::wstring commandLine = std::wstring(L"cmd.exe ") + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags | CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process))
    return std::nullopt;
  return process;
}
}  // namespace

long EndedProcessId() {
  auto process = StartCommandInterpreter(L"/c exit 0", 0);
  if (!process) return 0;
  WaitForSingleObject(process->hProcess, INFINITE);
  CloseHandle(process->hThread);
  CloseHandle(process->hProcess);
  return static_cast<long>(process->dwProcessId);
}

RunningProcess::RunningProcess() {
  if (auto process = StartCommandInterpreter(L"/c exit 0", CREATE_SUSPENDED)) {
    // The main thread starts suspended and is never resumed, so `exit 0` does not run and the
    // process stays until the destructor ends it.
    CloseHandle(process->hThread);
    process_ = process->hProcess;
    id_ = static_cast<long>(process->dwProcessId);
  }
}

RunningProcess::~RunningProcess() {
  if (!process_) return;
  TerminateProcess(process_, 0);
  // TerminateProcess can return before the process is gone; the wait makes sure it has ended when
  // the destructor returns.
  WaitForSingleObject(process_, INFINITE);
  CloseHandle(process_);
}

constexpr wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

PersonalFolderSetting::PersonalFolderSetting(const fs::path& folder) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  key_ = key;
  DWORD size = 0, type = 0;
  // Asked without a buffer, the call gives the size in bytes and the type; the second call fetches
  // the data. Unless both succeed, hadOld_ stays false and the destructor deletes the value
  // instead of restoring it.
  if (RegQueryValueExW(key, L"Personal", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    old_.resize(size);
    hadOld_ = RegQueryValueExW(key, L"Personal", nullptr, &type, old_.data(), &size) == ERROR_SUCCESS;
    oldType_ = type;
  }
  const std::wstring text = folder.wstring();
  // The size counts bytes with the ending null: a path of 10 characters gives (10 + 1) * 2 = 22.
  set_ = RegSetValueExW(key, L"Personal", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

PersonalFolderSetting::~PersonalFolderSetting() {
  if (!key_) return;
  HKEY key = static_cast<HKEY>(key_);
  if (hadOld_)
    RegSetValueExW(key, L"Personal", 0, oldType_, old_.data(), static_cast<DWORD>(old_.size()));
  else
    RegDeleteValueW(key, L"Personal");
  RegCloseKey(key);
}

std::optional<long long> RecycleBinItemCount() {
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  if (FAILED(SHQueryRecycleBinW(nullptr, &info))) return std::nullopt;
  return info.i64NumItems;
}

bool IsReadOnly(const fs::path& item) {
  DWORD attributes = GetFileAttributesW(item.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so the flag test alone would call an absent file
  // read-only.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void SetReadOnly(const fs::path& item, bool readOnly) {
  DWORD attributes = GetFileAttributesW(item.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  attributes = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
  SetFileAttributesW(item.c_str(), attributes);
}

bool Switch(const char* name) {
  const char* value = std::getenv(name);
  return value && std::string(value) == "1";
}

std::optional<fs::path> OtherVolumeFolder() {
  const wchar_t* value = _wgetenv(L"VANDREL_OTHER_VOLUME_DIR");
  if (!value || !*value) return std::nullopt;
  std::error_code ec;
  if (!fs::is_directory(value, ec)) return std::nullopt;
  return fs::path(value);
}

}  // namespace vandrel::test
