#include "environment/Catalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "formats/PropertySet.h"
#include "formats/Texts.h"
#include "package/Package.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

// Neighborhood folders are searched by these masks, in this order.
constexpr std::array<std::string_view, 3> kNeighborhoodMasks{"N*", "G*", "F*"};
constexpr std::string_view kItemSeparator = " : ";

char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool MaskMatch(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with one backtrack point.
  std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(name[n]))) {
      ++n, ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

std::string NeighborhoodItemText(const Neighborhood& neighborhood) {
  return neighborhood.FolderName + std::string(kItemSeparator) + TrimBlanks(Utf8ToText(neighborhood.Name));
}

std::string IndexErrorMessage(std::string_view folderName) {
  return "An Index Error was found in " + std::string(folderName) + kNeighborhoodPackageSuffix +
         "\r\nThis neighborhood will be ignored.";
}

fs::path NeighborhoodPackagePath(const fs::path& neighborhoodsFolder, std::string_view folderName) {
  const std::string name(folderName);
  return neighborhoodsFolder / PathFromUtf8(name) / PathFromUtf8(name + kNeighborhoodPackageSuffix);
}

std::string UnreadableNeighborhoodMessage(std::string_view folderName, std::string_view why) {
  return std::string(folderName) + ": the neighborhood package cannot be read: " + std::string(why);
}

namespace {
// The version information and the text set are small; one stored in more bytes than this is not
// read (the neighborhood is listed without what it would have given).
constexpr std::size_t kListedRecordLimit = std::size_t{16} << 20;
}  // namespace

NeighborhoodRead ReadNeighborhood(const fs::path& neighborhoodsFolder, std::string_view folderName,
                                  std::uint32_t gameLanguage, MessageSink& messages, Neighborhood& out,
                                  std::string* why) {
  fs::path package = ResolveCaseInsensitive(NeighborhoodPackagePath(neighborhoodsFolder, folderName));
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(package, ec))) return NeighborhoodRead::NoPackage;
  // A package that is there but cannot be read costs this neighborhood only, and says why. Only its
  // header, its index and the two small records listed here are read: the size of the file costs
  // nothing.
  PackageReader file = PackageReader::Open(package);
  if (file.status().kind() == StatusKind::NotFound) return NeighborhoodRead::NoPackage;  // a link to nothing
  if (!file.status().ok()) {
    if (why) *why = "the neighborhood package cannot be read: " + file.why();
    messages.Show(UnreadableNeighborhoodMessage(folderName, file.why()));
    return NeighborhoodRead::Unreadable;
  }

  // An index that is unusable, or that runs past the end of the file, costs this neighborhood only.
  const PackageIndex& index = file.index();
  if (!index.usable()) {
    if (why) {
      *why = "the neighborhood package cannot be read: " +
             (!index.error.ok() ? index.error.message()
              : index.problems.empty() ? std::string("its index cannot be read")
                                       : index.problems.front());
    }
    messages.Show(IndexErrorMessage(folderName));
    return NeighborhoodRead::IndexError;
  }
  const std::vector<IndexEntry>& entries = index.entries;

  // The folder and package are known whether or not the package holds a text set, so a neighborhood
  // without one can still be chosen and opened.
  Neighborhood record;
  record.FolderName = std::string(folderName.substr(0, kFolderNameLimit));
  record.PackagePath = package;
  Bytes resource;
  for (const IndexEntry& entry : entries) {
    const std::uint32_t type = entry.TypeId;
    if (type != kVersionInfoType && type != kTextSetType) continue;
    resource.clear();
    if (file.Extract(entry, resource, messages, kListedRecordLimit) != ExtractResult::Ok) continue;
    if (type == kVersionInfoType) {
      record.VersionText = ShownVersionText(resource);
    } else {
      std::array<std::string*, 2> targets{&record.Name, &record.Description};
      // A text set whose entries run past its end leaves the name as it was.
      ReadTexts(resource, static_cast<int>(gameLanguage), targets);
    }
  }
  out = std::move(record);
  return NeighborhoodRead::Listed;
}

const Neighborhood* Catalogue::Find(std::string_view folderName) const {
  for (const Neighborhood& n : Items)
    if (n.FolderName == folderName) return &n;
  return nullptr;
}

const SkippedNeighborhood* Catalogue::FindSkipped(std::string_view folderName) const {
  for (const SkippedNeighborhood& n : Skipped)
    if (n.FolderName == folderName) return &n;
  return nullptr;
}

void Catalogue::Insert(Neighborhood neighborhood) {
  std::string text = NeighborhoodItemText(neighborhood);
  auto at = std::upper_bound(Items.begin(), Items.end(), text, [](const std::string& t, const Neighborhood& item) {
    return ItemTextLess(t, NeighborhoodItemText(item));
  });
  Items.insert(at, std::move(neighborhood));
}

Catalogue ScanCatalogue(const fs::path& neighborhoodsFolder, std::uint32_t gameLanguage, MessageSink& messages) {
  Catalogue catalogue;
  if (neighborhoodsFolder.empty()) return catalogue;
  for (std::string_view mask : kNeighborhoodMasks) {
    auto names = FindEntries(neighborhoodsFolder, mask);
    if (!names) {
      catalogue.Unreadable = true;
      return catalogue;
    }
    for (const std::string& name : *names) {
      Neighborhood record;
      std::string why;
      switch (NeighborhoodRead read = ReadNeighborhood(neighborhoodsFolder, name, gameLanguage, messages, record, &why)) {
        case NeighborhoodRead::Listed: catalogue.Insert(std::move(record)); break;
        case NeighborhoodRead::NoPackage: break;
        case NeighborhoodRead::IndexError:
        case NeighborhoodRead::Unreadable: catalogue.Skipped.push_back({name, read, why}); break;
      }
    }
  }
  return catalogue;
}

bool CatalogueUsable(const Catalogue& catalogue, MessageSink& messages) {
  if (catalogue.Unreadable) {
    messages.Show(kNeighborhoodsUnreadableMessage);
    return false;
  }
  if (catalogue.Items.empty()) {
    messages.Show(kUserDataNotFoundMessage);
    return false;
  }
  return true;
}

bool ItemTextLess(std::string_view a, std::string_view b) {
  auto folded = [](std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Fold);
    return out;
  };
  std::string fa = folded(a), fb = folded(b);
  if (fa != fb) return fa < fb;
  return a < b;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*") return true;
  return MaskMatch(name, mask);
}

std::optional<std::vector<std::string>> FindEntries(const fs::path& folder, std::string_view mask) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!fs::exists(folder, ec)) return names;
  for (const fs::path& item : ListFolder(folder, ec)) {
    std::string name = item.filename().string();
    if (MatchesMask(name, mask)) names.push_back(std::move(name));
  }
  if (ec) return std::nullopt;
  return names;
}

fs::path PathJoin(const fs::path& folder, std::string_view name) { return folder / PathFromUtf8(name); }

void FindFiles(const fs::path& folder, std::string_view mask, std::vector<fs::path>& list, bool recurse) {
  std::error_code ec;
  std::vector<std::string> subfolders;
  for (const fs::path& item : ListFolder(folder, ec)) {
    std::string name = item.filename().string();
    std::error_code typeError;
    // A linked folder is not descended into, so a link cycle cannot make the search endless.
    if (fs::is_directory(item, typeError)) {
      if (!fs::is_symlink(item, typeError)) subfolders.push_back(name);
    } else if (MatchesMask(name, mask)) {
      list.push_back(PathJoin(folder, name));
    }
  }
  if (!recurse) return;
  for (const std::string& sub : subfolders) FindFiles(PathJoin(folder, sub), mask, list, true);
}

}  // namespace vandrel
