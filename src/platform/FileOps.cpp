#include "platform/FileOps.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileIo.h"
#include "platform/Journal.h"
#include "platform/Paths.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vandrel {
namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

std::string Why(const std::error_code& ec) { return ec.message(); }

Status CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) return Status::Refused("Unable to copy " + from.string() + ": not a file");
  auto data = ReadWholeFile(from);
  if (!data) return Status::Io("Unable to read " + from.string());
  return WriteFileAtomic(to, *data);
}

// Counts the files a copy goes through and reports each one done.
struct CopyCounter {
  const CopyProgress* progress = nullptr;
  std::size_t done = 0;
  std::size_t total = 0;
  void FileDone() {
    ++done;
    // A link counted as one file may lead to a folder of many.
    if (done > total) total = done;
    if (progress && *progress) (*progress)(done, total);
  }
};

// The number of files (links included) below `folder`.
std::size_t CountFiles(const fs::path& folder) {
  std::size_t n = 0;
  std::error_code ec;
  for (const fs::path& item : ListFolder(folder, ec)) {
    std::error_code typeError;
    const bool link = fs::is_symlink(item, typeError);
    if (!link && fs::is_directory(item, typeError)) n += CountFiles(item);
    else ++n;
  }
  return n;
}

// How a copy treats symbolic links inside the tree.
enum class Links {
  Keep,    // copied as links (the trash keeps what it is given)
  Follow,  // replaced by what they lead to (a backup holds data, not links)
};

// The folders a copy is inside of, to refuse a link that leads back into one of them.
using FolderChain = std::vector<fs::path>;

Status CopyTree(const fs::path& from, const fs::path& to, CopyCounter* counter = nullptr, Links links = Links::Keep,
                FolderChain* chain = nullptr) {
  std::error_code ec;
  auto status = fs::symlink_status(from, ec);
  if (ec) return Status::Io("Unable to read " + from.string() + ": " + Why(ec));
  // The program's own journals belong to the place they lie in, never to a copy of it.
  if (IsJournalName(from.filename().string())) return Status::Ok();
  if (fs::is_symlink(status)) {
    if (links == Links::Keep) {
      fs::copy_symlink(from, to, ec);
      if (ec) return Status::Io("Unable to copy " + from.string() + ": " + Why(ec));
      if (counter) counter->FileDone();
      return Status::Ok();
    }
    status = fs::status(from, ec);
    if (ec || !fs::exists(status))
      return Status::Refused("Unable to copy " + from.string() + ": it is a link to something that is not there");
    if (!fs::is_directory(status) && !fs::is_regular_file(status))
      return Status::Refused("Unable to copy " + from.string() + ": it is a link to something that is not a file");
  }
  if (fs::is_directory(status)) {
    FolderChain own;
    if (!chain) chain = &own;
    const fs::path real = fs::weakly_canonical(from, ec);
    // A folder that holds one the copy is already inside of (or is it) would be copied forever.
    for (const fs::path& outer : *chain) {
      auto [r, o] = std::mismatch(real.begin(), real.end(), outer.begin(), outer.end());
      if (r == real.end())
        return Status::Refused("Unable to copy " + from.string() + ": it leads back into a folder that holds it");
    }
    if (chain->size() > 64) return Status::Refused("Unable to copy " + from.string() + ": it is nested too deeply");
    chain->push_back(real);
    fs::create_directory(to, ec);
    if (ec) return Status::Io("Unable to create " + to.string() + ": " + Why(ec));
    for (const fs::path& item : ListFolder(from, ec)) {
      Status s = CopyTree(item, to / item.filename(), counter, links, chain);
      if (!s) return s;
    }
    chain->pop_back();
    return ec ? Status::Io("Unable to read " + from.string() + ": " + Why(ec)) : Status::Ok();
  }
  Status copied = CopyFile(from, to);
  if (copied && counter) counter->FileDone();
  return copied;
}

// A copy or move into the source's own tree would go on feeding itself.
bool InsideOf(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  fs::path i = fs::weakly_canonical(fs::absolute(inner, ec), ec);
  fs::path o = fs::weakly_canonical(fs::absolute(outer, ec), ec);
  auto [oi, ii] = std::mismatch(o.begin(), o.end(), i.begin(), i.end());
  return oi == o.end() || (std::next(oi) == o.end() && oi->empty());
}

Status EnsureFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Status::Io("Unable to create " + folder.string() + ": " + Why(ec));
  if (!fs::is_directory(folder, ec)) return Status::Io("Unable to create " + folder.string() + ": it is not a folder");
  return Status::Ok();
}

#ifdef _WIN32
// Windows will not delete a read-only file; a plain delete or a move takes the whole tree, so the
// read-only marks inside it go first.
void AllowDeleting(const fs::path& item) {
  auto clear = [](const fs::path& p) {
    DWORD attributes = GetFileAttributesW(p.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
      SetFileAttributesW(p.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  };
  std::vector<fs::path> pending{item};
  while (!pending.empty()) {
    const fs::path p = std::move(pending.back());
    pending.pop_back();
    clear(p);
    std::error_code ec;
    if (fs::is_symlink(p, ec) || !fs::is_directory(p, ec)) continue;
    for (fs::path& inside : ListFolder(p, ec)) pending.push_back(std::move(inside));
  }
}

// Renames an item. A file or folder cannot be renamed onto another volume; `otherVolume` tells that
// case, for the caller to copy instead. (The library's rename reports it as a refused access.)
std::error_code RenameItem(const fs::path& from, const fs::path& to, bool& otherVolume) {
  otherVolume = false;
  if (MoveFileExW(from.c_str(), to.c_str(), 0)) return {};
  DWORD error = GetLastError();
  otherVolume = error == ERROR_NOT_SAME_DEVICE;
  return std::error_code(static_cast<int>(error), std::system_category());
}
#else
void AllowDeleting(const fs::path&) {}

std::error_code RenameItem(const fs::path& from, const fs::path& to, bool& otherVolume) {
  std::error_code ec;
  fs::rename(from, to, ec);
  otherVolume = ec == std::errc::cross_device_link;
  return ec;
}

// Percent-encodes a path for the Path= line of a trash info file.
std::string UrlEncodePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string DeletionDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The mount point holding `p` (an existing folder): the last parent on the same device.
fs::path TopFolderOf(fs::path p) {
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return {};
  for (;;) {
    fs::path parent = p.parent_path();
    struct stat ps;
    if (parent == p || ::stat(parent.c_str(), &ps) != 0 || ps.st_dev != st.st_dev) return p;
    p = parent;
  }
}

enum class TrashOutcome { Done, OtherDevice, Failed };

// Moves `item` into the trash folder `trash`, recording `recordedPath` as where it came from.
TrashOutcome TrashInto(const fs::path& trash, const fs::path& item, const std::string& recordedPath, bool copyAcross,
                       std::string& why) {
  fs::path files = trash / "files", info = trash / "info";
  std::error_code ec;
  fs::create_directories(files, ec);
  fs::create_directories(info, ec);
  ::chmod(trash.c_str(), 0700);
  if (!fs::is_directory(files, ec) || !fs::is_directory(info, ec)) {
    why = "no trash folder at " + trash.string();
    return TrashOutcome::Failed;
  }
  // Reserve a name: its info file is created exclusively, so no other program takes it meanwhile.
  // The item's name in the trash is the one it is recorded under.
  std::string base = fs::path(recordedPath).filename().string();
  if (base.empty()) base = item.filename().string();
  fs::path infoFile, target;
  for (unsigned n = 1; n < 10000; ++n) {
    std::string name = n == 1 ? base : base + "." + std::to_string(n);
    target = files / name;
    infoFile = info / (name + ".trashinfo");
    if (Exists(target)) continue;
    int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      break;
    }
    if (errno != EEXIST) {
      why = std::strerror(errno);
      return TrashOutcome::Failed;
    }
    infoFile.clear();
  }
  if (infoFile.empty()) {
    why = "no free name in the trash";
    return TrashOutcome::Failed;
  }
  std::string text = "[Trash Info]\nPath=" + UrlEncodePath(recordedPath) + "\nDeletionDate=" + DeletionDate() + "\n";
  if (Status s = WriteFileAtomic(infoFile, AsBytes(text)); !s) {
    fs::remove(infoFile, ec);
    why = s.message();
    return TrashOutcome::Failed;
  }
  if (::rename(item.c_str(), target.c_str()) == 0) return TrashOutcome::Done;
  int err = errno;
  if (err == EXDEV && copyAcross) {
    // The trash lies on another file system: copy the item there, then remove the original.
    // The original is first set aside under a temporary name in one rename, so that a removal
    // that stops half-way never leaves a partial item where the whole one was.
    Status copied = CopyTree(item, target);
    if (copied) {
      TemporaryName aside(item);
      if (::rename(item.c_str(), aside.path().c_str()) == 0) {
        fs::remove_all(aside.path(), ec);  // what a failure leaves is swept as debris later
        return TrashOutcome::Done;
      }
      copied = Status::Io("Unable to remove " + item.string() + ": " + std::strerror(errno));
    }
    fs::remove_all(target, ec);
    why = copied.message();
  } else {
    why = std::strerror(err);
  }
  fs::remove(infoFile, ec);
  return err == EXDEV && !copyAcross ? TrashOutcome::OtherDevice : TrashOutcome::Failed;
}
#endif

}  // namespace

fs::path HomeTrashFolder() { return DataFolder() / "Trash"; }

Status MoveToTrash(const fs::path& itemIn) { return MoveToTrashAs(itemIn, itemIn); }

Status MoveToTrashAs(const fs::path& itemIn, const fs::path& recordedIn) {
  std::error_code ec;
  fs::path item = fs::absolute(itemIn, ec).lexically_normal();
  if (!item.has_filename()) item = item.parent_path();
  fs::path recorded = fs::absolute(recordedIn, ec).lexically_normal();
  if (!recorded.has_filename()) recorded = recorded.parent_path();
  if (!Exists(item)) return Status::NotFound("Unable to delete " + item.string() + ": it does not exist");
#ifdef _WIN32
  // Where no recycle bin can take the item (a network share, a drive without one) the shell deletes
  // it for good and still reports success: refuse instead, leaving it in place.
  SHQUERYRBINFO bin{};
  bin.cbSize = sizeof bin;
  if (FAILED(SHQueryRecycleBinW(item.root_path().c_str(), &bin)))
    return Status::Io("Unable to move " + item.string() + " to the recycle bin: there is no recycle bin for it");
  std::wstring from = item.wstring();
  from.push_back(L'\0');  // the list ends with two zeros
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  if (SHFileOperationW(&op) != 0 || op.fAnyOperationsAborted) return Status::Io("Unable to delete " + item.string());
  return Status::Ok();
#else
  std::string why;
  switch (TrashInto(HomeTrashFolder(), item, recorded.string(), false, why)) {
    case TrashOutcome::Done: return Status::Ok();
    case TrashOutcome::Failed: return Status::Io("Unable to move " + item.string() + " to the trash: " + why);
    case TrashOutcome::OtherDevice: break;
  }
  // The item's own file system has a trash of its own at its top folder.
  fs::path top = TopFolderOf(item.parent_path());
  if (!top.empty()) {
    fs::path topTrash = top / (".Trash-" + std::to_string(::getuid()));
    std::string relative = recorded.lexically_relative(top).string();
    if (!relative.empty() && relative.rfind("..", 0) != 0 &&
        TrashInto(topTrash, item, relative, false, why) == TrashOutcome::Done)
      return Status::Ok();
  }
  if (TrashInto(HomeTrashFolder(), item, recorded.string(), true, why) == TrashOutcome::Done) return Status::Ok();
  return Status::Io("Unable to move " + item.string() + " to the trash: " + why);
#endif
}

Status MoveContentsToTrash(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> items;
  items = ListFolder(folder, ec);
  if (ec) return Status::Io("Unable to read " + folder.string() + ": " + Why(ec));
  for (const fs::path& p : items)
    if (Status s = MoveToTrash(p); !s) return s;
  return Status::Ok();
}

Status DeleteItem(const fs::path& item) {
  std::error_code ec;
  AllowDeleting(item);
  fs::remove_all(item, ec);
  if (ec) return Status::Io("Unable to delete " + item.string() + ": " + Why(ec));
  return Status::Ok();
}

fs::path FreeNameIn(const fs::path& folder, const fs::path& name) {
  if (!Exists(folder / name)) return name;
  // Put together as paths: on Windows a name need not survive a trip through a narrow string.
  fs::path stem = name.stem(), ext = name.extension();
  if (stem.empty()) stem = name, ext.clear();
  for (unsigned n = 2;; ++n) {
    fs::path candidate = stem;
    candidate += " (" + std::to_string(n) + ")";
    candidate += ext;
    if (!Exists(folder / candidate)) return candidate;
  }
}

// The items directly inside `folder`, read before anything in it changes.
static Status ListItems(const fs::path& folder, std::vector<fs::path>& items) {
  std::error_code ec;
  items = ListFolder(folder, ec);
  if (ec) return Status::Io("Unable to read " + folder.string() + ": " + Why(ec));
  return Status::Ok();
}

Status CopyFolderContents(const fs::path& from, const fs::path& to, const CopyProgress& progress) {
  if (InsideOf(to, from)) return Status::Refused("Unable to copy " + from.string() + " into itself");
  std::vector<fs::path> items;
  if (Status s = ListItems(from, items); !s) return s;
  if (Status s = EnsureFolder(to); !s) return s;
  CopyCounter counter{&progress, 0, progress ? CountFiles(from) : 0};
  if (progress) progress(0, counter.total);
  std::error_code ec;
  FolderChain chain{fs::weakly_canonical(from, ec)};
  for (const fs::path& p : items)
    if (Status s = CopyTree(p, to / FreeNameIn(to, p.filename()), &counter, Links::Follow, &chain); !s) return s;
  (void)FlushFolder(to);
  return Status::Ok();
}

Status MoveFolderContents(const fs::path& from, const fs::path& to) {
  if (InsideOf(to, from)) return Status::Refused("Unable to move " + from.string() + " into itself");
  if (Status s = EnsureFolder(to); !s) return s;
  std::vector<fs::path> items;
  if (Status s = ListItems(from, items); !s) return s;
  std::error_code ec;
  for (const fs::path& p : items) {
    fs::path target = to / FreeNameIn(to, p.filename());
    bool otherVolume = false;
    ec = RenameItem(p, target, otherVolume);
    if (!ec) continue;
    if (!otherVolume) return Status::Io("Unable to move " + p.string() + ": " + Why(ec));
    ec.clear();
    if (Status s = CopyTree(p, target); !s) {
      fs::remove_all(target, ec);
      return s;
    }
    AllowDeleting(p);
    fs::remove_all(p, ec);
    if (ec) return Status::Io("Unable to remove " + p.string() + " after copying it: " + Why(ec));
  }
  return Status::Ok();
}

}  // namespace vandrel
