#include "platform/FileIo.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Journal.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vandrel {
namespace fs = std::filesystem;

namespace {

AtomicWriteFaultHook& FaultHook() {
  static AtomicWriteFaultHook hook;
  return hook;
}

bool Injected(AtomicWriteStage stage) { return FaultHook() && FaultHook()(stage); }

std::string Describe(const fs::path& target, const std::string& what) {
  return "Unable to write " + target.string() + ": " + what;
}

// Temporary items are named ".<name>~vandrel-<pid>-<random>.tmp".
constexpr std::string_view kTemporaryMarker = "~vandrel-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// The part of the target's name kept in a temporary name, so that the whole stays within the
// file systems' 255-byte limit.
constexpr std::size_t kTemporaryNameStemLimit = 180;
constexpr unsigned kTemporaryNameAttempts = 16;
constexpr int kSymbolicLinkHopLimit = 40;
// A temporary item older than this belongs to no write in progress, whoever made it.
constexpr auto kStaleTemporaryAge = std::chrono::hours(24);

// The temporary names held by live TemporaryName objects of this process.
std::mutex gReservedMutex;
std::set<fs::path> gReserved;
std::atomic<unsigned> gTemporaryCounter{0};

void Reserve(const fs::path& p) {
  std::lock_guard lock(gReservedMutex);
  gReserved.insert(p);
}
void Unreserve(const fs::path& p) {
  std::lock_guard lock(gReservedMutex);
  gReserved.erase(p);
}
bool IsReserved(const fs::path& p) {
  std::lock_guard lock(gReservedMutex);
  return gReserved.count(p) != 0;
}

long CurrentProcessId() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

// Whether a process with this id is running (one that exists but is not ours to signal counts).
bool ProcessRunning(long pid) {
  if (pid <= 0) return false;
#ifdef _WIN32
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
#else
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

constexpr std::string_view kSetAsideSuffix = ".old";

fs::path HiddenNameBeside(const fs::path& target, std::string_view ending) {
  // Each thread has its own generator; the counter keeps names of one process apart.
  thread_local std::mt19937 rng{std::random_device{}()};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "%s%ld-%x%06x%s", std::string(kTemporaryMarker).c_str(), CurrentProcessId(),
                gTemporaryCounter.fetch_add(1) & 0xFFFu, static_cast<unsigned>(rng()) & 0xFFFFFFu,
                std::string(ending).c_str());
  // Joined as paths, not as narrow text: on Windows a name need not survive a trip through a string.
  auto stem = target.filename().native();
  if (stem.size() > kTemporaryNameStemLimit) stem.resize(kTemporaryNameStemLimit);
  fs::path name = ".";
  name += stem;
  name += suffix;
  return target.parent_path() / name;
}

fs::path TemporaryBeside(const fs::path& target) { return HiddenNameBeside(target, kTemporarySuffix); }

#ifdef _WIN32
using Handle = int;
Handle OpenExclusive(const fs::path& p) {
  return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool WriteAll(Handle h, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    int n = _write(h, data, chunk);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
bool FlushHandle(Handle h) { return _commit(h) == 0; }
void CloseHandle_(Handle h) { _close(h); }
// The errno of the last system error of a rename, so that the message tells the real reason.
int ErrnoOfLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}
// Whether another program has `path` open in a way that keeps it from being replaced: the game
// holds the neighborhood it plays open without sharing it.
bool HeldBySomeoneElse(const fs::path& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    // Open for reading by others who refuse to share deletion: it can be read but not replaced.
    h = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return false;
    }
  }
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
thread_local bool tTargetHeld = false;
bool RenameOver(const fs::path& from, const fs::path& to) {
  tTargetHeld = false;
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  tTargetHeld = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                (error == ERROR_ACCESS_DENIED && HeldBySomeoneElse(to));
  SetLastError(error);
  errno = ErrnoOfLastError();
  return false;
}
// Why the last RenameOver of this thread failed, in words for the player.
std::string ReplaceFailure() {
  if (tTargetHeld) return std::string(kHeldOpenByAnotherProgram);
  return "could not replace the file (" + std::string(std::strerror(errno)) + ")";
}
void KeepPermissions(Handle, const fs::path&) {}
bool SyncFolder(const fs::path&) { return true; }
#else
using Handle = int;
Handle OpenExclusive(const fs::path& p) { return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
bool WriteAll(Handle h, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(h, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
bool FlushHandle(Handle h) { return ::fsync(h) == 0; }
void CloseHandle_(Handle h) { ::close(h); }
bool RenameOver(const fs::path& from, const fs::path& to) { return ::rename(from.c_str(), to.c_str()) == 0; }
std::string ReplaceFailure() { return "could not replace the file (" + std::string(std::strerror(errno)) + ")"; }
void KeepPermissions(Handle h, const fs::path& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) (void)::fchmod(h, st.st_mode & 07777);
}
bool SyncFolder(const fs::path& folder) {
  int d = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return false;
  // A file system that cannot sync a folder at all (EINVAL) gives no promise to break.
  const bool synced = ::fsync(d) == 0 || errno == EINVAL;
  ::close(d);
  return synced;
}
#endif

#ifndef _WIN32
// The new file takes the target's owner too, where this process may give it (as the owner's
// administrator); otherwise it stays the writer's.
void KeepOwner(Handle h, const fs::path& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) (void)::fchown(h, st.st_uid, st.st_gid);
}
// A file whose owner took away every write permission is one they asked to keep as it is.
bool IsReadOnlyFile(const fs::path& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0;
}
bool CloseChecked(Handle h) { return ::close(h) == 0 || errno == EINTR; }
#else
void KeepOwner(Handle, const fs::path&) {}
// The read-only attribute is how a Windows user asks to keep a file as it is (not every
// implementation of the API refuses a rename over such a file, so it is checked here).
bool IsReadOnlyFile(const fs::path& target) {
  DWORD attributes = GetFileAttributesW(target.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}
bool CloseChecked(Handle h) {
  CloseHandle_(h);
  return true;
}
#endif

// Follows symbolic links from `path` to the item they finally lead to (which need not exist).
Status ResolveLinks(const fs::path& path, fs::path& resolved) {
  fs::path p = path;
  for (int hop = 0; hop < kSymbolicLinkHopLimit; ++hop) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::none) return Status::Io(Describe(path, ec.message()));
    if (!fs::is_symlink(st)) {
      resolved = p;
      return Status::Ok();
    }
    fs::path link = fs::read_symlink(p, ec);
    if (ec) return Status::Io(Describe(path, ec.message()));
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return Status::Refused(Describe(path, "too many levels of symbolic links"));
}

// Why an existing item that is not a regular file cannot be replaced; empty when it can.
std::string NotReplaceable(const fs::path& target) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(target, ec);
  switch (st.type()) {
    case fs::file_type::not_found:
    case fs::file_type::regular: return {};
    case fs::file_type::directory: return "it is a folder";
    case fs::file_type::none: return ec.message();
    default: return "it is not a regular file (a device, a pipe or a socket)";
  }
}

}  // namespace

void SetAtomicWriteFaultHookForTesting(AtomicWriteFaultHook hook) { FaultHook() = std::move(hook); }

AtomicWriteFaultHook FailNthAtomicWriteStage(AtomicWriteStage stage, int n) {
  auto count = std::make_shared<std::atomic<int>>(0);
  return [stage, n, count](AtomicWriteStage s) { return s == stage && ++*count == n; };
}

Status UnableToRead(const fs::path& path, const Status& failure) {
  return failure.WithContext("Unable to read " + path.string());
}

Result<Bytes> ReadFileBytes(const fs::path& path, std::uint64_t largest) {
  std::error_code ec;
  // A folder opens as a stream on some systems and reports a nonsense size; a pipe or a device may
  // never end: only regular files are read.
  fs::file_status st = fs::status(path, ec);
  if (st.type() == fs::file_type::not_found) return Status::NotFound(ec.message());
  if (ec) return Status::Io(ec.message());
  if (fs::is_directory(st)) return Status::Refused("it is a folder");
  if (!fs::is_regular_file(st)) return Status::Refused("it is not a regular file");
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::Io(WhyNotOpenedForReading(path));
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return Status::Io("its size cannot be read");
  if (static_cast<std::uint64_t>(size) > largest)
    return Status::Refused("it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(largest) +
                           " this program reads");
  in.seekg(0, std::ios::beg);
  Bytes data(static_cast<std::size_t>(size));
  errno = 0;
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size))
    return Status::Io(errno != 0 ? std::strerror(errno) : "the file ended early");
  return data;
}

namespace {
// The items of `folder` whose names `keep` takes; a name is looked at before a path is made of it.
template <typename Keep>
std::vector<fs::path> ListFolderWhere(const fs::path& folder, std::error_code& ec, Keep keep) {
  ec.clear();
  std::vector<fs::path> items;
#ifdef _WIN32
  std::wstring pattern = folder.wstring();
  std::replace(pattern.begin(), pattern.end(), L'/', L'\\');
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  // "\\?\" lifts the 260-character limit for an absolute path with a drive.
  if (pattern.size() >= MAX_PATH && pattern.size() > 2 && pattern[1] == L':') pattern = L"\\\\?\\" + pattern;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) ec = std::error_code(static_cast<int>(error), std::system_category());
    return items;
  }
  do {
    const std::wstring_view name = data.cFileName;
    if (name != L"." && name != L".." && keep(name.empty() ? L'\0' : name.front())) items.push_back(folder / name);
  } while (FindNextFileW(search, &data));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    ec = std::error_code(static_cast<int>(error), std::system_category());
    items.clear();
  }
#else
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) {
    ec = std::error_code(errno, std::generic_category());
    return items;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && keep(name.front())) items.push_back(folder / name);
    errno = 0;
  }
  if (errno != 0) {
    ec = std::error_code(errno, std::generic_category());
    items.clear();
  }
  ::closedir(dir);
#endif
  return items;
}
}  // namespace

std::vector<fs::path> ListFolder(const fs::path& folder, std::error_code& ec) {
  return ListFolderWhere(folder, ec, [](auto) { return true; });
}

std::vector<fs::path> ListHiddenItems(const fs::path& folder, std::error_code& ec) {
  return ListFolderWhere(folder, ec, [](auto first) { return first == '.'; });
}

bool HeldOpenByAnotherProgram(const fs::path& path) {
#ifdef _WIN32
  return HeldBySomeoneElse(path);
#else
  (void)path;
  return false;
#endif
}

std::string WhyNotOpenedForReading(const fs::path& path) {
  const int error = errno;
  if (HeldOpenByAnotherProgram(path)) return std::string(kHeldOpenByAnotherProgram);
  return error != 0 ? std::strerror(error) : "it cannot be opened";
}

bool ReadFileInPieces(const fs::path& path, const std::function<void(ByteSpan)>& take) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> piece(std::size_t{1} << 16);
  while (in) {
    in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    take(ByteSpan(piece.data(), static_cast<std::size_t>(in.gcount())));
  }
  return !in.bad() && in.eof();
}

std::optional<Bytes> ReadWholeFile(const fs::path& path) {
  Result<Bytes> read = ReadFileBytes(path);
  if (!read) return std::nullopt;
  return std::move(read).value();
}

TemporaryName::TemporaryName(const fs::path& target) : path_(TemporaryBeside(target)) { Reserve(path_); }

TemporaryName::TemporaryName(TemporaryName&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TemporaryName& TemporaryName::operator=(TemporaryName&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

TemporaryName::~TemporaryName() { Release(); }

void TemporaryName::Release() {
  if (!path_.empty()) Unreserve(path_);
  path_.clear();
}

fs::path SetAsideName(const fs::path& target) { return HiddenNameBeside(target, kSetAsideSuffix); }

bool IsTemporaryName(std::string_view name, long* ownerProcess) {
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kTemporarySuffix)) return false;
  const std::size_t marker = name.rfind(kTemporaryMarker);
  if (marker == std::string_view::npos || marker < 1) return false;
  std::string_view rest = name.substr(marker + kTemporaryMarker.size());
  rest.remove_suffix(kTemporarySuffix.size());
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 >= rest.size()) return false;
  long pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 99999999) return false;
    pid = pid * 10 + (c - '0');
  }
  for (char c : rest.substr(dash + 1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  if (ownerProcess) *ownerProcess = pid;
  return true;
}

std::size_t RemoveStaleTemporaries(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> stale;
  const long self = CurrentProcessId();
  const auto now = fs::file_time_type::clock::now();
  // Temporary names are hidden ones: the others are passed over by their first letter.
  for (const fs::path& item : ListHiddenItems(folder.empty() ? fs::path(".") : folder, ec)) {
    long owner = 0;
    if (!IsTemporaryName(item.filename().string(), &owner)) continue;
    if (IsReserved(item)) continue;
    std::error_code timeError;
    const auto written =
        fs::symlink_status(item, timeError).type() == fs::file_type::symlink ? now : fs::last_write_time(item, timeError);
    const bool old = !timeError && now - written > kStaleTemporaryAge;
    // One of this process that nobody holds is left from a failed step; one of a process that has
    // ended is left from a crash.
    if (owner == self || !ProcessRunning(owner) || old) stale.push_back(item);
  }
  // An item a journal names is part of work that was stopped: its recovery needs it.
  if (!stale.empty()) {
    const std::vector<fs::path> named = PathsNamedByJournals(folder);
    std::erase_if(stale, [&](const fs::path& p) {
      // Temporary names hold a process id and a random part: the name alone tells the item.
      return std::any_of(named.begin(), named.end(), [&](const fs::path& n) { return n.filename() == p.filename(); });
    });
  }
  std::size_t removed = 0;
  for (const fs::path& p : stale) {
    std::error_code removeError;
    if (fs::remove_all(p, removeError) > 0 && !removeError) ++removed;
  }
  return removed;
}

PendingReplace::PendingReplace(PendingReplace&& other) noexcept
    : target_(std::move(other.target_)), name_(std::move(other.name_)) {}

PendingReplace& PendingReplace::operator=(PendingReplace&& other) noexcept {
  if (this != &other) {
    Discard();
    target_ = std::move(other.target_);
    name_ = std::move(other.name_);
  }
  return *this;
}

PendingReplace::~PendingReplace() { Discard(); }

void PendingReplace::Discard() {
  if (!pending()) return;
  std::error_code ignored;
  fs::remove(name_.path(), ignored);
  name_.Release();
}

Status PendingReplace::Commit() {
  if (!pending()) return Status::Refused(Describe(target_, "there is no prepared file to put in its place"));
  FileStep();
  const bool injected = Injected(AtomicWriteStage::Rename);
  if (injected || !RenameOver(name_.path(), target_)) {
    const std::string why =
        injected ? "could not replace the file (" + std::string(std::strerror(errno)) + ")" : ReplaceFailure();
    Discard();
    return Status::Io(Describe(target_, why));
  }
  name_.Release();
  replaced_ = true;
  if (Injected(AtomicWriteStage::SyncFolder) || !SyncFolder(target_.parent_path()))
    return Status::Io(Describe(target_, "the file was replaced, but its folder could not be flushed to disk"));
  return Status::Ok();
}

bool FlushFolder(const fs::path& folder) { return SyncFolder(folder); }

Status CreateFileWith(const fs::path& path, ByteSpan data) {
  FileStep();
  Handle h = OpenExclusive(path);
  if (h < 0) return Status::Io(Describe(path, std::strerror(errno)));
  bool written = WriteAll(h, data.data(), data.size()) && FlushHandle(h);
  std::string why = written ? std::string() : std::string(std::strerror(errno));
  if (!CloseChecked(h) && written) {
    written = false;
    why = std::strerror(errno);
  }
  if (!written) {
    std::error_code ignored;
    fs::remove(path, ignored);
    return Status::Io(Describe(path, why));
  }
  return Status::Ok();
}

namespace {
std::function<void(int)>& FileStepHook() {
  static std::function<void(int)> hook;
  return hook;
}
std::atomic<int> gFileSteps{0};
}  // namespace

void SetFileStepHookForTesting(std::function<void(int)> hook) {
  FileStepHook() = std::move(hook);
  gFileSteps = 0;
}

void FileStep() {
  static const long killAt = [] {
    const char* text = std::getenv("VANDREL_KILL_AT");
    return text ? std::strtol(text, nullptr, 10) : 0L;
  }();
  const int step = ++gFileSteps;
  if (killAt > 0 && step == killAt) {
#ifdef _WIN32
    _exit(137);
#else
    ::_exit(137);
#endif
  }
  if (FileStepHook()) FileStepHook()(step);
}

Result<PendingReplace> PrepareReplace(const fs::path& targetPath, ByteSpan data, SweptFolders* swept) {
  fs::path target;
  if (Status s = ResolveLinks(targetPath, target); !s) return s;
  if (std::string why = NotReplaceable(target); !why.empty()) return Status::Refused(Describe(targetPath, why));
  if (IsReadOnlyFile(target)) return Status::Refused(Describe(targetPath, "the file is read-only"));
  // Temporary files a crash left in this folder go before a new one is made.
  const fs::path folder = target.parent_path();
  if (!swept || std::find(swept->folders.begin(), swept->folders.end(), folder) == swept->folders.end()) {
    RemoveStaleTemporaries(folder);
    if (swept) swept->folders.push_back(folder);
  }
  FileStep();

  TemporaryName name(target);
  Handle h = -1;
  if (Injected(AtomicWriteStage::Create)) {
    errno = EACCES;
  } else {
    for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      if (attempt > 0) name = TemporaryName(target);
      h = OpenExclusive(name.path());
      if (h >= 0 || errno != EEXIST) break;
    }
  }
  if (h < 0) return Status::Io(Describe(targetPath, std::strerror(errno)));
  // Closed on every way out, an exception included: Windows removes no file that is still open.
  struct CloseOnExit {
    Handle& handle;
    ~CloseOnExit() {
      if (handle >= 0) CloseHandle_(handle);
    }
  } closeOnExit{h};

  auto abandon = [&](const std::string& why) -> Status {
    CloseHandle_(h);
    h = -1;
    std::error_code ignored;
    fs::remove(name.path(), ignored);
    return Status::Io(Describe(targetPath, why));
  };
  KeepPermissions(h, target);
  KeepOwner(h, target);
  std::size_t half = data.size() / 2;
  if (!WriteAll(h, data.data(), half)) return abandon(std::strerror(errno));
  if (Injected(AtomicWriteStage::HalfWritten)) return abandon("write refused (no space left on device)");
  if (!WriteAll(h, data.data() + half, data.size() - half)) return abandon(std::strerror(errno));
  if (Injected(AtomicWriteStage::Flush) || !FlushHandle(h)) return abandon("could not flush the file to disk");
  FileStep();
  const bool closed = CloseChecked(h);
  h = -1;
  if (!closed) {
    std::string why = std::strerror(errno);
    std::error_code ignored;
    fs::remove(name.path(), ignored);
    return Status::Io(Describe(targetPath, why));
  }
  return PendingReplace(target, std::move(name));
}

Status WriteFileAtomic(const fs::path& target, ByteSpan data) {
  Result<PendingReplace> prepared = PrepareReplace(target, data);
  if (!prepared) return prepared.status();
  return prepared->Commit();
}

}  // namespace vandrel
