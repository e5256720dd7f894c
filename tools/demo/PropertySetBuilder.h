// Builders for the two forms of property set the game writes, used for the resources the program
// reads but never creates: version information, a character's own property set, the body
// resources' property sets and the custom genes.
//
// Binary form (little-endian):
//    0  4  type tag CBE750E0
//    4  2  format word (the game writes 2; readers do not interpret it)
//    6  4  property count
//   10  ..  properties: u32 value type, u32 name length, name bytes, value
// Value types: EB61E4F7 unsigned 32-bit (4 bytes), 0B8BEA18 string (u32 length + bytes),
// ABC78708 32-bit float (4 bytes).
//
// Text form: an XML document with the root element cGZPropertySetString holding one AnyString or
// AnyUint32 element per value, lines ended by a line feed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"

namespace vandrel::demo {

inline constexpr std::uint32_t kBinaryPropertySetTag = 0xCBE750E0;
inline constexpr std::uint16_t kBinaryPropertySetFormat = 2;
inline constexpr std::uint32_t kPropertyTypeUint32 = 0xEB61E4F7;
inline constexpr std::uint32_t kPropertyTypeString = 0x0B8BEA18;
inline constexpr std::uint32_t kPropertyTypeFloat = 0xABC78708;

class BinaryPropertySet {
 public:
  BinaryPropertySet& Uint32(std::string_view name, std::uint32_t value);
  BinaryPropertySet& String(std::string_view name, std::string_view value);
  BinaryPropertySet& Float(std::string_view name, float value);
  Bytes Build() const;

 private:
  std::uint32_t count_ = 0;
  Bytes properties_;
};

class TextPropertySet {
 public:
  TextPropertySet& String(std::string_view key, std::string_view value);
  // `value` is written as it stands, so tests can use decimal or "0x" hexadecimal text.
  TextPropertySet& Uint32(std::string_view key, std::string_view value);
  Bytes Build() const;

 private:
  std::string lines_;
};

}  // namespace vandrel::demo
