/*
 * Builds the text of a Wine registry file in one pass, keeping keys and values in the order given
 * and passing paths, names and values through Escape.
 */
#include "demo/WineRegistryFiles.h"

namespace vandrel::demo {

namespace {

// 2026-01-01 00:00:00 UTC, as seconds since 1970 and as a Windows file time in hexadecimal.
constexpr const char* kFixedSeconds = "1767225600";
constexpr const char* kFixedFileTime = "1dc7ab3c7f64000";
constexpr const char* kDemoUserSid = "S-1-5-21-0-0-0-1000";

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Backslash and quote would otherwise be read as syntax: C:\Games becomes C:\\Games.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string WineRegistryText(WineRegistryFile file, const std::vector<RegistryKeySection>& keys) {
  std::string out = "WINE REGISTRY Version 2\n";
  out += file == WineRegistryFile::System ? ";; All keys relative to \\\\Machine\n"
                                          : std::string(";; All keys relative to \\\\User\\\\") + kDemoUserSid + "\n";
  out += "\n#arch=win64\n";
  for (const auto& key : keys) {
    out += "\n[" + Escape(key.path) + "] " + kFixedSeconds + "\n";
    out += std::string("#time=") + kFixedFileTime + "\n";
    for (const auto& value : key.values) {
      // An empty name means the key's default value, which the format writes as a bare @.
      out += value.name.empty() ? "@" : "\"" + Escape(value.name) + "\"";
      // Both forms open the quote that the next line closes.
      out += value.expandable ? "=str(2):\"" : "=\"";
      out += Escape(value.text) + "\"\n";
    }
  }
  return out;
}

}  // namespace vandrel::demo
