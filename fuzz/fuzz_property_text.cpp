// Text-form property sets and gene sets: the lookup's values stand between the tags, and a gene set
// read, written and read again gives the same values (for values without markup, which the unescaped
// form cannot tell apart from the elements themselves).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/Dna.h"
#include "formats/PropertySet.h"

using namespace vandrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto kind : {TextValueKind::AnyString, TextValueKind::AnyUint32}) {
    for (std::string_view key : {"1", "6", "subtype", "family", "268435457"}) {
      const auto value = LookUpTextValue(text, key, kind);
      if (!value) continue;
      const std::string opening = TextOpeningTag(key, kind) + ">";
      const std::string closing = kind == TextValueKind::AnyString ? "</AnyString>" : "</AnyUint32>";
      if (value->empty() || value->find(closing) != std::string::npos) std::abort();
      if (text.find(opening + *value + closing) == std::string_view::npos) std::abort();
    }
  }
  const DnaGenes genes = ReadDna(text);
  bool plain = true;
  for (const auto& field : GeneFields()) {
    const std::string& v = genes.*field.Value;
    if (v.empty()) std::abort();
    if (v.find('<') != std::string::npos) plain = false;
  }
  const Bytes written = WriteDna(genes);
  if (written.empty() || written.back() == '\n') std::abort();
  const DnaGenes again = ReadDna(written);
  if (plain) {
    for (const auto& field : GeneFields()) {
      if (again.*field.Value != genes.*field.Value) std::abort();
    }
  }
  return 0;
}
