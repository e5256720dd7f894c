#include "formats/Aspirations.h"

#include "formats/LifeStages.h"

namespace vandrel {
namespace {

constexpr AspirationEntry kEntries[] = {
    {"-", std::nullopt},   {"Romance", 0},   {"Family", 1},  {"Fortune", 2},
    {"Unknown", 3},        {"Popularity", 4}, {"Knowledge", 5}, {"Grow Up", 6},
    {"Pleasure", 7},       {"Grilled Cheese", std::nullopt},
};
// The base game's lists end before "Pleasure".
constexpr std::size_t kBaseEntryCount = 8;

struct ScoreMaximum {
  std::int16_t LifeStage;
  int Maximum;
};
constexpr ScoreMaximum kScoreMaxima[] = {
    {kLifeStageBaby, 12000}, {kLifeStageToddler, 3000}, {kLifeStageChild, 6000},
    {kLifeStageTeen, 9000},  {kLifeStageAdult, 12000},  {kLifeStageElder, 15000},
};
constexpr int kFreeTimeScoreMaximum = 100;

}  // namespace

std::span<const AspirationEntry> AspirationEntries(const Packs& packs) {
  const bool later = packs.Nightlife || packs.FreeTime;
  return std::span<const AspirationEntry>(kEntries, later ? std::size(kEntries) : kBaseEntryCount);
}

std::optional<std::size_t> AspirationPositionOfBit(const Packs& packs, int bit) {
  const auto entries = AspirationEntries(packs);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Bit == bit) return i;
  return std::nullopt;
}

std::optional<int> AspirationScoreMaximum(const Packs& packs, std::int16_t lifeStage) {
  if (packs.FreeTime) return kFreeTimeScoreMaximum;
  for (const ScoreMaximum& m : kScoreMaxima)
    if (m.LifeStage == lifeStage) return m.Maximum;
  return std::nullopt;
}

}  // namespace vandrel
