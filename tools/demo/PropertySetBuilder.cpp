/*
 * Collects properties through chained calls and turns them into the binary or text form of a
 * property set. Properties keep the order of the calls, and repeated names are not merged. Build
 * adds the header or the XML frame around a copy, so a builder can be built again or extended.
 */
#include "demo/PropertySetBuilder.h"

#include <bit>

namespace vandrel::demo {

namespace {
void AppendName(Bytes& out, std::uint32_t valueType, std::string_view name) {
  AppendLE32(out, valueType);
  AppendLE32(out, static_cast<std::uint32_t>(name.size()));
  AppendText(out, name);
}
}  // namespace

BinaryPropertySet& BinaryPropertySet::Uint32(std::string_view name, std::uint32_t value) {
  AppendName(properties_, kPropertyTypeUint32, name);
  AppendLE32(properties_, value);
  ++count_;
  return *this;
}

BinaryPropertySet& BinaryPropertySet::String(std::string_view name, std::string_view value) {
  AppendName(properties_, kPropertyTypeString, name);
  AppendLE32(properties_, static_cast<std::uint32_t>(value.size()));
  AppendText(properties_, value);
  ++count_;
  return *this;
}

BinaryPropertySet& BinaryPropertySet::Float(std::string_view name, float value) {
  AppendName(properties_, kPropertyTypeFloat, name);
  // The float's bits are stored unchanged: 0.25 is 0x3E800000, written 00 00 80 3E.
  AppendLE32(properties_, std::bit_cast<std::uint32_t>(value));
  ++count_;
  return *this;
}

Bytes BinaryPropertySet::Build() const {
  Bytes out;
  AppendLE32(out, kBinaryPropertySetTag);
  AppendLE16(out, kBinaryPropertySetFormat);
  // The count precedes the properties, which is why they are gathered in their own buffer first.
  AppendLE32(out, count_);
  AppendBytes(out, properties_);
  return out;
}

// Key and value are inserted without escaping, so they must already be valid XML text.
TextPropertySet& TextPropertySet::String(std::string_view key, std::string_view value) {
  lines_ += "  <AnyString key=\"";
  lines_ += key;
  lines_ += "\" type=\"0x0b8bea18\">";
  lines_ += value;
  lines_ += "</AnyString>\n";
  return *this;
}

TextPropertySet& TextPropertySet::Uint32(std::string_view key, std::string_view value) {
  lines_ += "  <AnyUint32 key=\"";
  lines_ += key;
  lines_ += "\" type=\"0xeb61e4f7\">";
  lines_ += value;
  lines_ += "</AnyUint32>\n";
  return *this;
}

Bytes TextPropertySet::Build() const {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cGZPropertySetString>\n";
  text += lines_;
  text += "</cGZPropertySetString>";
  return Bytes(text.begin(), text.end());
}

}  // namespace vandrel::demo
