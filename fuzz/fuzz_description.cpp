// Character description reader and writer: reading never fails unsafely; writing an unchanged
// record reproduces it; changed fields read back as written and kept bytes stay.
#include <cstdint>
#include <cstdlib>

#include "base/MessageSink.h"
#include "formats/CharacterDescription.h"

using namespace vandrel;

// Returning 0 means every check held; any broken one ends in abort(), which the fuzzer reports as
// a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan input(data, size);
  NullMessageSink messages;
  const std::optional<Id4> id = DescriptionCharacterId(input);
  CharacterDescription d;
  const bool read = ReadCharacterDescription(input, id.value_or(Id4{}), d, messages);
  // The id lookup and the full read must accept exactly the same inputs, which also makes *id
  // valid further down.
  if (read != id.has_value()) std::abort();
  Bytes copy(input.begin(), input.end());
  if (!read) {
    CharacterDescription any;
    // On a rejected record the writer must refuse and also leave the buffer untouched.
    if (WriteCharacterDescription(copy, any) || copy != Bytes(input.begin(), input.end())) std::abort();
    return 0;
  }
  CharacterDescription same = d;
  if (!WriteCharacterDescription(copy, same) || copy != Bytes(input.begin(), input.end())) std::abort();

  // Change every field the way a page could, write, and read again.
  CharacterDescription changed = d;
  for (const auto& field : DescriptionFields()) {
    if (field.Kind == FieldKind::Id) {
      // XOR with a nonzero constant changes the byte whatever it held.
      for (auto& b : field.IdOf(changed)) b = static_cast<std::uint8_t>(b ^ 0x5A);
    } else if (field.Kind == FieldKind::Byte) {
      // 255 wraps to 0, so this value differs too.
      field.ByteOf(changed) = static_cast<std::uint8_t>(field.ByteOf(changed) + 1);
    } else {
      field.Int16Of(changed) = static_cast<std::int16_t>(field.Int16Of(changed) ^ 0x1234);
    }
  }
  if (!WriteCharacterDescription(copy, changed)) std::abort();
  if (copy.size() != size) std::abort();
  CharacterDescription again;
  if (!ReadCharacterDescription(copy, *id, again, messages)) std::abort();
  const DescriptionVersion& version = *FindDescriptionVersion(d.Version);
  for (const auto& field : DescriptionFields()) {
    if (!FieldPresent(field, version)) continue;
    // Kept fields were altered in changed as well, so expecting d's value proves the writer
    // ignored the edit: a byte of 7 became 8, and must read back as 7 if kept, otherwise as 8.
    const CharacterDescription& expected = field.Save == SaveRule::Kept ? d : changed;
    if (GetFieldText(again, field) != GetFieldText(expected, field)) std::abort();
  }
  return 0;
}
