#include "environment/GeneScan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <system_error>

#include "formats/PropertySet.h"
#include "formats/ResourceTypes.h"
#include "formats/Texts.h"
#include "package/Package.h"
#include "platform/Paths.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kGeneFamilyLength = 36;
constexpr int kDeepestFolder = 64;  // a guard against trees deeper than any real download folder

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsPackageName(const fs::path& path) { return Lower(path.extension().string()) == ".package"; }

bool NameLess(const fs::path& a, const fs::path& b) {
  const std::string la = Lower(a.filename().string()), lb = Lower(b.filename().string());
  return la != lb ? la < lb : a.filename() < b.filename();
}

// Whether `path` (canonical) lies in `root` (canonical) or is it.
bool Inside(const fs::path& path, const fs::path& root) {
  auto r = root.begin(), p = path.begin();
  for (; r != root.end(); ++r, ++p)
    if (p == path.end() || *p != *r) return false;
  return true;
}

struct Collector {
  fs::path root;  // the canonical gene folder being searched: nothing outside it is read
  std::set<fs::path> visited;
  std::size_t folders = 0;
  const std::atomic<bool>* cancel = nullptr;
  std::vector<fs::path>& out;

  bool Stopped() const {
    return (cancel && *cancel) || out.size() >= kMostGenePackages || folders >= kMostGeneFolders;
  }

  void Folder(const fs::path& folder, int depth) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(folder, ec);
    if (ec || depth > kDeepestFolder || Stopped() || !Inside(canonical, root)) return;
    if (!visited.insert(canonical).second) return;
    ++folders;
    std::vector<fs::path> files, subfolders;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator() && !Stopped(); it.increment(ec)) {
      std::error_code typeError;
      const fs::path& path = it->path();
      if (it->is_directory(typeError)) {
        subfolders.push_back(path);
      } else if (!typeError && IsPackageName(path) && it->is_regular_file(typeError)) {
        // A link to a file elsewhere is passed over like a link to a folder elsewhere.
        std::error_code linkError;
        if (it->is_symlink(linkError) && !Inside(fs::canonical(path, linkError), root)) continue;
        if (!linkError) files.push_back(path);
      }
    }
    std::sort(files.begin(), files.end(), NameLess);
    std::sort(subfolders.begin(), subfolders.end(), NameLess);
    for (const fs::path& f : files) {
      if (out.size() >= kMostGenePackages) return;
      out.push_back(f);
    }
    for (const fs::path& sub : subfolders) Folder(sub, depth + 1);
  }
};

// Reads byte ranges of a package file without reading it whole.
class PackageFile {
 public:
  explicit PackageFile(const fs::path& path) : in_(path, std::ios::binary) {
    std::error_code ec;
    size_ = fs::file_size(path, ec);
    if (ec) in_.setstate(std::ios::failbit);
  }
  bool ok() const { return static_cast<bool>(in_); }
  std::uint64_t size() const { return size_; }
  bool Read(std::uint64_t offset, std::uint64_t count, Bytes& out) {
    if (offset > size_ || count > size_ - offset || count > kLargestGeneRead) return false;
    out.resize(static_cast<std::size_t>(count));
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
    return static_cast<bool>(in_);
  }

 private:
  std::ifstream in_;
  std::uint64_t size_ = 0;
};

// The index of the package, read as ReadIndex reads it; false when the index lies outside the file.
bool ReadPackageIndex(PackageFile& file, std::vector<IndexEntry>& entries) {
  Bytes header;
  if (!file.Read(0, std::min<std::uint64_t>(kPackageHeaderSize, file.size()), header)) return false;
  if (header.size() < kHeaderIndexSize + 4) return false;
  const std::uint32_t count = LoadLE32(header.data() + kHeaderIndexCount);
  const std::uint32_t offset = LoadLE32(header.data() + kHeaderIndexOffset);
  const std::uint32_t size = LoadLE32(header.data() + kHeaderIndexSize);
  if (count == 0 || size == 0) return true;
  const std::int32_t entrySize = static_cast<std::int32_t>(size) / static_cast<std::int32_t>(count);
  if (entrySize != kIndexEntrySize20 && entrySize != kIndexEntrySize24) return true;
  Bytes index;
  if (!file.Read(offset, static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(entrySize), index)) return false;
  ByteReader reader(index);
  for (std::uint32_t i = 0; i < count; ++i) {
    IndexEntry e;
    e.TypeId = reader.U32();
    e.GroupId = reader.U32();
    e.InstanceId = reader.U32();
    if (entrySize == kIndexEntrySize24) e.InstanceHi = reader.U32();
    e.Offset = reader.U32();
    e.Size = reader.U32();
    if (entrySize == kIndexEntrySize20 && e.Offset >= file.size()) continue;
    entries.push_back(e);
  }
  return reader.ok();
}

// The uncompressed bytes of one resource; false when it lies outside the file or does not decode.
bool ReadResource(PackageFile& file, const IndexEntry& entry, Bytes& out) {
  Bytes stored;
  if (!file.Read(entry.Offset, entry.Size, stored)) return false;
  IndexEntry local = entry;
  local.Offset = 0;
  NullMessageSink quiet;  // the scan reports a damaged file once, by its own message
  out.clear();
  return ExtractResource(stored, local, out, quiet) == ExtractResult::Ok;
}

std::string_view AsText(const Bytes& data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

struct GeneValues {
  std::optional<std::string> family;
  std::uint32_t subtype = 0;
};

GeneValues ReadGeneProperties(const Bytes& data) {
  GeneValues values;
  if (IsBinaryPropertySet(data)) {
    for (const Property& p : WalkPropertySet(data)) {
      if (p.Name == "family") values.family = p.Kind == PropertyKind::String ? p.Text : std::string();
      if (p.Name == "subtype") values.subtype = p.Kind == PropertyKind::String ? 0 : p.Number;
    }
  } else if (IsTextPropertySet(data)) {
    values.family = LookUpTextValue(AsText(data), "family", TextValueKind::AnyString);
    if (auto subtype = LookUpTextValue(AsText(data), "subtype", TextValueKind::AnyUint32))
      values.subtype = ParseSubtypeText(*subtype);
  }
  return values;
}

}  // namespace

std::string GeneReadErrorMessage(const fs::path& path) {
  return "Data Read Error Found in:\r\n\"" + path.string() + "\"\r\nThis file will be ignored.";
}

std::uint32_t ParseSubtypeText(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (char ch : text) {
    int digit;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (base == 16 && ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    else if (base == 16 && ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    else return 0;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

std::vector<fs::path> CollectGenePackages(const fs::path& userDataFolder, const std::atomic<bool>* cancel) {
  std::vector<fs::path> files;
  Collector collector{{}, {}, 0, cancel, files};
  for (const char* name : kGeneFolders) {
    std::error_code ec;
    collector.root = fs::canonical(ResolveCaseInsensitive(userDataFolder / name), ec);
    if (!ec) collector.Folder(collector.root, 0);
  }
  return files;
}

std::optional<FoundGene> ReadGenePackage(const fs::path& path, Status& error) {
  error = Status::Ok();
  PackageFile file(path);
  std::vector<IndexEntry> entries;
  if (!file.ok() || !ReadPackageIndex(file, entries)) {
    error = Status::Damaged(GeneReadErrorMessage(path));
    return std::nullopt;
  }
  std::string kind, family;
  Bytes data;
  for (const IndexEntry& e : entries) {
    if (e.TypeId != kHairGeneType && e.TypeId != kSkinGeneType && e.TypeId != kEyeGeneType) continue;
    if (!ReadResource(file, e, data)) {
      error = Status::Damaged(GeneReadErrorMessage(path));
      return std::nullopt;
    }
    kind = TypeText(e.TypeId);
    const GeneValues values = ReadGeneProperties(data);
    family = values.family.value_or(std::string());
    if (e.TypeId == kEyeGeneType && (values.subtype != kEyeGeneSubtype || family.empty())) kind.clear();
  }
  if (kind.empty() || family.empty()) return std::nullopt;

  FoundGene gene;
  gene.Kind = kind;
  gene.Family = family.substr(0, kGeneFamilyLength);
  gene.SourceFile = path.string();
  for (const IndexEntry& e : entries) {
    if (e.TypeId != kStringTableType) continue;
    std::optional<std::vector<TextEntry>> texts;
    if (ReadResource(file, e, data)) texts = ReadTextEntries(data);
    if (!texts) {
      error = Status::Damaged(GeneReadErrorMessage(path));
      return std::nullopt;
    }
    for (const TextEntry& t : *texts)
      if (t.Language == kUsEnglish) {
        gene.DisplayName = TrimBlanks(t.Value);
        if (gene.DisplayName.empty()) gene.DisplayName = path.stem().string();
      }
  }
  return gene;
}

GeneScanResult ScanCustomGenes(const fs::path& userDataFolder, const GeneScanProgress& progress,
                               const std::atomic<bool>* cancel) {
  GeneScanResult result;
  const std::vector<fs::path> files = CollectGenePackages(userDataFolder, cancel);
  if (progress) progress(0, files.size());
  for (std::size_t i = 0; i < files.size() && !(cancel && *cancel); ++i) {
    Status error;
    if (auto gene = ReadGenePackage(files[i], error)) result.Genes.push_back(std::move(*gene));
    if (!error.ok()) result.Messages.push_back(error.message());
    ++result.FilesRead;
    if (progress) progress(i + 1, files.size());
  }
  return result;
}

}  // namespace vandrel
