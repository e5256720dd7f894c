// Property sets: small named-value sets in two forms.
//
// Binary form (little-endian): 0 type tag CBE750E0, 4 two bytes not interpreted, 6 property count
// (int32; 0 or less: none), 10 the properties: value type (4), name length N (4), name (N bytes), value
// by type — EB61E4F7 unsigned 32-bit (4 bytes), ABC78708 float (4 bytes), 0B8BEA18 string (length M,
// then M bytes). Any other value type ends the walk.
//
// Text form: an XML document (it begins with "<?xm", read as a tag "6D783F3C") whose values are
// elements like <AnyString key="1" type="0x0b8bea18">value</AnyString>.
#pragma once

#include "formats/ResourceTypes.h"
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "base/MessageSink.h"

namespace vandrel {

inline constexpr const char* kBinaryPropertySetTag = "CBE750E0";
inline constexpr const char* kTextPropertySetTag = "6D783F3C";
inline constexpr const char* kPropertyTypeUInt32 = "EB61E4F7";
inline constexpr const char* kPropertyTypeString = "0B8BEA18";
inline constexpr const char* kPropertyTypeFloat = "ABC78708";
inline constexpr std::size_t kPropertyCountPosition = 6;
inline constexpr std::size_t kFirstPropertyPosition = 10;

enum class PropertyKind : std::uint8_t { UInt32, String, Float };

struct Property {
  std::string Name;
  PropertyKind Kind = PropertyKind::UInt32;
  std::uint32_t Number = 0;  // the 4 value bytes of an unsigned or float value
  std::string Text;          // a string value
  std::size_t TextPosition = 0;  // where a string value's bytes start in the resource
};

// Whether the data begins with the binary type tag.
bool IsBinaryPropertySet(ByteSpan data);
// Whether the data begins with the text form's "<?xm".
bool IsTextPropertySet(ByteSpan data);

// Every property of a binary set, in stored order. Empty when the tag is not the binary tag. The walk
// ends at the first unknown value type and at the end of the data; the properties before stand.
std::vector<Property> WalkPropertySet(ByteSpan data);

// The version values of a version information set: the string values of "0" and "1".
struct VersionValues {
  std::string First;
  std::string Second;
  bool SecondSeen = false;
};
VersionValues ReadVersionValues(ByteSpan data);
// First + " - " + Second when "1" was seen, else an empty text.
std::string VersionText(const VersionValues& values);
// The version text as a neighborhood or character holds it: at most 36 bytes of VersionText.
inline constexpr std::size_t kVersionTextLimit = 36;
std::string ShownVersionText(ByteSpan data);

// The character's own properties. Values not found keep what the struct held.
struct CharacterProperties {
  std::int16_t Age = -1;     // low 16 bits of "age"
  std::int16_t Gender = -1;  // low 16 bits of "gender"
  std::string SkinColor;
  std::string HairColor;
  std::string EyeColor;
};
void ReadCharacterProperties(ByteSpan data, CharacterProperties& properties);

// Overwrites, inside a copy of a binary set, the string values "skincolor", "haircolor" and "eyecolor"
// with the given model texts when the model text is 36 bytes and the stored one too. A stored text of
// another length is left and "Data Length Mismatch (chSkinColor)" (chHairColor, chEyeColor) is shown.
// Model texts of any other length are not written. The length of the copy never changes.
void PatchColorTexts(std::span<std::uint8_t> copy, std::string_view skinColor, std::string_view hairColor,
                     std::string_view eyeColor, MessageSink& messages);

// ---- Text form lookup ------------------------------------------------------------------------

enum class TextValueKind : std::uint8_t { AnyString, AnyUint32 };

// The value of the element of `kind` with `key`: the first occurrence of its opening tag up to the
// type attribute must be followed by ">", the element must not be empty, and the value runs to the
// first closing tag of the same kind. Bytes are taken as they stand (no decoding, no trimming).
std::optional<std::string> LookUpTextValue(std::string_view text, std::string_view key, TextValueKind kind);
// The opening tag searched for, e.g. <AnyString key="6" type="0x0b8bea18"
std::string TextOpeningTag(std::string_view key, TextValueKind kind);

}  // namespace vandrel
