/*
 * Builds a demo game installation in memory and writes it to disk as a Wine prefix. BuildDemoGame
 * gathers registry files, neighborhoods, downloads, a Bodyshop package and one clone file into a
 * single list whose paths are relative to the prefix root. WriteDemoGame writes that list into a
 * staging folder and renames the folder to the requested name, so a failed run does not leave a
 * half-filled target. The folder helpers serve both the file paths and the reported result, and
 * the registry values must agree with them.
 */
#include "demo/DemoGame.h"

#include <system_error>

#include "demo/DemoParts.h"
#include "demo/WineRegistryFiles.h"
#include "platform/FileIo.h"

namespace vandrel::demo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameKey = "Software\\EA GAMES\\The Sims 2";
constexpr const char* kLanguageName = "English US";
// The expansion packs the demo installation has, each a key of its own.
constexpr const char* kPackKeys[] = {
    "Software\\EA GAMES\\The Sims 2 University",      "Software\\EA GAMES\\The Sims 2 Nightlife",
    "Software\\EA GAMES\\The Sims 2 Open For Business", "Software\\EA GAMES\\The Sims 2 Pets",
    "Software\\EA GAMES\\The Sims 2 Seasons",          "Software\\EA GAMES\\The Sims 2 Bon Voyage",
    "Software\\EA GAMES\\The Sims 2 FreeTime",
};
constexpr const char* kWow6432Prefix = "Software\\Wow6432Node\\";

// A 32-bit program's machine keys live under Wow6432Node in a 64-bit prefix.
std::string MachineKey(std::string_view key) {
  // The prefix is cut off by length without a comparison, so each key passed in must begin with
  // it: "Software\EA GAMES\The Sims 2" becomes "Software\Wow6432Node\EA GAMES\The Sims 2".
  constexpr std::string_view software = "Software\\";
  return std::string(kWow6432Prefix) + std::string(key.substr(software.size()));
}

// Must name the same folder as DemoDocumentsFolder, seen from inside Wine, where drive_c is C:.
// Change both together.
std::string WindowsDocumentsPath() { return std::string("C:\\users\\") + kDemoWindowsUser + "\\Documents"; }

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

fs::path DemoDocumentsFolder() { return fs::path("drive_c") / "users" / kDemoWindowsUser / "Documents"; }
fs::path DemoUserDataFolder() { return DemoDocumentsFolder() / "EA Games" / kDemoDisplayName; }

std::vector<DemoFile> BuildRegistryFiles() {
  std::vector<RegistryKeySection> machine;
  machine.push_back({MachineKey(kGameKey),
                     {{"DisplayName", kDemoDisplayName},
                      {"Install Dir", "C:\\Program Files (x86)\\EA GAMES\\The Sims 2"},
                      {"Language", "1033"}}});
  machine.push_back({MachineKey(std::string(kGameKey) + "\\1.0"), {{"LanguageName", kLanguageName}}});
  for (const char* pack : kPackKeys) {
    // Leaves the last part of the key, for example "The Sims 2 Pets", as the display name.
    const std::string name = std::string(pack).substr(std::string_view("Software\\EA GAMES\\").size());
    machine.push_back({MachineKey(pack), {{"DisplayName", name}}});
  }
  machine.push_back({MachineKey("Software\\EA GAMES\\The Sims 2 University\\1.0"), {{"LanguageName", kLanguageName}}});
  machine.push_back({MachineKey("Software\\EA GAMES\\The Sims 2 Nightlife\\1.0"), {{"LanguageName", kLanguageName}}});

  std::vector<RegistryKeySection> user;
  user.push_back({kGameKey, {{"DisplayName", kDemoDisplayName}}});
  user.push_back({"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                  {{"Personal", WindowsDocumentsPath()}}});
  user.push_back({"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                  {{"Personal", "%USERPROFILE%\\Documents", true}}});
  // These paths have no folder part because Wine keeps both files at the root of the prefix.
  return {{"system.reg", TextBytes(WineRegistryText(WineRegistryFile::System, machine))},
          {"user.reg", TextBytes(WineRegistryText(WineRegistryFile::User, user))}};
}

std::vector<DemoFile> BuildDemoGame() {
  std::vector<DemoFile> files = BuildRegistryFiles();
  const fs::path userData = DemoUserDataFolder();
  const fs::path documents = DemoDocumentsFolder();

  std::vector<DemoCharacter> characters;
  const auto neighborhoods = DemoNeighborhoods();
  for (std::size_t i = 0; i < neighborhoods.size(); ++i) {
    DemoNeighborhood built = BuildNeighborhood(neighborhoods[i], static_cast<int>(i));
    // The builders return paths relative to the user data folder; the prefix is added here.
    for (auto& file : built.files) files.push_back({userData / file.path, std::move(file.data)});
    for (auto& c : built.characters) characters.push_back(std::move(c));
  }
  for (auto& file : BuildDownloads()) files.push_back({userData / file.path, std::move(file.data)});
  DemoFile bodyshop = BuildBodyshopPackage();
  files.push_back({userData / bodyshop.path, std::move(bodyshop.data)});
  // The clone file holds Mirela Vantreese of the first neighborhood.
  for (const auto& c : characters)
    if (c.plan.firstName == "Mirela") {
      // The first match in neighborhood order wins. Without a match the list simply has no clone
      // file.
      DemoFile clone = BuildCloneFile(c);
      files.push_back({documents / clone.path, std::move(clone.data)});
      break;
    }
  return files;
}

// Accepts a prefix that does not exist yet or is an empty folder; its parent must exist. The
// result may be null and is filled in only on success.
Status WriteDemoGame(const fs::path& prefix, DemoWriteResult* result) {
  std::error_code ec;
  if (fs::exists(prefix, ec)) {
    if (!fs::is_directory(prefix, ec)) return Status::Refused(prefix.string() + " exists and is not a folder");
    if (!fs::is_empty(prefix, ec)) return Status::Refused(prefix.string() + " is not empty");
  }
  // A bare name such as "demo" has an empty parent path, so it is made absolute before the parent
  // is taken.
  const fs::path target = fs::absolute(prefix, ec);
  if (ec) return Status::Io("cannot resolve " + prefix.string() + ": " + ec.message());
  fs::path parent = target.parent_path();
  if (!fs::is_directory(parent, ec)) return Status::NotFound("the folder " + parent.string() + " does not exist");

  const std::vector<DemoFile> files = BuildDemoGame();

  // Everything goes into a fresh folder beside the target, which takes the target's place at the end.
  fs::path staging;
  for (int attempt = 0;; ++attempt) {
    staging = parent / ("." + target.filename().string() + ".demo-" + std::to_string(attempt));
    if (fs::create_directory(staging, ec)) break;
    // An existing folder makes create_directory return false without an error, and the next number
    // is tried: ".demo.demo-0", then ".demo.demo-1". A real error ends the loop at once.
    if (ec || attempt > 100) return Status::Io("cannot create a folder in " + parent.string());
  }
  auto fail = [&](const std::string& message) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return Status::Io(message);
  };
  std::uintmax_t bytes = 0;
  for (const auto& file : files) {
    const fs::path path = staging / file.path;
    fs::create_directories(path.parent_path(), ec);
    // Messages name the final path, since fail deletes the staging folder.
    if (ec) return fail("cannot create " + (target / file.path).parent_path().string() + ": " + ec.message());
    Status written = WriteFileAtomic(path, file.data);
    if (!written) return fail("cannot write " + (target / file.path).string() + ": " + written.message());
    bytes += file.data.size();
  }
  fs::rename(staging, target, ec);  // replaces an empty target folder where the system allows it
  // Where rename will not replace an existing folder, the empty target is removed first and the
  // rename repeated. If the removal fails, ec still holds the first rename's error and is reported
  // below.
  if (ec && fs::is_directory(target) && fs::is_empty(target)) {
    std::error_code removed;
    if (fs::remove(target, removed)) fs::rename(staging, target, ec);
  }
  if (ec) return fail("cannot move the demo game to " + target.string() + ": " + ec.message());

  if (result) {
    result->userDataFolder = target / DemoUserDataFolder();
    result->fileCount = files.size();
    result->byteCount = bytes;
  }
  return Status::Ok();
}

}  // namespace vandrel::demo
