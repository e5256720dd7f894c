#include "platform/Journal.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/FileIo.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalPrefix = ".vandrel-";
constexpr std::string_view kJournalSuffix = ".journal";
constexpr std::string_view kJournalHeader = "vandrel-journal 1";
constexpr std::string_view kJournalEnd = "end";
// A journal names a few dozen items at most; anything far larger is not one of ours.
constexpr std::uintmax_t kJournalSizeLimit = 4u << 20;

// Fields are separated by tabs and records by line ends: those, the percent sign and the other
// control bytes are written as %XX.
std::string Encode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == '%' || c == 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = line.find(separator, start);
    parts.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec));
}

std::string NumberText(std::uint64_t n) { return std::to_string(n); }
std::optional<std::uint64_t> ParseNumber(const std::string& text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// A test can make the second name of a file fail, as on a file system without hard links.
bool& HardLinksRefused() {
  static bool refused = false;
  return refused;
}

}  // namespace

void SetHardLinksRefusedForTesting(bool refused) { HardLinksRefused() = refused; }

fs::path JournalPath(const fs::path& folder, std::string_view kind) {
  return folder / (std::string(kJournalPrefix) + std::string(kind) + std::string(kJournalSuffix));
}

bool IsJournalName(std::string_view name) {
  return name.size() > kJournalPrefix.size() + kJournalSuffix.size() && name.starts_with(kJournalPrefix) &&
         name.ends_with(kJournalSuffix);
}

std::vector<fs::path> FindJournals(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const fs::path& item : ListFolder(folder.empty() ? fs::path(".") : folder, ec))
    if (IsJournalName(item.filename().string())) found.push_back(item);
  std::sort(found.begin(), found.end());
  return found;
}

std::string PathText(const fs::path& p) {
  std::u8string text = p.u8string();
  return std::string(text.begin(), text.end());
}

fs::path PathFromText(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

namespace {

std::string JournalText(const Journal& journal) {
  std::string text(kJournalHeader);
  text += '\n';
  text += Encode(journal.Kind);
  text += '\n';
  for (const auto& record : journal.Records) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i > 0) text += '\t';
      text += Encode(record[i]);
    }
    text += '\n';
  }
  text += kJournalEnd;
  text += '\n';
  return text;
}

// Writes the journal as the atomic replace does (a temporary file beside it, written whole and
// flushed, then renamed into place), except that its folder is not flushed: for a caller that
// flushes the folder itself before relying on the journal.
Status WriteJournalUnflushedName(const fs::path& path, const Journal& journal) {
  const std::string text = JournalText(journal);
  Result<PendingReplace> prepared = PrepareReplace(path, AsBytes(text));
  if (!prepared) return prepared.status();
  FileStep();
  std::error_code ec;
  fs::rename(prepared->temporary(), prepared->target(), ec);
  // Gives up the temporary name; after the rename there is no file left under it.
  prepared->Discard();
  if (ec) return Status::Io("Unable to write " + path.string() + ": " + ec.message());
  return Status::Ok();
}

// Removes the journal without flushing its folder.
void RemoveJournalUnflushed(const fs::path& path) {
  FileStep();
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

Status WriteJournal(const fs::path& path, const Journal& journal) {
  return WriteFileAtomic(path, AsBytes(JournalText(journal)));
}

Status RemoveJournal(const fs::path& path) {
  FileStep();
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) return Status::Io("Unable to remove " + path.string() + ": " + ec.message());
  if (!FlushFolder(path.parent_path()))
    return Status::Io("Unable to flush " + path.parent_path().string() + " to disk after removing " +
                      path.filename().string());
  return Status::Ok();
}

std::optional<Journal> ReadJournal(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > kJournalSizeLimit) return std::nullopt;
  auto data = ReadWholeFile(path);
  if (!data) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
  std::vector<std::string_view> lines = Split(text, '\n');
  // The header, the kind, the records, "end", and the empty rest after the last line end.
  if (lines.size() < 4 || lines[0] != kJournalHeader || lines.back() != "" || lines[lines.size() - 2] != kJournalEnd)
    return std::nullopt;
  Journal journal;
  auto kind = Decode(lines[1]);
  if (!kind) return std::nullopt;
  journal.Kind = *kind;
  for (std::size_t i = 2; i + 2 < lines.size(); ++i) {
    std::vector<std::string> record;
    for (std::string_view field : Split(lines[i], '\t')) {
      auto decoded = Decode(field);
      if (!decoded) return std::nullopt;
      record.push_back(std::move(*decoded));
    }
    journal.Records.push_back(std::move(record));
  }
  return journal;
}

std::vector<fs::path> PathsNamedByJournals(const fs::path& folder) {
  std::vector<fs::path> named;
  const fs::path here = folder.empty() ? fs::path(".") : folder;
  for (const fs::path& place : {here, here.parent_path()}) {
    if (place.empty()) continue;
    for (const fs::path& journalPath : FindJournals(place)) {
      auto journal = ReadJournal(journalPath);
      if (!journal) continue;
      for (const auto& record : journal->Records)
        for (std::size_t i = 1; i < record.size(); ++i)
          if (!record[i].empty()) named.push_back(PathFromText(record[i]));
    }
  }
  return named;
}

namespace {

// The digest of a fingerprint: four lanes over little-endian 8-byte words, many times faster than a
// byte-at-a-time hash, which matters when a neighborhood of a thousand character files is loaded or
// saved. Bytes short of a whole 32-byte block wait for the next piece, so the digest of contents
// read in pieces is that of the same contents in one.
class WordDigest {
 public:
  void Add(const std::uint8_t* data, std::size_t size) {
    size_ += size;
    std::size_t i = 0;
    while (pendingSize_ != 0 && i < size) {
      pending_[pendingSize_++] = data[i++];
      if (pendingSize_ == 32) {
        MixBlocks(pending_, 1);
        pendingSize_ = 0;
      }
    }
    const std::size_t blocks = (size - i) / 32;
    MixBlocks(data + i, blocks);
    i += blocks * 32;
    for (; i < size; ++i) pending_[pendingSize_++] = data[i];
  }
  Fingerprint Finish() const {
    std::uint64_t h = size_ * kPrime;
    for (std::uint64_t lane : lanes_) h = (h ^ lane) * kPrime + (h >> 29);
    for (std::size_t i = 0; i < pendingSize_; ++i) h = (h ^ pending_[i]) * 0x100000001b3ull;
    h ^= h >> 32;
    return {size_, h};
  }

 private:
  static constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
  static std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, p, sizeof v);
    } else {
      for (int b = 7; b >= 0; --b) v = (v << 8) | p[b];
    }
    return v;
  }
  static std::uint64_t Mix(std::uint64_t lane, const std::uint8_t* word) {
    const std::uint64_t l = (lane ^ Load64(word)) * kPrime;
    return (l << 31) | (l >> 33);
  }
  // The lanes stay in registers over a run of blocks: each is a chain of its own, so the four run
  // side by side.
  void MixBlocks(const std::uint8_t* data, std::size_t blocks) {
    std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    for (std::size_t n = 0; n < blocks; ++n, data += 32) {
      a = Mix(a, data);
      b = Mix(b, data + 8);
      c = Mix(c, data + 16);
      d = Mix(d, data + 24);
    }
    lanes_[0] = a, lanes_[1] = b, lanes_[2] = c, lanes_[3] = d;
  }
  std::uint64_t lanes_[4] = {1, 2, 3, 4};
  std::uint64_t size_ = 0;
  std::uint8_t pending_[32] = {};
  std::size_t pendingSize_ = 0;
};

// The byte-at-a-time 64-bit FNV-1a that fingerprints were made with before: only to settle the
// journals such a version left behind.
class ByteDigest {
 public:
  void Add(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      digest_ ^= data[i];
      digest_ *= 0x100000001b3ull;
    }
    size_ += size;
  }
  Fingerprint Finish() const { return {size_, digest_}; }

 private:
  std::uint64_t digest_ = 0xcbf29ce484222325ull;
  std::uint64_t size_ = 0;
};

template <class Digest>
std::optional<Fingerprint> DigestOfFile(const fs::path& path) {
  // Read in pieces, so that a fingerprint never holds a whole package in memory.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  Digest digest;
  if (!ReadFileInPieces(path, [&](ByteSpan piece) { digest.Add(piece.data(), piece.size()); })) return std::nullopt;
  return digest.Finish();
}

}  // namespace

Fingerprint FingerprintOf(ByteSpan data) {
  WordDigest digest;
  digest.Add(data.data(), data.size());
  return digest.Finish();
}

std::optional<Fingerprint> FingerprintOfFile(const fs::path& path) { return DigestOfFile<WordDigest>(path); }

// ---- Durable replace of a group --------------------------------------------------------------------

namespace {

constexpr std::string_view kGroupKind = "replace";
// Fields of a file record: its tag, target, kept copy, new image, old size, old digest, new size,
// new digest. The tag tells the digest: "file2" records hold FingerprintOf's; "file" records, left
// by a version that fingerprinted byte at a time, hold ByteDigest's.
constexpr std::string_view kGroupFileRecord = "file2";
constexpr std::string_view kByteDigestFileRecord = "file";
constexpr std::size_t kGroupFileFields = 8;

struct GroupEntry {
  fs::path Target;
  fs::path Kept;
  fs::path New;
  Fingerprint Old;
  Fingerprint NewPrint;
  bool ByteDigests = false;  // the record was written with the byte-at-a-time digest
};

std::optional<Fingerprint> PrintAsRecorded(const GroupEntry& e, const fs::path& path) {
  return e.ByteDigests ? DigestOfFile<ByteDigest>(path) : FingerprintOfFile(path);
}

std::vector<std::string> FileRecord(const GroupEntry& e) {
  return {std::string(kGroupFileRecord), PathText(e.Target),       PathText(e.Kept),
          PathText(e.New),               NumberText(e.Old.Size),   NumberText(e.Old.Digest),
          NumberText(e.NewPrint.Size),   NumberText(e.NewPrint.Digest)};
}

std::optional<std::vector<GroupEntry>> GroupEntries(const Journal& journal) {
  if (journal.Kind != kGroupKind) return std::nullopt;
  std::vector<GroupEntry> entries;
  for (const auto& r : journal.Records) {
    if (r.size() != kGroupFileFields || (r[0] != kGroupFileRecord && r[0] != kByteDigestFileRecord))
      return std::nullopt;
    auto os = ParseNumber(r[4]), od = ParseNumber(r[5]), ns = ParseNumber(r[6]), nd = ParseNumber(r[7]);
    if (!os || !od || !ns || !nd || r[1].empty() || r[2].empty() || r[3].empty()) return std::nullopt;
    entries.push_back({PathFromText(r[1]), PathFromText(r[2]), PathFromText(r[3]), {*os, *od}, {*ns, *nd},
                       r[0] == kByteDigestFileRecord});
  }
  return entries;
}

// Keeps the old contents of `target` under `kept`: a second name, or where the file system has no
// hard links, a flushed copy.
Status KeepOldContents(const fs::path& target, const fs::path& kept) {
  FileStep();
  std::error_code ec;
  if (!HardLinksRefused()) {
    fs::create_hard_link(target, kept, ec);
    if (!ec) return Status::Ok();
  }
  Result<Bytes> old = ReadFileBytes(target);
  if (!old) return UnableToRead(target, old.status());
  return CreateFileWith(kept, *old);
}

// Gives `target` the old contents kept under `kept` back, in one rename.
bool PutBack(const fs::path& kept, const fs::path& target) {
  FileStep();
  std::error_code ec;
  fs::rename(kept, target, ec);
  return !ec;
}

void RemoveQuietly(const fs::path& p) {
  FileStep();
  std::error_code ec;
  fs::remove(p, ec);
}

}  // namespace

GroupCommit CommitGroup(std::vector<GroupFile>& files, const fs::path& journalPath) {
  GroupCommit result;
  std::vector<GroupEntry> entries;
  for (const GroupFile& f : files)
    entries.push_back(
        {f.Replace->target(), SetAsideName(f.Replace->target()), f.Replace->temporary(), f.Old, f.New, false});
  auto discardAll = [&] {
    for (GroupFile& f : files) f.Replace->Discard();
  };
  // The folders whose entries change: each target's (its new image, its kept copy, its rename) and
  // the journal's.
  std::vector<fs::path> folders;
  auto addFolder = [&](const fs::path& folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  };
  for (const GroupEntry& e : entries) addFolder(e.Kept.parent_path());
  addFolder(journalPath.parent_path());

  // What is flushed to disk, and when (each new image was flushed when it was written):
  //  1. the journal's contents, before its name is given;
  //  2. every folder of the group once, after the old contents are kept: the journal's name, the
  //     new images' names and the kept copies' names are then all on disk before the first rename;
  //  3. each target's folder after its rename (the replace does it): every rename is on disk before
  //     the journal goes.
  // The kept copies and the journal are removed without flushing: should the system stop before
  // that reaches the disk, the journal found at the next start names only files that hold their new
  // contents, and its recovery removes what is left.
  Journal journal{std::string(kGroupKind), {}};
  for (const GroupEntry& e : entries) journal.Records.push_back(FileRecord(e));
  if (Status s = WriteJournalUnflushedName(journalPath, journal); !s) {
    discardAll();
    result.status = s;
    return result;
  }
  // The old contents of every file are kept before the first is replaced; a group whose files
  // cannot all be given back their old contents is not started.
  std::size_t keptCount = 0;
  for (; keptCount < entries.size(); ++keptCount) {
    Status kept = KeepOldContents(entries[keptCount].Target, entries[keptCount].Kept);
    if (!kept) {
      for (std::size_t j = 0; j < keptCount; ++j) RemoveQuietly(entries[j].Kept);
      discardAll();
      (void)RemoveJournal(journalPath);
      result.status = Status::Io("Unable to keep the old contents of " + entries[keptCount].Target.string() +
                                 " while it is replaced (" + kept.message() + "), so nothing was replaced");
      result.failedAt = keptCount;
      return result;
    }
  }
  for (const fs::path& folder : folders) {
    if (!FlushFolder(folder)) {
      for (const GroupEntry& e : entries) RemoveQuietly(e.Kept);
      discardAll();
      (void)RemoveJournal(journalPath);
      result.status = Status::Io("Unable to flush " + folder.string() + " to disk, so nothing was replaced");
      return result;
    }
  }

  for (std::size_t i = 0; i < files.size(); ++i) {
    Status committed = files[i].Replace->Commit();
    if (committed.ok()) continue;
    result.status = committed;
    result.failedAt = i;
    for (std::size_t j = i + 1; j < files.size(); ++j) files[j].Replace->Discard();
    // Every file replaced so far (this one too when only its folder's flush failed) gets its old
    // contents back.
    const std::size_t replaced = files[i].Replace->replaced() ? i + 1 : i;
    for (std::size_t j = 0; j < replaced; ++j)
      if (!PutBack(entries[j].Kept, entries[j].Target)) result.allAsBefore = false;
    if (!result.allAsBefore) return result;  // the journal stays: the next recovery finishes it
    // The files hold their old contents again on disk before the journal that could restore them goes.
    for (const fs::path& folder : folders) (void)FlushFolder(folder);
    for (std::size_t j = replaced; j < entries.size(); ++j) RemoveQuietly(entries[j].Kept);
    (void)RemoveJournal(journalPath);
    return result;
  }
  for (const GroupEntry& e : entries) RemoveQuietly(e.Kept);
  RemoveJournalUnflushed(journalPath);
  return result;
}

GroupRecovery RecoverGroup(const fs::path& journalPath) {
  GroupRecovery recovery;
  auto journal = ReadJournal(journalPath);
  auto entries = journal ? GroupEntries(*journal) : std::nullopt;
  if (!entries) {
    recovery.Result = RecoveryResult::Unsettled;
    recovery.Problems.push_back(journalPath.string() + " cannot be read; nothing it names was changed");
    return recovery;
  }
  for (const GroupEntry& e : *entries) recovery.Files.push_back(e.Target);

  // What each file holds now.
  struct State {
    bool newWaiting = false;  // the new image is still beside the file, whole
    bool isOld = false;
    bool isNew = false;
  };
  std::vector<State> states;
  bool forward = true;
  for (const GroupEntry& e : *entries) {
    State st;
    auto target = PrintAsRecorded(e, e.Target);
    st.isOld = target && *target == e.Old;
    st.isNew = target && *target == e.NewPrint;
    if (IsFile(e.New)) {
      auto waiting = PrintAsRecorded(e, e.New);
      st.newWaiting = waiting && *waiting == e.NewPrint;
    }
    // The file can be finished when it holds its new contents, or holds its old ones with the new
    // image whole beside it.
    if (!st.isNew && !(st.isOld && st.newWaiting)) forward = false;
    states.push_back(st);
  }

  if (forward) {
    for (std::size_t i = 0; i < entries->size(); ++i) {
      const GroupEntry& e = (*entries)[i];
      if (states[i].isNew) continue;
      FileStep();
      std::error_code ec;
      fs::rename(e.New, e.Target, ec);
      if (ec) {
        forward = false;  // undone below, with what was finished so far
        break;
      }
      states[i].isNew = true;
      states[i].isOld = false;
      states[i].newWaiting = false;
    }
  }
  if (forward) {
    for (const GroupEntry& e : *entries) (void)FlushFolder(e.Target.parent_path());
    for (const GroupEntry& e : *entries) RemoveQuietly(e.Kept);
    recovery.Result = RecoveryResult::Finished;
  } else {
    recovery.Result = RecoveryResult::RolledBack;
    for (std::size_t i = 0; i < entries->size(); ++i) {
      const GroupEntry& e = (*entries)[i];
      if (Exists(e.New)) RemoveQuietly(e.New);
      if (states[i].isOld) {
        if (Exists(e.Kept)) RemoveQuietly(e.Kept);
        continue;
      }
      auto kept = Exists(e.Kept) ? PrintAsRecorded(e, e.Kept) : std::nullopt;
      if (states[i].isNew && kept && *kept == e.Old && PutBack(e.Kept, e.Target)) continue;
      recovery.Result = RecoveryResult::Unsettled;
      std::string problem = e.Target.string() + (states[i].isNew ? " keeps the new contents"
                                                                 : " was changed by another program since; it was "
                                                                   "left as it is");
      if (kept) problem += "; its old contents are in " + e.Kept.string();
      recovery.Problems.push_back(problem);
    }
    for (const GroupEntry& e : *entries) (void)FlushFolder(e.Target.parent_path());
  }
  (void)RemoveJournal(journalPath);
  return recovery;
}

}  // namespace vandrel
