#include "platform/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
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

fs::path TemporaryBeside(const fs::path& target, unsigned attempt) {
  static std::mt19937 rng{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.%u.tmp", static_cast<unsigned>(rng()), attempt);
  // Joined as paths, not as narrow text: on Windows a name need not survive a trip through a string.
  fs::path name = ".";
  name += target.filename();
  name += suffix;
  return target.parent_path() / name;
}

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
bool RenameOver(const fs::path& from, const fs::path& to) {
  // A read-only file is one its owner asked to keep as it is. Windows refuses to rename over it, but
  // not every implementation of its API does (Wine replaces it): refuse it here the same way.
  DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    errno = EACCES;
    return false;
  }
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  errno = ErrnoOfLastError();
  return false;
}
void KeepPermissions(Handle, const fs::path&) {}
void SyncFolder(const fs::path&) {}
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
void KeepPermissions(Handle h, const fs::path& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) (void)::fchmod(h, st.st_mode & 07777);
}
void SyncFolder(const fs::path& folder) {
  int d = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    (void)::fsync(d);
    ::close(d);
  }
}
#endif

}  // namespace

void SetAtomicWriteFaultHookForTesting(AtomicWriteFaultHook hook) { FaultHook() = std::move(hook); }

std::optional<Bytes> ReadWholeFile(const fs::path& path) {
  // A folder opens as a stream on some systems and reports a nonsense size: only regular files count.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  in.seekg(0, std::ios::beg);
  Bytes data(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
  return data;
}

Status WriteFileAtomic(const fs::path& target, ByteSpan data) {
  std::error_code ec;
  if (fs::is_directory(target, ec)) return Status::Refused(Describe(target, "it is a folder"));

  fs::path temp;
  Handle h = -1;
  for (unsigned attempt = 0; attempt < 16 && h < 0; ++attempt) {
    temp = TemporaryBeside(target, attempt);
    if (Injected(AtomicWriteStage::Create)) {
      errno = EACCES;
      break;
    }
    h = OpenExclusive(temp);
    if (h < 0 && errno != EEXIST) break;
  }
  if (h < 0) return Status::Io(Describe(target, std::strerror(errno)));

  auto abandon = [&](const std::string& why) {
    CloseHandle_(h);
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Status::Io(Describe(target, why));
  };

  KeepPermissions(h, target);
  std::size_t half = data.size() / 2;
  if (!WriteAll(h, data.data(), half)) return abandon(std::strerror(errno));
  if (Injected(AtomicWriteStage::HalfWritten)) return abandon("write refused (no space left on device)");
  if (!WriteAll(h, data.data() + half, data.size() - half)) return abandon(std::strerror(errno));
  if (Injected(AtomicWriteStage::Flush) || !FlushHandle(h)) return abandon("could not flush the file to disk");
  CloseHandle_(h);
  h = -1;
  if (Injected(AtomicWriteStage::Rename) || !RenameOver(temp, target)) {
    std::string why = std::strerror(errno);
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Status::Io(Describe(target, "could not replace the file (" + why + ")"));
  }
  SyncFolder(target.parent_path());
  return Status::Ok();
}

}  // namespace vandrel
