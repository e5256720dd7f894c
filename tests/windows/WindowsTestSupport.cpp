#include "WindowsTestSupport.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

namespace vandrel::test {
namespace fs = std::filesystem;

namespace {

// One argument quoted as the C runtime's command-line parser reads it back.
std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

}  // namespace

int RunProgram(const std::wstring& program, const std::vector<std::wstring>& args) {
  std::wstring commandLine = QuoteArgument(program);
  for (const std::wstring& arg : args) commandLine += L" " + QuoteArgument(arg);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

namespace {
// Starts the command interpreter with `flags`; its process information, or nothing.
std::optional<PROCESS_INFORMATION> StartCommandInterpreter(const wchar_t* arguments, DWORD flags) {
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
    CloseHandle(process->hThread);
    process_ = process->hProcess;
    id_ = static_cast<long>(process->dwProcessId);
  }
}

RunningProcess::~RunningProcess() {
  if (!process_) return;
  TerminateProcess(process_, 0);
  WaitForSingleObject(process_, INFINITE);
  CloseHandle(process_);
}

std::optional<long long> RecycleBinItemCount() {
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  if (FAILED(SHQueryRecycleBinW(nullptr, &info))) return std::nullopt;
  return info.i64NumItems;
}

bool IsReadOnly(const fs::path& item) {
  DWORD attributes = GetFileAttributesW(item.c_str());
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
