// Parses arbitrary text as Steam's libraryfolders.vdf and as a Lutris game configuration, then walks
// what was read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "environment/Prefixes.h"
#include "environment/SteamLibraries.h"

namespace {
std::size_t Walk(const vandrel::VdfNode& node) {
  std::size_t n = node.Key.size() + node.Value.size();
  for (const vandrel::VdfNode& child : node.Children) n += Walk(child);
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vandrel::VdfNode root = vandrel::ParseVdf(text);
  (void)Walk(root);
  if (const vandrel::VdfNode* list = root.Find("libraryfolders")) (void)list->Find("0");
  (void)vandrel::LibraryFoldersOf(text);
  (void)vandrel::LutrisPrefixesOf(text);
  return 0;
}
