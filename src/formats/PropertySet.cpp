#include "formats/PropertySet.h"

#include <algorithm>

namespace vandrel {
namespace {

// The tags and value types as the little-endian words they are stored as.
constexpr std::uint32_t kBinaryTagWord = 0xCBE750E0;
constexpr std::uint32_t kTextTagWord = 0x6D783F3C;  // "<?xm"
constexpr std::uint32_t kUInt32Word = 0xEB61E4F7;
constexpr std::uint32_t kStringWord = 0x0B8BEA18;
constexpr std::uint32_t kFloatWord = 0xABC78708;

constexpr std::size_t kColorTextLength = 36;

bool StartsWithWord(ByteSpan data, std::uint32_t word) {
  ByteReader reader(data);
  const std::uint32_t tag = reader.U32();
  return reader && tag == word;
}

std::string_view ElementName(TextValueKind kind) {
  return kind == TextValueKind::AnyString ? "AnyString" : "AnyUint32";
}
std::string_view TypeAttribute(TextValueKind kind) {
  return kind == TextValueKind::AnyString ? "0x0b8bea18" : "0xeb61e4f7";
}

}  // namespace

bool IsBinaryPropertySet(ByteSpan data) { return StartsWithWord(data, kBinaryTagWord); }
bool IsTextPropertySet(ByteSpan data) { return StartsWithWord(data, kTextTagWord); }

std::vector<Property> WalkPropertySet(ByteSpan data) {
  std::vector<Property> properties;
  if (!IsBinaryPropertySet(data)) return properties;
  ByteReader reader(data);
  reader.Seek(kPropertyCountPosition);
  const std::int32_t count = reader.I32();
  if (!reader || count <= 0) return properties;
  for (std::int32_t i = 0; i < count; ++i) {
    Property property;
    const std::uint32_t type = reader.U32();
    const std::uint32_t nameLength = reader.U32();
    property.Name = reader.Text(nameLength);
    if (!reader) break;
    if (type == kUInt32Word || type == kFloatWord) {
      property.Kind = type == kUInt32Word ? PropertyKind::UInt32 : PropertyKind::Float;
      property.Number = reader.U32();
    } else if (type == kStringWord) {
      property.Kind = PropertyKind::String;
      const std::uint32_t length = reader.U32();
      property.TextPosition = reader.position();
      property.Text = reader.Text(length);
    } else {
      break;  // a value type this program cannot step over
    }
    if (!reader) break;
    properties.push_back(std::move(property));
  }
  return properties;
}

VersionValues ReadVersionValues(ByteSpan data) {
  VersionValues values;
  for (const auto& property : WalkPropertySet(data)) {
    const std::string text = property.Kind == PropertyKind::String ? property.Text : std::string();
    if (property.Name == "0") {
      values.First = text;
    } else if (property.Name == "1") {
      values.Second = text;
      values.SecondSeen = true;
    }
  }
  return values;
}

std::string ShownVersionText(ByteSpan data) {
  std::string text = VersionText(ReadVersionValues(data));
  if (text.size() > kVersionTextLimit) text.resize(kVersionTextLimit);
  return text;
}

std::string VersionText(const VersionValues& values) {
  if (!values.SecondSeen) return {};
  return values.First + " - " + values.Second;
}

void ReadCharacterProperties(ByteSpan data, CharacterProperties& properties) {
  for (const auto& property : WalkPropertySet(data)) {
    const bool isString = property.Kind == PropertyKind::String;
    const auto number = static_cast<std::int16_t>(isString ? 0 : property.Number & 0xFFFF);
    const std::string text = isString ? property.Text : std::string();
    if (property.Name == "age") {
      properties.Age = number;
    } else if (property.Name == "gender") {
      properties.Gender = number;
    } else if (property.Name == "skincolor") {
      properties.SkinColor = text;
    } else if (property.Name == "haircolor") {
      properties.HairColor = text;
    } else if (property.Name == "eyecolor") {
      properties.EyeColor = text;
    }
  }
}

void PatchColorTexts(std::span<std::uint8_t> copy, std::string_view skinColor, std::string_view hairColor,
                     std::string_view eyeColor, MessageSink& messages) {
  struct Color {
    std::string_view Name;
    std::string_view Model;
    const char* Mismatch;
  };
  const Color colors[] = {
      {"skincolor", skinColor, "Data Length Mismatch (chSkinColor)"},
      {"haircolor", hairColor, "Data Length Mismatch (chHairColor)"},
      {"eyecolor", eyeColor, "Data Length Mismatch (chEyeColor)"},
  };
  for (const auto& property : WalkPropertySet(copy)) {
    if (property.Kind != PropertyKind::String) continue;
    for (const auto& color : colors) {
      if (property.Name != color.Name || color.Model.size() != kColorTextLength) continue;
      if (property.Text.size() != kColorTextLength) {
        messages.Show(color.Mismatch);
        continue;
      }
      std::copy(color.Model.begin(), color.Model.end(), copy.begin() + static_cast<std::ptrdiff_t>(property.TextPosition));
    }
  }
}

std::string TextOpeningTag(std::string_view key, TextValueKind kind) {
  std::string tag = "<";
  tag += ElementName(kind);
  tag += " key=\"";
  tag += key;
  tag += "\" type=\"";
  tag += TypeAttribute(kind);
  tag += '"';
  return tag;
}

std::optional<std::string> LookUpTextValue(std::string_view text, std::string_view key, TextValueKind kind) {
  const std::string opening = TextOpeningTag(key, kind);
  const std::string closing = "</" + std::string(ElementName(kind)) + ">";
  const std::size_t at = text.find(opening);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t close = at + opening.size();
  if (close >= text.size() || text[close] != '>') return std::nullopt;  // self-closing or other attributes
  const std::size_t valueStart = close + 1;
  if (text.compare(valueStart, closing.size(), closing) == 0) return std::nullopt;  // empty element
  const std::size_t valueEnd = text.find(closing, valueStart);
  if (valueEnd == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(valueStart, valueEnd - valueStart));
}

}  // namespace vandrel
