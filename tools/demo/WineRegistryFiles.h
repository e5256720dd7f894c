// The registry files of a Wine prefix, written the way Wine writes them: a "WINE REGISTRY Version 2"
// line, the root comment, the architecture, then one section per key — "[Key\\Path] seconds", a
// "#time=" line and "name"=value lines, string values quoted with backslashes and quotes escaped.
// Timestamps are fixed so that the files are the same on every run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vandrel::demo {

struct RegistryValue {
  std::string name;
  std::string text;
  bool expandable = false;  // REG_EXPAND_SZ, written as str(2):"..."
};

struct RegistryKeySection {
  std::string path;  // with single backslashes, relative to the root
  std::vector<RegistryValue> values;
};

enum class WineRegistryFile { System, User };

// The text of system.reg (HKEY_LOCAL_MACHINE) or user.reg (HKEY_CURRENT_USER) of a 64-bit prefix.
std::string WineRegistryText(WineRegistryFile file, const std::vector<RegistryKeySection>& keys);

}  // namespace vandrel::demo
