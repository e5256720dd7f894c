// Binary property sets: the walk stays inside the data, the named-value readers agree with it, and
// the colour patch never changes the length or anything but 36-byte colour texts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/MessageSink.h"
#include "formats/PropertySet.h"

using namespace vandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteSpan input(data, size);
  const auto properties = WalkPropertySet(input);
  for (const auto& p : properties) {
    if (p.Kind == PropertyKind::String) {
      if (p.TextPosition + p.Text.size() > size) std::abort();
      if (ToString(input.subspan(p.TextPosition, p.Text.size())) != p.Text) std::abort();
    }
  }
  const VersionValues version = ReadVersionValues(input);
  if (!version.SecondSeen && !VersionText(version).empty()) std::abort();
  CharacterProperties character;
  ReadCharacterProperties(input, character);

  const std::string model(36, 'Z');
  Bytes copy(input.begin(), input.end());
  NullMessageSink messages;
  PatchColorTexts(copy, model, model, model, messages);
  if (copy.size() != size) std::abort();
  const auto patched = WalkPropertySet(copy);
  if (patched.size() != properties.size()) std::abort();
  for (std::size_t i = 0; i < patched.size(); ++i) {
    const auto& before = properties[i];
    const auto& after = patched[i];
    if (before.Name != after.Name || before.Kind != after.Kind || before.Number != after.Number) std::abort();
    const bool colour = before.Name == "skincolor" || before.Name == "haircolor" || before.Name == "eyecolor";
    const bool expectPatched = colour && before.Kind == PropertyKind::String && before.Text.size() == 36;
    if (after.Text != (expectPatched ? model : before.Text)) std::abort();
  }
  return 0;
}
