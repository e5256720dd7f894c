// Parses arbitrary text as a Wine prefix's system.reg and user.reg, then looks up the keys the
// game discovery reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first half is the machine file, the rest the user file.
  auto registry = vandrel::ParseWineRegistryFiles(text.substr(0, size / 2), text.substr(size / 2));
  using vandrel::RegistryRoot;
  for (auto root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
    for (std::string_view path : {"Software\\EA GAMES\\The Sims 2", "Software\\Wow6432Node\\EA GAMES\\The Sims 2",
                                  "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "a\\b"}) {
      if (auto key = registry->OpenKey(root, path)) {
        (void)key->ReadString("DisplayName");
        (void)key->ReadString("Personal");
        (void)key->ReadString("");
      }
    }
  }
  return 0;
}
