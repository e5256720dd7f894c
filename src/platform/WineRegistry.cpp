// The registry of a Wine prefix, read from the text files Wine keeps it in.
//
// File format, as Wine writes it:
//   WINE REGISTRY Version 2
//   ;; All keys relative to \\Machine
//   #arch=win64
//
//   [Software\\EA GAMES\\The Sims 2] 1700000000
//   #time=1da0b6c3e8f5a20
//   "DisplayName"="The Sims 2"
//   "Path"=str(2):"%ProgramFiles%\\EA GAMES"
//   "Raw"=hex(2):25,00,50,00,00,00
//   "Count"=dword:00000001
//   @="the key's default value"
//
// Section headers hold the key path with each backslash doubled (and "[" "]" escaped), then a
// timestamp. Names and string values are quoted; inside them "\\" and "\"" stand for the characters
// themselves, "\n" "\r" "\t" (and the other C letters) for control characters, "\xHHHH" for a UTF-16
// unit and "\ooo" for an octal one. Hex data wraps over several lines, each broken line ending in a
// backslash. Only keys holding values (or leaves) get a section: a key whose only content is
// subkeys exists through them.
#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "platform/FileIo.h"
#include "platform/Registry.h"

namespace vandrel {
namespace {

constexpr std::string_view kWowNode = "wow6432node";
constexpr std::string_view kSoftware = "software";

enum class ValueKind { String, ExpandString, Integer, Hex };

struct RegValue {
  ValueKind kind = ValueKind::String;
  unsigned hexType = 3;  // the registry type of hex data (hex: is binary, 3)
  std::string text;      // string kinds
  std::vector<std::uint8_t> bytes;  // hex kinds
  std::uint32_t number = 0;
};

using ValueMap = std::map<std::string, RegValue>;  // by lower-cased name
using KeyMap = std::map<std::string, ValueMap>;   // by lower-cased path, components joined by '\'

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Collects UTF-16 units and plain bytes into UTF-8, pairing surrogates.
class TextBuilder {
 public:
  void Unit(std::uint32_t u) {
    if (u >= 0xD800 && u < 0xDC00) {
      FlushHigh();
      high_ = u;
      return;
    }
    if (u >= 0xDC00 && u < 0xE000 && high_) {
      AppendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00));
      high_ = 0;
      return;
    }
    FlushHigh();
    AppendUtf8(out_, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
  }
  void Byte(char c) {
    FlushHigh();
    out_ += c;
  }
  std::string Take() {
    FlushHigh();
    return std::move(out_);
  }

 private:
  void FlushHigh() {
    if (high_) AppendUtf8(out_, 0xFFFD);
    high_ = 0;
  }
  std::string out_;
  std::uint32_t high_ = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an escaped text from `pos` up to the unescaped `close` character, which is consumed.
// Returns nullopt when the text is not closed on the line.
std::optional<std::string> ParseEscaped(std::string_view line, std::size_t& pos, char close) {
  TextBuilder text;
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == close) return text.Take();
    if (c != '\\') {
      text.Byte(c);
      continue;
    }
    if (pos >= line.size()) return std::nullopt;
    char e = line[pos++];
    switch (e) {
      case 'a': text.Unit(7); break;
      case 'b': text.Unit(8); break;
      case 'e': text.Unit(27); break;
      case 'f': text.Unit(12); break;
      case 'n': text.Unit('\n'); break;
      case 'r': text.Unit('\r'); break;
      case 't': text.Unit('\t'); break;
      case 'v': text.Unit(11); break;
      case 'x': {
        std::uint32_t u = 0;
        int digits = 0;
        while (digits < 4 && pos < line.size() && HexDigit(line[pos]) >= 0) u = u * 16 + HexDigit(line[pos++]), ++digits;
        if (digits == 0) text.Byte('x');
        else text.Unit(u);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          std::uint32_t u = static_cast<std::uint32_t>(e - '0');
          for (int digits = 1; digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++digits)
            u = u * 8 + static_cast<std::uint32_t>(line[pos++] - '0');
          text.Unit(u);
        } else {
          text.Byte(e);  // "\\", "\"", "\[", "\]" and anything unknown: the character itself
        }
    }
  }
  return std::nullopt;
}

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::string JoinLower(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) out += '\\';
    out += Lower(parts[i]);
  }
  return out;
}

std::optional<RegValue> ParseValue(std::string_view v) {
  RegValue value;
  if (!v.empty() && v[0] == '"') {
    std::size_t pos = 1;
    auto text = ParseEscaped(v, pos, '"');
    if (!text) return std::nullopt;
    value.kind = ValueKind::String;
    value.text = std::move(*text);
    return value;
  }
  if (v.rfind("str(", 0) == 0) {
    std::size_t colon = v.find("):\"");
    if (colon == std::string_view::npos) return std::nullopt;
    std::size_t pos = colon + 3;
    auto text = ParseEscaped(v, pos, '"');
    if (!text) return std::nullopt;
    value.kind = v.substr(4, colon - 4) == "2" ? ValueKind::ExpandString : ValueKind::String;
    value.text = std::move(*text);
    return value;
  }
  if (v.rfind("dword:", 0) == 0) {
    std::uint32_t n = 0;
    std::size_t digits = 0;
    for (char c : v.substr(6)) {
      if (HexDigit(c) < 0) break;
      n = n * 16 + static_cast<std::uint32_t>(HexDigit(c));
      ++digits;
    }
    if (digits == 0 || digits > 8) return std::nullopt;
    value.kind = ValueKind::Integer;
    value.number = n;
    return value;
  }
  if (v.rfind("hex", 0) == 0) {
    std::size_t colon = v.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    value.kind = ValueKind::Hex;
    value.hexType = 3;
    if (v.size() > 4 && v[3] == '(') {
      std::string_view type = v.substr(4, colon - 4);
      if (type.empty() || type.back() != ')') return std::nullopt;
      type.remove_suffix(1);
      unsigned t = 0;
      for (char c : type) {
        if (HexDigit(c) < 0) return std::nullopt;
        t = t * 16 + static_cast<unsigned>(HexDigit(c));
      }
      value.hexType = t;
    }
    int pending = -1;
    for (char c : v.substr(colon + 1)) {
      int d = HexDigit(c);
      if (d >= 0) {
        if (pending < 0) {
          pending = d;
        } else {
          value.bytes.push_back(static_cast<std::uint8_t>(pending * 16 + d));
          pending = -1;
        }
      } else if (c == ',' || c == ' ' || c == '\t') {
        if (pending >= 0) value.bytes.push_back(static_cast<std::uint8_t>(pending));
        pending = -1;
      } else {
        return std::nullopt;
      }
    }
    if (pending >= 0) value.bytes.push_back(static_cast<std::uint8_t>(pending));
    return value;
  }
  return std::nullopt;
}

// Splits the file into logical lines, joining hex data broken over several lines.
std::vector<std::string> LogicalLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool continuing = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (continuing) {
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    }
    current += line;
    bool brokenHex = !current.empty() && current.back() == '\\' && current.front() != '[' &&
                     current.find("=hex") != std::string::npos;
    if (brokenHex) {
      current.pop_back();
      continuing = true;
    } else {
      lines.push_back(std::move(current));
      current.clear();
      continuing = false;
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

KeyMap ParseRegFile(std::string_view text) {
  KeyMap keys;
  ValueMap* current = nullptr;
  for (const std::string& line : LogicalLines(text)) {
    if (line.empty()) continue;
    if (line[0] == '[') {
      std::size_t pos = 1;
      auto name = ParseEscaped(line, pos, ']');
      current = nullptr;
      if (!name) continue;
      auto parts = SplitPath(*name);
      if (parts.empty()) continue;
      // Every ancestor exists too, even without a section of its own.
      for (std::size_t n = 1; n < parts.size(); ++n) keys.try_emplace(JoinLower(parts, n));
      current = &keys[JoinLower(parts, parts.size())];
      continue;
    }
    if (!current) continue;
    std::string name;
    std::size_t pos = 0;
    if (line[0] == '"') {
      pos = 1;
      auto n = ParseEscaped(line, pos, '"');
      if (!n) continue;
      name = std::move(*n);
    } else if (line[0] == '@') {
      pos = 1;
    } else {
      continue;  // comments (";"), options ("#time=", "#link", ...)
    }
    if (pos >= line.size() || line[pos] != '=') continue;
    auto value = ParseValue(std::string_view(line).substr(pos + 1));
    if (value) (*current)[Lower(name)] = std::move(*value);
  }
  return keys;
}

std::optional<std::string> TextOfUtf16(const std::vector<std::uint8_t>& bytes) {
  TextBuilder text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
    if (unit == 0) break;
    text.Unit(unit);
  }
  return text.Take();
}

class WineKey final : public RegistryKey {
 public:
  explicit WineKey(ValueMap values) : values_(std::move(values)) {}

  std::optional<std::string> ReadString(std::string_view name) const override {
    auto it = values_.find(Lower(name));
    if (it == values_.end()) return std::nullopt;
    const RegValue& v = it->second;
    switch (v.kind) {
      case ValueKind::String:
      case ValueKind::ExpandString:
        return v.text;
      case ValueKind::Hex:
        // REG_SZ (1) and REG_EXPAND_SZ (2) written as hex are UTF-16 text.
        if (v.hexType == 1 || v.hexType == 2) return TextOfUtf16(v.bytes);
        return std::nullopt;
      case ValueKind::Integer:
        return std::nullopt;
    }
    return std::nullopt;
  }

  std::optional<std::uint32_t> ReadInteger(std::string_view name) const override {
    auto it = values_.find(Lower(name));
    if (it == values_.end()) return std::nullopt;
    const RegValue& v = it->second;
    if (v.kind == ValueKind::Integer) return v.number;
    if (v.kind == ValueKind::Hex && v.hexType == 4 && v.bytes.size() == 4)
      return static_cast<std::uint32_t>(v.bytes[0] | (v.bytes[1] << 8) | (v.bytes[2] << 16)) |
             (static_cast<std::uint32_t>(v.bytes[3]) << 24);
    return std::nullopt;
  }

 private:
  ValueMap values_;
};

class WineRegistry final : public Registry {
 public:
  WineRegistry(KeyMap machine, KeyMap user) : machine_(std::move(machine)), user_(std::move(user)) {}

  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path) const override {
    const KeyMap& keys = root == RegistryRoot::LocalMachine ? machine_ : user_;
    auto parts = SplitPath(path);
    if (parts.empty()) return nullptr;
    std::string lowered = JoinLower(parts, parts.size());
    // The 32-bit view: "Software\X" is redirected to "Software\Wow6432Node\X" where that exists.
    if (parts.size() > 1 && Lower(parts[0]) == kSoftware && Lower(parts[1]) != kWowNode) {
      std::string redirected = std::string(kSoftware) + "\\" + std::string(kWowNode) + lowered.substr(kSoftware.size());
      if (auto it = keys.find(redirected); it != keys.end()) return std::make_unique<WineKey>(it->second);
    }
    if (auto it = keys.find(lowered); it != keys.end()) return std::make_unique<WineKey>(it->second);
    return nullptr;
  }

 private:
  KeyMap machine_;
  KeyMap user_;
};

std::string ReadText(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  auto data = ReadWholeFile(path);
  return data ? std::string(data->begin(), data->end()) : std::string();
}

}  // namespace

std::unique_ptr<Registry> ParseWineRegistryFiles(std::string_view systemReg, std::string_view userReg) {
  return std::make_unique<WineRegistry>(ParseRegFile(systemReg), ParseRegFile(userReg));
}

std::unique_ptr<Registry> OpenWineRegistry(const std::filesystem::path& prefix) {
  return ParseWineRegistryFiles(ReadText(prefix / "system.reg"), ReadText(prefix / "user.reg"));
}

}  // namespace vandrel
