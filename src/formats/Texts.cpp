#include "formats/Texts.h"

namespace vandrel {
namespace {

constexpr std::size_t kMarkerPosition = kTextNameAreaSize;
constexpr std::uint16_t kCharacterTextEntries = 3 * kLastLanguage;

void AppendHeader(Bytes& out, std::uint16_t count) {
  out.insert(out.end(), kTextNameAreaSize, 0);
  AppendU8(out, kTextMarker0);
  AppendU8(out, kTextMarker1);
  AppendLE16(out, count);
}

// One entry: language byte, value bytes, 0, and the empty note's 0.
void AppendEntry(Bytes& out, int language, std::string_view value) {
  AppendU8(out, static_cast<std::uint8_t>(language));
  AppendText(out, value);
  AppendU8(out, 0);
  AppendU8(out, 0);
}

Bytes WriteNameAndDescription(std::string_view name, std::string_view description, int gameLanguage,
                              ByteSpan tail) {
  Bytes out;
  const bool english = gameLanguage == kUsEnglish;
  AppendHeader(out, english ? 2 : 4);
  if (!english) {
    AppendEntry(out, kUsEnglish, name);
    AppendEntry(out, kUsEnglish, description);
  }
  AppendEntry(out, gameLanguage, name);
  AppendEntry(out, gameLanguage, description);
  AppendBytes(out, tail);
  return out;
}

void AppendUtf8(std::string& out, std::uint32_t unit) {
  if (unit < 0x80) {
    out.push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;
constexpr std::uint32_t kFirstSurrogate = 0xD800;
constexpr std::uint32_t kLastSurrogate = 0xDFFF;

// Reads the entries; `end` receives the position after the last one (0 without the marker).
std::optional<std::vector<TextEntry>> ReadEntries(ByteSpan resource, std::size_t& end) {
  end = 0;
  std::vector<TextEntry> entries;
  ByteReader reader(resource);
  reader.Seek(kMarkerPosition);
  if (reader.U8() != kTextMarker0 || !reader) return entries;
  if (reader.U8() != kTextMarker1 || !reader) return entries;
  const std::uint16_t count = reader.U16();
  if (!reader) return std::nullopt;
  for (std::uint16_t i = 0; i < count; ++i) {
    TextEntry entry;
    entry.Language = reader.U8();
    entry.Value = reader.CString();
    entry.Note = reader.CString();
    if (!reader) return std::nullopt;
    entries.push_back(std::move(entry));
  }
  end = reader.position();
  return entries;
}

}  // namespace

std::optional<std::vector<TextEntry>> ReadTextEntries(ByteSpan resource) {
  std::size_t end = 0;
  return ReadEntries(resource, end);
}

ByteSpan TextTail(ByteSpan resource) {
  std::size_t end = 0;
  if (!ReadEntries(resource, end) || end == 0) return {};
  return resource.subspan(end);
}

std::string TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return std::string(text.substr(first, last - first));
}

bool ReadTexts(ByteSpan resource, int gameLanguage, std::span<std::string* const> targets) {
  const auto entries = ReadTextEntries(resource);
  if (!entries) return false;
  // US English entries give the defaults.
  std::size_t k = 0;
  for (const auto& entry : *entries) {
    if (entry.Language != kUsEnglish) continue;
    ++k;
    if (k <= targets.size() && targets[k - 1]) *targets[k - 1] = TrimBlanks(entry.Value);
  }
  // Non-empty entries of the game's language override them.
  k = 0;
  for (const auto& entry : *entries) {
    if (entry.Language != gameLanguage) continue;
    ++k;
    if (k > targets.size() || !targets[k - 1]) continue;
    std::string value = TrimBlanks(entry.Value);
    if (!value.empty()) *targets[k - 1] = std::move(value);
  }
  return true;
}

Bytes WriteCharacterTexts(std::string_view firstName, std::string_view description, std::string_view lastName,
                          int gameLanguage, ByteSpan tail) {
  Bytes out;
  AppendHeader(out, kCharacterTextEntries);
  for (int language = kUsEnglish; language <= kLastLanguage; ++language) {
    const bool filled = language == kUsEnglish || language == gameLanguage;
    AppendEntry(out, language, filled ? firstName : std::string_view{});
    AppendEntry(out, language, filled ? description : std::string_view{});
    AppendEntry(out, language, filled ? lastName : std::string_view{});
  }
  AppendBytes(out, tail);
  return out;
}

Bytes WriteNeighborhoodTexts(std::string_view name, std::string_view description, int gameLanguage,
                             ByteSpan tail) {
  return WriteNameAndDescription(name, description, gameLanguage, tail);
}

Bytes WriteHouseholdTexts(std::string_view name, std::string_view description, int gameLanguage, ByteSpan tail) {
  return WriteNameAndDescription(name, description, gameLanguage, tail);
}

std::string Utf8ToText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    const auto b0 = static_cast<std::uint8_t>(bytes[i]);
    std::uint32_t unit = 0;
    if (b0 < 0x80) {
      unit = b0;
      i += 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      if (n - i < 2) break;
      const auto b1 = static_cast<std::uint8_t>(bytes[i + 1]);
      unit = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
      i += 2;
    } else {
      if (n - i < 3) break;
      const auto b1 = static_cast<std::uint8_t>(bytes[i + 1]);
      const auto b2 = static_cast<std::uint8_t>(bytes[i + 2]);
      unit = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
      i += 3;
    }
    if (unit >= kFirstSurrogate && unit <= kLastSurrogate) unit = kReplacementCharacter;
    AppendUtf8(text, unit);
  }
  return text;
}

}  // namespace vandrel
