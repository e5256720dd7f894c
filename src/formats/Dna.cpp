#include "formats/Dna.h"

#include "formats/PropertySet.h"

namespace vandrel {
namespace {

const std::array<GeneField, kGeneCount> kGeneFields{{
    {"SkinTone", "6", &DnaGenes::SkinTone},
    {"RecSkinTone", "268435462", &DnaGenes::RecSkinTone},
    {"FatherHairColor", "1", &DnaGenes::FatherHairColor},
    {"MotherHairColor", "268435457", &DnaGenes::MotherHairColor},
    {"FatherSkinTone", "268435458", &DnaGenes::FatherSkinTone},
    {"MotherSkinTone", "2", &DnaGenes::MotherSkinTone},
    {"DomEyeColor", "3", &DnaGenes::DomEyeColor},
    {"RecEyeColor", "268435459", &DnaGenes::RecEyeColor},
    {"Key5", "5", &DnaGenes::Key5},
    {"Key4", "4", &DnaGenes::Key4},
    {"Key7", "7", &DnaGenes::Key7},
    {"Key8", "8", &DnaGenes::Key8},
    {"Key268435460", "268435460", &DnaGenes::Key268435460},
    {"Key268435461", "268435461", &DnaGenes::Key268435461},
    {"Key268435463", "268435463", &DnaGenes::Key268435463},
    {"Key268435464", "268435464", &DnaGenes::Key268435464},
}};

// The order in which the writer puts the keys.
constexpr std::string_view kWriteOrder[kGeneCount] = {
    "1",         "2",         "268435457", "268435458", "268435459", "268435460", "268435461", "268435462",
    "268435463", "268435464", "3",         "4",         "5",         "6",         "7",         "8",
};

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view kRootStart = "<cGZPropertySetString>";
constexpr std::string_view kRootEnd = "</cGZPropertySetString>";
constexpr std::string_view kStringEnd = "</AnyString>";
constexpr std::string_view kIndent = "  ";
constexpr char kLineFeed = '\n';

const GeneField* FieldForKey(std::string_view key) {
  for (const auto& field : kGeneFields) {
    if (field.Key == key) return &field;
  }
  return nullptr;
}

}  // namespace

const std::array<GeneField, kGeneCount>& GeneFields() { return kGeneFields; }

const GeneField* FindGeneField(std::string_view name) {
  for (const auto& field : kGeneFields) {
    if (field.Name == name) return &field;
  }
  return nullptr;
}

DnaGenes ReadDna(std::string_view text) {
  DnaGenes genes;
  for (const auto& field : kGeneFields) {
    auto value = LookUpTextValue(text, field.Key, TextValueKind::AnyString);
    genes.*field.Value = value && !value->empty() ? std::move(*value) : std::string(kNoGene);
  }
  return genes;
}

bool IsWholeGeneSet(std::string_view text) {
  // The root's start tag may carry attributes: look for its name.
  const std::string_view rootName = kRootStart.substr(0, kRootStart.size() - 1);
  const auto start = text.find(rootName);
  return start != std::string_view::npos && text.find(kRootEnd, start) != std::string_view::npos;
}

Bytes WriteDna(const DnaGenes& genes) {
  Bytes out;
  AppendText(out, kDeclaration);
  AppendU8(out, kLineFeed);
  AppendText(out, kRootStart);
  AppendU8(out, kLineFeed);
  for (std::string_view key : kWriteOrder) {
    const std::string& value = genes.*FieldForKey(key)->Value;
    AppendText(out, kIndent);
    AppendText(out, TextOpeningTag(key, TextValueKind::AnyString));
    AppendU8(out, '>');
    if (value != kNoGene) AppendText(out, value);
    AppendText(out, kStringEnd);
    AppendU8(out, kLineFeed);
  }
  AppendText(out, kRootEnd);
  return out;
}

}  // namespace vandrel
