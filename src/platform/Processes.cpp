#include "platform/Processes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>

#include "platform/WindowsText.h"
#else
#include <csignal>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vandrel {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The file name at the end of a path written with either kind of folder separator.
std::string_view LastName(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void AddOnce(std::vector<std::string>& found, std::string_view name) {
  const std::string lower = Lower(name);
  for (const std::string& f : found)
    if (Lower(f) == lower) return;
  found.emplace_back(name);
}

#ifndef _WIN32
std::string ReadSmallFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  // A command line is short; a bound keeps an odd one from costing much.
  constexpr std::size_t kLimit = 1 << 16;
  text.resize(kLimit);
  in.read(text.data(), static_cast<std::streamsize>(kLimit));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}
#endif

}  // namespace

bool IsGameProgramName(std::string_view name) {
  const std::string lower = Lower(name);
  constexpr std::string_view kBase = "sims2";
  constexpr std::string_view kExe = ".exe";
  if (lower.size() < kBase.size() + kExe.size() || lower.compare(0, kBase.size(), kBase) != 0 ||
      lower.compare(lower.size() - kExe.size(), kExe.size(), kExe) != 0)
    return false;
  std::string_view middle(lower);
  middle = middle.substr(kBase.size(), middle.size() - kBase.size() - kExe.size());
  if (middle.empty()) return true;
  // An expansion (EP) or stuff pack (SP), then its number.
  if (middle.size() < 3 || (middle.substr(0, 2) != "ep" && middle.substr(0, 2) != "sp")) return false;
  return std::all_of(middle.begin() + 2, middle.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

#ifdef _WIN32

std::vector<std::string> RunningGamePrograms(const fs::path&) {
  std::vector<std::string> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    const std::string path = Narrow(entry.szExeFile);
    const std::string_view name = LastName(path);
    if (IsGameProgramName(name)) AddOnce(found, name);
  }
  CloseHandle(snapshot);
  return found;
}

#else

std::vector<std::string> RunningGamePrograms(const fs::path& processRoot) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(processRoot, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string pid = it->path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
      continue;
    // The short name (cut to 15 characters by the system, which leaves every game program whole).
    std::string comm = ReadSmallFile(it->path() / "comm");
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0')) comm.pop_back();
    if (IsGameProgramName(comm)) AddOnce(found, comm);
    // Each argument of the command line: under Wine the program's Windows path is one of them.
    const std::string cmdline = ReadSmallFile(it->path() / "cmdline");
    for (std::size_t start = 0; start < cmdline.size();) {
      std::size_t end = cmdline.find('\0', start);
      if (end == std::string::npos) end = cmdline.size();
      const std::string_view name = LastName(std::string_view(cmdline).substr(start, end - start));
      if (IsGameProgramName(name)) AddOnce(found, name);
      start = end + 1;
    }
  }
  return found;
}

#endif

void PrepareProcess() {
#ifndef _WIN32
  // A write past the file-size limit, or to a pipe whose reader has gone, then fails with EFBIG or
  // EPIPE, which the writer reports, instead of ending the program half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef __GLIBC__
  // Blocks up to 32 MiB come from the heap rather than from mappings of their own, and up to
  // 64 MiB of free heap is kept rather than given back; larger blocks are mapped and returned as
  // usual. (Setting these also stops the allocator from adjusting them as it goes.)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace vandrel
