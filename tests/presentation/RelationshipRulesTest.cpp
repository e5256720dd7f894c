#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "presentation/RelationshipRules.h"

namespace vandrel::test {
namespace {

// Ann (3, v51) and Bob (4, v42) know each other; Ann knows Cid (0x8005, v32) without a reverse
// record. Ann -> Bob: Crush, Married, Friend; Bob -> Ann: Crush, Acquaintance.
class RelationshipRulesTest : public ::testing::Test {
 protected:
  RelationshipItem ItemTo(const std::string& first) {
    for (const RelationshipItem& item : RelationshipItems(f.model(), f.Named("Ann")))
      if (item.Target == f.Key(first)) return item;
    ADD_FAILURE() << "no item for " << first;
    return {};
  }
  EditorFixture f{TypicalNeighborhood()};
};

TEST_F(RelationshipRulesTest, ListAndViewReadWithoutWriting) {
  const RelationshipsPageView page = ViewRelationshipsPage(f.editor(), f.Named("Ann"));
  ASSERT_EQ(page.Items.size(), 2u);
  EXPECT_TRUE(page.ControlsEnabled);
  EXPECT_EQ(page.Items[0].Target, f.Key("Bob"));  // sorted by the character list's text
  EXPECT_EQ(page.Items[1].Target, f.Key("Cid"));
  EXPECT_EQ(page.Items[0].Text, f.Named("Bob").ListText);

  const auto view = ShowRelationship(f.model(), page.Items[0]);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->HasReverse);
  EXPECT_EQ(view->Forward.ShortTermLabel, "Short Term: 50");
  EXPECT_EQ(view->Reverse.LongTermLabel, "Long Term: 10");
  EXPECT_EQ(view->SimLike, "How much Ann Lee likes Bob Stone");
  EXPECT_EQ(view->Sim2Like, "How much Bob Stone likes Ann Lee");
  // The two sides disagree on two mirrored flags: each box shows its own entry, nothing is stored.
  EXPECT_TRUE(view->Forward.Flag(RelationFlag::Married));
  EXPECT_FALSE(view->Reverse.Flag(RelationFlag::Married));
  EXPECT_TRUE(view->Reverse.Flag(RelationFlag::Acquaintance));
  EXPECT_EQ(view->Disagreements, (std::vector<RelationFlag>{RelationFlag::Married, RelationFlag::Acquaintance}));
  EXPECT_FALSE(f.editor().HasUnsavedChanges());
  EXPECT_EQ(f.model().Relations[0].RelBitOne, 0x19);
  EXPECT_EQ(f.model().Relations[1].RelBitTwo, 0x80);

  // Without a reverse record the panels stay hidden and nothing can be edited.
  const auto cid = ShowRelationship(f.model(), page.Items[1]);
  ASSERT_TRUE(cid);
  EXPECT_FALSE(cid->HasReverse);
  EXPECT_EQ(MoveRelationshipSlider(f.editor(), page.Items[1], RelationSide::Forward, RelationValue::ShortTerm, 9).kind(),
            StatusKind::Refused);
  // A character with no relationships: no items, controls disabled.
  EXPECT_FALSE(ViewRelationshipsPage(f.editor(), f.Named("Cid")).ControlsEnabled);
}

TEST_F(RelationshipRulesTest, MirroredFlagsEndEqualFromEitherSide) {
  const RelationshipItem bob = ItemTo("Bob");
  struct Step {
    RelationSide side;
    RelationFlag flag;
    bool on;
    bool forward, reverse;  // the flag in both entries afterwards
  };
  const Step steps[] = {
      {RelationSide::Reverse, RelationFlag::Married, true, true, true},
      {RelationSide::Forward, RelationFlag::Married, false, false, false},
      {RelationSide::Forward, RelationFlag::Acquaintance, true, true, true},
      {RelationSide::Reverse, RelationFlag::Steady, true, true, true},
      {RelationSide::Reverse, RelationFlag::Crush, false, true, false},  // not mirrored: one side
      {RelationSide::Forward, RelationFlag::Enemy, true, true, false},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(ToggleRelationshipBox(f.editor(), bob, s.side, s.flag, s.on));
    const auto view = ShowRelationship(f.model(), bob);
    EXPECT_EQ(view->Forward.Flag(s.flag), s.forward) << FlagBox(s.flag).Caption;
    EXPECT_EQ(view->Reverse.Flag(s.flag), s.reverse) << FlagBox(s.flag).Caption;
  }
  EXPECT_TRUE(f.model().Relations[0].Modified);
  EXPECT_EQ(f.model().Relations[1].RelBitTwo & 0x3F, 0);  // the bits no flag names are untouched
}

TEST(RelationshipRulesEditTest, SlidersMaxBothAndDuplicateRecords) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.relationships[0].shortTerm = -150;
  plan.relationships.push_back({3, 4, 1, 2, 0, 0});  // a second record of Ann -> Bob
  EditorFixture f(plan);
  RelationshipItem bob;
  for (const RelationshipItem& item : RelationshipItems(f.model(), f.Named("Ann")))
    if (item.Target == f.Key("Bob")) bob = item;
  const auto view = ShowRelationship(f.model(), bob);
  EXPECT_EQ(view->Forward.ShortTermSlider, -100);
  EXPECT_EQ(view->Forward.ShortTermLabel, "Short Term: -100");
  EXPECT_EQ(f.model().Relations[0].ShortTerm, -150);  // kept until a person moves the slider

  ASSERT_TRUE(MoveRelationshipSlider(f.editor(), bob, RelationSide::Forward, RelationValue::LongTerm, -30));
  EXPECT_EQ(f.model().Relations[0].LongTerm, -30);
  EXPECT_EQ(f.model().Relations[3].LongTerm, -30);  // every record of the pair
  EXPECT_EQ(f.model().Relations[1].LongTerm, 10);
  EXPECT_EQ(MoveRelationshipSlider(f.editor(), bob, RelationSide::Reverse, RelationValue::ShortTerm, 101).kind(),
            StatusKind::Refused);

  ASSERT_TRUE(MaxBothRelationships(f.editor(), bob));
  for (std::size_t i : {0u, 1u, 3u}) {
    const Relationship& r = f.model().Relations[i];
    EXPECT_EQ(r.ShortTerm, 100);
    EXPECT_EQ(r.LongTerm, 100);
    EXPECT_TRUE(HasFlag(r, RelationFlag::Friend) && HasFlag(r, RelationFlag::BestFriend)) << i;
  }
  EXPECT_EQ(f.model().Relations[2].ShortTerm, 5);  // Ann -> Cid is another relationship
}

TEST(RelationshipRulesAttractionTest, TraitsTurnListsAndWhatAChoiceStores) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  CharacterDescription& ann = plan.characters[0].fields;  // version 51
  ann.AttractionTraits = {0xFF, 0x47, 0x01, 0x00};          // twelve named traits and bit 14
  ann.TurnOnBits = {0x01, 0x00, 0x01, 0x01};                // bits 0, 16, 24
  ann.TurnOffBits = {0x00, 0x80, 0x00, 0x00};               // bit 15 only
  ann.TurnOffBits2 = 0x02;                                  // Plantsimism
  ann.Carried415 = 0x55;
  plan.characters[1].fields.TurnOnBits = {0x00, 0x20, 0x00, 0x00};  // Bob (v42): Jewelery
  EditorFixture f(plan);

  const AttractionPart part = AttractionOf(f.Named("Ann"));
  ASSERT_TRUE(part.Visible);
  EXPECT_EQ(part.TraitsHeading, "Attraction Traits for Ann Lee:");
  EXPECT_EQ(part.TurnOffHeading, "Turn Off for Ann Lee:");
  EXPECT_EQ(part.Traits, (std::vector<std::string>{"Cologne", "Stink", "Fatness", "Fitness", "Formal Wear", "SwimWear",
                                                   "Underwear", "Vampirism"}));
  EXPECT_EQ(part.Messages, (std::vector<std::string>{"AttractionTraitsA2 Bit 6", "AttractionTurnOffsA2 7"}));
  ASSERT_EQ(part.ListEntries.size(), 34u);
  EXPECT_STREQ(part.ListEntries[static_cast<std::size_t>(part.TurnOn1Row)].Text, "Cologne");
  EXPECT_STREQ(part.ListEntries[static_cast<std::size_t>(part.TurnOn2Row)].Text, "Blonde Hair");
  EXPECT_STREQ(part.ListEntries[static_cast<std::size_t>(part.TurnOffRow)].Text, "Plantsimism");
  EXPECT_FALSE(f.editor().HasUnsavedChanges());

  // Choosing "Jewelery" (the last row) as the first turn-on: bit 24 is lost, the held bytes cleared.
  ASSERT_TRUE(ChooseTurns(f.editor(), f.Key("Ann"), 33, part.TurnOn2Row, part.TurnOffRow));
  const Character& after = f.Named("Ann");
  EXPECT_EQ(after.Record.TurnOnBits, (Id4{0x00, 0x20, 0x01, 0x00}));
  EXPECT_EQ(after.Record.TurnOffBits, (Id4{}));
  EXPECT_EQ(after.Record.TurnOffBits2, 0x02);
  EXPECT_EQ(after.Record.Carried415, 0);
  EXPECT_TRUE(after.Modified);
  // Reopened, "Jewelery" (bit 13) comes first in the scan.
  EXPECT_STREQ(AttractionOf(after).ListEntries[static_cast<std::size_t>(AttractionOf(after).TurnOn1Row)].Text,
               "Jewelery");

  // Bob's description has no extension bytes: three entries fewer, "Jewelery" on row 30.
  const AttractionPart bob = AttractionOf(f.Named("Bob"));
  ASSERT_TRUE(bob.Visible);
  EXPECT_EQ(bob.ListEntries.size(), 31u);
  EXPECT_EQ(bob.TurnOn1Row, 30);
  EXPECT_EQ(ChooseTurns(f.editor(), f.Key("Bob"), 31, 0, 0).kind(), StatusKind::Refused);
  ASSERT_TRUE(ChooseTurns(f.editor(), f.Key("Bob"), 0, 0, 1));
  EXPECT_EQ(f.Named("Bob").Record.TurnOffBits, (Id4{0x01, 0, 0, 0}));

  // Cid's version 32 description has no attraction bytes: nothing is shown or stored.
  EXPECT_FALSE(AttractionOf(f.Named("Cid")).Visible);
  EXPECT_EQ(ChooseTurns(f.editor(), f.Key("Cid"), 1, 0, 0).kind(), StatusKind::Refused);
  EXPECT_FALSE(f.Named("Cid").Modified);
}

}  // namespace
}  // namespace vandrel::test
