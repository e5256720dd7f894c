#include <gtest/gtest.h>

#include "PageRulesFixture.h"
#include "formats/LifeStages.h"
#include "presentation/AspirationRules.h"

namespace vandrel::test {
namespace {

using AspirationRulesTest = PageRulesTest;

Packs WithFreeTime() {
  Packs p;
  p.FreeTime = true;
  return p;
}

TEST_F(AspirationRulesTest, PrimaryAndSecondaryFromTheBits) {
  struct Case {
    std::uint16_t flags;
    Packs packs;
    std::optional<std::size_t> primary, secondary;
  };
  Packs nightlife;
  nightlife.Nightlife = true;
  const Case cases[] = {
      {0x0021, WithFreeTime(), 1, 6},  // Romance, Knowledge
      {0x0121, WithFreeTime(), 1, 6},  // bit 8 is not an aspiration
      {0x00A2, WithFreeTime(), 2, 6},  // a third bit is not shown
      {0x0000, WithFreeTime(), 0, 0},
      {0x0080, nightlife, 8, 0},
      {0x0021, Packs{}, 1, 0},  // no secondary without FreeTime
      // Pleasure without the packs that list it: nothing selected rather than "-".
      {0x0080, Packs{}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Stored("Ann").AspirationFlags = static_cast<std::int16_t>(c.flags);
    Install(c.packs);
    const AspirationPageView view = ViewAspirationPage(editor(), Of("Ann"), false);
    EXPECT_EQ(view.PrimarySelected, c.primary);
    EXPECT_EQ(view.SecondarySelected, c.secondary);
  }
  EXPECT_FALSE(Of("Ann").Modified);
}

TEST_F(AspirationRulesTest, ChangingAnAspirationKeepsTheUpperBits) {
  Stored("Ann").AspirationFlags = 0x0121;
  // Family as primary and as secondary: the secondary goes back to "-", only bit 1 is set, and
  // bit 8 stays.
  Install(WithFreeTime());
  Result<AspirationPick> pick = PickAspiration(editor(), Key("Ann"), 2, 2);
  ASSERT_TRUE(pick.ok());
  EXPECT_EQ(pick->SecondaryShown, 0u);
  EXPECT_EQ(Of("Ann").Record.AspirationFlags, 0x0102);
  EXPECT_TRUE(Of("Ann").Modified);

  pick = PickAspiration(editor(), Key("Ann"), 3, 8);  // Fortune, Pleasure
  ASSERT_TRUE(pick.ok());
  EXPECT_EQ(pick->SecondaryShown, 8u);
  EXPECT_EQ(Of("Ann").Record.AspirationFlags, 0x0184);

  // "Grilled Cheese" and "-" set no bit; without FreeTime the secondary is ignored.
  ASSERT_TRUE(PickAspiration(editor(), Key("Ann"), 9, 0).ok());
  EXPECT_EQ(Of("Ann").Record.AspirationFlags, 0x0100);
  Install(Packs{});
  ASSERT_TRUE(PickAspiration(editor(), Key("Ann"), 5, 6).ok());
  EXPECT_EQ(Of("Ann").Record.AspirationFlags, 0x0110);
  // The sign bit survives too.
  Stored("Ann").AspirationFlags = static_cast<std::int16_t>(0x8001);
  ASSERT_TRUE(PickAspiration(editor(), Key("Ann"), 2, std::nullopt).ok());
  EXPECT_EQ(static_cast<std::uint16_t>(Of("Ann").Record.AspirationFlags), 0x8002);
}

TEST_F(AspirationRulesTest, ControlsByPacksStageAndAdvanced) {
  Stored("Ann").LifeStage = kLifeStageElder;
  const AspirationPageView base = ViewAspirationPage(editor(), Of("Ann"), true);
  EXPECT_EQ(base.Entries.size(), 8u);
  EXPECT_EQ(base.ScoreMaximum, 15000);
  EXPECT_TRUE(base.Primary.Enabled);
  EXPECT_FALSE(base.Secondary.Visible);
  EXPECT_FALSE(base.Warnings.Visible);
  EXPECT_FALSE(base.LtaUnlocks.Visible);
  EXPECT_FALSE(base.Influence.Enabled);
  EXPECT_EQ(base.InfluenceLevelLabel, "Influence Level: ");
  EXPECT_EQ(base.InfluenceScoreLabel, "Influence Score: ");

  // With FreeTime the lists are enabled only in Advanced mode, with the warnings.
  Install(WithFreeTime());
  const AspirationPageView plain = ViewAspirationPage(editor(), Of("Ann"), false);
  EXPECT_EQ(plain.ScoreMaximum, 100);
  EXPECT_FALSE(plain.Primary.Enabled);
  EXPECT_FALSE(plain.Secondary.Enabled);
  EXPECT_FALSE(plain.Warnings.Visible);
  EXPECT_TRUE(plain.Influence.Enabled);
  const AspirationPageView advanced = ViewAspirationPage(editor(), Of("Ann"), true);
  EXPECT_TRUE(advanced.Primary.Enabled && advanced.Secondary.Enabled && advanced.Warnings.Visible);

  // A baby's level and score sliders are shown but disabled.
  Stored("Ann").LifeStage = kLifeStageBaby;
  Install(Packs{});
  const AspirationPageView baby = ViewAspirationPage(editor(), Of("Ann"), false);
  EXPECT_TRUE(baby.Level.Visible && baby.Score.Visible);
  EXPECT_FALSE(baby.Level.Enabled || baby.Score.Enabled);
  // A stage without a score maximum: the score slider is not usable.
  Stored("Ann").LifeStage = 7;
  const AspirationPageView odd = ViewAspirationPage(editor(), Of("Ann"), false);
  EXPECT_FALSE(odd.ScoreMaximum);
  EXPECT_FALSE(odd.Score.Enabled);
  EXPECT_TRUE(odd.Level.Enabled);

  // Influence: University with a character at university; labels from the stored values.
  Packs university;
  university.University = true;
  Stored("Ann").AtUniversity = 1;
  Stored("Ann").InfluenceLevel = 3;
  Stored("Ann").InfluenceScore = 250;
  Install(university);
  const AspirationPageView student = ViewAspirationPage(editor(), Of("Ann"), false);
  EXPECT_TRUE(student.Influence.Enabled);
  EXPECT_EQ(student.InfluenceLevelLabel, "Influence Level: (3)");
  EXPECT_EQ(student.InfluenceScoreLabel, "Influence Score: (250)");
  // Cid's version 32 description has no influence fields; Bob's version 42 no long-term aspiration.
  Install(WithFreeTime());
  EXPECT_FALSE(ViewAspirationPage(editor(), Of("Cid"), false).Influence.Enabled);
  const AspirationPageView bob = ViewAspirationPage(editor(), Of("Bob"), false);
  EXPECT_TRUE(bob.LtaUnlocks.Visible);
  EXPECT_FALSE(bob.LtaUnlocks.Enabled);
  EXPECT_FALSE(bob.LtaLevel.Enabled);
  EXPECT_FALSE(Of("Ann").Modified);
}

TEST_F(AspirationRulesTest, ValuesADescriptionDoesNotHoldAreNotShown) {
  // Bob's version 42 description has no long-term aspiration: no unlock entries, no level number.
  Stored("Bob").LtaUnlocksUsed = 0;
  Install(WithFreeTime());
  const AspirationPageView bob = ViewAspirationPage(editor(), Of("Bob"), false);
  EXPECT_TRUE(bob.Known);
  EXPECT_TRUE(bob.Unlocks.Entries.empty());
  EXPECT_FALSE(bob.Unlocks.Selected);
  EXPECT_EQ(bob.Unlocks.UsedLabel, "");
  EXPECT_EQ(bob.LtaLevelLabel, "Long Term Aspiration Level");
  EXPECT_FALSE(bob.LtaKnown);
  Stored("Ann").LtaLevel = 1500;
  EXPECT_EQ(ViewAspirationPage(editor(), Of("Ann"), false).LtaLevelLabel,
            "Long Term Aspiration Level (1500)");

  // A character whose description was not found: nothing selected, no numbers, nothing enabled.
  Stored("Cid").AspirationFlags = 0x0001;
  Stored("Cid").AspirationLevel = 600;
  Stored("Cid").AspirationRewardPoints = 4;
  Stored("Cid").AspirationScore = 40;
  Install(Packs{});
  const AspirationPageView cid = ViewAspirationPage(editor(), Of("Cid"), false);
  EXPECT_EQ(cid.LevelLabel, "Aspiration Level:(600)");
  EXPECT_EQ(cid.ScoreLabel, "Aspiration Score:(40)");
  PlanOf("Cid").description = false;
  Install(Packs::All());
  const AspirationPageView lost = ViewAspirationPage(editor(), Of("Cid"), true);
  EXPECT_FALSE(lost.Known);
  EXPECT_FALSE(lost.PrimarySelected);
  EXPECT_FALSE(lost.SecondarySelected);
  EXPECT_EQ(lost.LevelLabel, "Aspiration Level:");
  EXPECT_EQ(lost.ScoreLabel, "Aspiration Score:");
  EXPECT_EQ(lost.RewardPointsText, "");
  EXPECT_EQ(lost.InfluenceLevelLabel, "Influence Level: ");
  for (const ControlState& c : {lost.Primary, lost.Secondary, lost.Level, lost.Score, lost.RewardPoints,
                                lost.Influence, lost.LtaUnlocks, lost.LtaLevel})
    EXPECT_FALSE(c.Enabled);
  EXPECT_FALSE(lost.Primary.Reason.empty());
}

TEST_F(AspirationRulesTest, RewardPoints) {
  Stored("Ann").AspirationRewardPoints = 12;
  EXPECT_EQ(ViewAspirationPage(editor(), Of("Ann"), false).RewardPointsText, "120");
  const std::tuple<std::string_view, std::string_view, std::int16_t> cases[] = {
      {"125", "120", 12}, {"", "0", 0},          {"7", "0", 0},
      {"1a5", "100", 10}, {"999999", "327670", 32767},  // limited to the field, not wrapped
  };
  for (auto [typed, shown, stored] : cases) {
    SCOPED_TRACE(typed);
    const Result<RewardPointsEdit> edit = LeaveRewardPoints(editor(), Key("Ann"), typed);
    ASSERT_TRUE(edit.ok());
    EXPECT_EQ(edit->Text, shown);
    EXPECT_EQ(Of("Ann").Record.AspirationRewardPoints, stored);
  }
}

TEST_F(AspirationRulesTest, LongTermAspirationUnlocks) {
  const LtaUnlocksView view = ViewLtaUnlocks(3, 5);
  ASSERT_EQ(view.Entries.size(), 14u);
  EXPECT_EQ(view.Entries.front(), "0");
  EXPECT_EQ(view.Entries.back(), "13");
  EXPECT_EQ(view.Selected, 2u);
  EXPECT_EQ(view.UsedLabel, "(3 of 16 Used)");
  EXPECT_TRUE(ViewLtaUnlocks(17, 20).Entries.empty());
  EXPECT_FALSE(ViewLtaUnlocks(3, 2).Selected);
  EXPECT_FALSE(ViewLtaUnlocks(3, 30).Selected);

  Stored("Ann").LtaUnlocksUsed = 3;
  Stored("Ann").LtaUnlocksTotal = 5;
  ASSERT_TRUE(PickLtaUnlocks(editor(), Key("Ann"), 4).ok());
  EXPECT_EQ(Of("Ann").Record.LtaUnlocksTotal, 7);
  EXPECT_FALSE(PickLtaUnlocks(editor(), Key("Ann"), 14).ok());
  EXPECT_EQ(LtaLevelLabel(1500), "Long Term Aspiration Level (1500)");
}

}  // namespace
}  // namespace vandrel::test
