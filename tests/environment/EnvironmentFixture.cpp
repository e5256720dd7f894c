/*
 * Builds the input of the environment tests as real bytes: Wine registry texts, small neighborhood
 * packages and the folders around them. Registry keys are escaped and joined into one text for
 * each registry file, which WritePrefix stores in a prefix. A plan becomes a package image, which
 * WriteListedNeighborhood stores under the folder name the plan gives. FolderContents works the
 * other way and reads a tree back into a sorted list that can be compared.
 */
#include "EnvironmentFixture.h"

#include <algorithm>

#include "TestSupport.h"
#include "package/Package.h"

namespace vandrel::test {
namespace fs = std::filesystem;

namespace {
// A backslash is escaped whatever `special` holds, since it is the escape character itself. With a
// quote as special, a"b\c becomes a\"b\\c.
std::string Escaped(const std::string& text, const std::string& special) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || special.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// Both lengths count bytes and no terminator follows, so a reader finds the value only by trusting
// the name's length.
void AppendStringProperty(Bytes& out, const std::string& name, const std::string& value) {
  AppendLE32(out, 0x0B8BEA18);
  AppendLE32(out, static_cast<std::uint32_t>(name.size()));
  AppendText(out, name);
  AppendLE32(out, static_cast<std::uint32_t>(value.size()));
  AppendText(out, value);
}
}  // namespace

std::string RegString(const std::string& text) { return "\"" + Escaped(text, "\"") + "\""; }

std::string RegFile(const std::vector<RegKey>& keys, bool machine) {
  std::string out = "WINE REGISTRY Version 2\n";
  out += machine ? ";; All keys relative to \\\\Machine\n" : ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n";
  out += "\n#arch=win64\n";
  for (const RegKey& key : keys) {
    out += "\n[" + Escaped(key.path, "[]") + "] 1700000000\n#time=1da0b6c3e8f5a20\n";
    // The name "@" is written bare, without quotes. The value goes in unchanged, so callers must
    // pass it already quoted, usually through RegString.
    for (const auto& [name, value] : key.values) out += (name == "@" ? "@" : RegString(name)) + "=" + value + "\n";
  }
  return out;
}

void WritePrefix(const fs::path& prefix, const std::vector<RegKey>& machine, const std::vector<RegKey>& user,
                 const std::string& userName) {
  fs::create_directories(prefix / "drive_c" / "users" / userName / "Documents");
  WriteFileOrDie(prefix / "system.reg", AsBytes(RegFile(machine, true)));
  WriteFileOrDie(prefix / "user.reg", AsBytes(RegFile(user, false)));
}

Bytes ListedNeighborhoodPackage(const ListedNeighborhoodPlan& plan) {
  // The two lists run in parallel: entry i describes resource i, so both must grow together.
  std::vector<IndexEntry> entries;
  std::vector<Bytes> resources;
  if (plan.versionInfo) {
    Bytes version;
    AppendLE32(version, 0xCBE750E0);
    AppendLE16(version, 0);
    // This count must match the number of properties appended below.
    AppendLE32(version, 2);
    AppendStringProperty(version, "0", plan.version0);
    AppendStringProperty(version, "1", plan.version1);
    entries.push_back(IndexEntry{kVersionInfoType, 0, 1, 0, 0, 0});
    resources.push_back(version);
  }
  if (plan.textSet) {
    Bytes texts(64, 0);
    AppendU8(texts, 0xFD);
    AppendU8(texts, 0xFF);
    AppendLE16(texts, static_cast<std::uint16_t>(plan.texts.size()));
    for (const auto& [language, value] : plan.texts) {
      AppendU8(texts, language);
      AppendText(texts, value);
      AppendU8(texts, 0);
      AppendU8(texts, 0);
    }
    entries.push_back(IndexEntry{kTextSetType, 0, 1, 0, 0, 0});
    resources.push_back(texts);
  }
  Bytes header(kPackageHeaderSize, 0);
  std::copy_n("DBPF", 4, header.begin());
  Bytes image = BuildPackage(header, entries, resources, kIndexEntrySize24);
  // The image stays whole and only the offset in its header changes: for an image of 500 bytes it
  // would say 600.
  if (plan.brokenIndex) StoreLE32(image.data() + kHeaderIndexOffset, static_cast<std::uint32_t>(image.size() + 100));
  return image;
}

fs::path WriteListedNeighborhood(const fs::path& neighborhoods, const ListedNeighborhoodPlan& plan) {
  fs::path folder = neighborhoods / plan.folder;
  WriteFileOrDie(folder / (plan.folder + "_Neighborhood.package"), ListedNeighborhoodPackage(plan));
  // This is plain text, not a package; it names its folder so that the files of different
  // neighborhoods can be told apart.
  WriteFileOrDie(folder / "Characters" / "Sim.package", AsBytes("character of " + plan.folder));
  return folder;
}

std::vector<std::pair<std::string, std::string>> FolderContents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> out;
  std::error_code ec;
  // An error ends the walk without throwing, so a missing folder gives an empty list.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    Bytes data = ReadFileOrDie(it->path());
    out.emplace_back(it->path().lexically_relative(folder).generic_string(), std::string(data.begin(), data.end()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace vandrel::test
