#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "presentation/FamilyTree.h"

namespace vandrel::test {
namespace {

constexpr std::uint32_t FP = kTieFirstParent, SP = kTieSecondParent, SPOUSE = kTieSpouse, SIB = kTieSibling,
                        CHILD = kTieChild;

TEST(FamilyTreeTest, AddingAFirstParentAppendsSiblingPairsLaterChildFirstThenTheParentPair) {
  const FamilyTieList ties{{10, CHILD, 11}, {11, FP, 10}, {10, CHILD, 12}, {12, FP, 10}};
  const auto result = TiesWithParent(ties, 5, ParentSlot::First, 10, std::nullopt, std::nullopt);
  ASSERT_TRUE(result);
  FamilyTieList expected = ties;
  expected.insert(expected.end(), {{5, SIB, 12}, {12, SIB, 5}, {5, SIB, 11}, {11, SIB, 5}, {5, FP, 10}, {10, CHILD, 5}});
  EXPECT_EQ(*result, expected);
  // Choosing the parent already there changes nothing.
  EXPECT_FALSE(TiesWithParent(*result, 5, ParentSlot::First, 10, 10, std::nullopt));
}

TEST(FamilyTreeTest, ChangingTheFirstParentKeepsTheSecondAndItsChildren) {
  // 5 has parents 10 and 20; 20 also has child 21; 5 is married to 30 and has child 40.
  const FamilyTieList ties{{5, FP, 10},    {10, CHILD, 5}, {5, SP, 20},    {20, CHILD, 5},   {20, CHILD, 21},
                           {21, SP, 20},   {5, SIB, 21},   {21, SIB, 5},   {5, SPOUSE, 30}, {30, SPOUSE, 5},
                           {5, CHILD, 40}, {40, FP, 5},    {50, CHILD, 51}};
  const auto result = TiesWithParent(ties, 5, ParentSlot::First, 50, 10, 20);
  ASSERT_TRUE(result);
  const FamilyTieList expected{{20, CHILD, 21}, {21, SP, 20},  {5, SPOUSE, 30}, {30, SPOUSE, 5}, {5, CHILD, 40},
                               {40, FP, 5},     {50, CHILD, 51}, {5, SIB, 51},  {51, SIB, 5},    {5, FP, 50},
                               {50, CHILD, 5},  {5, SIB, 21},  {21, SIB, 5},    {5, SP, 20},     {20, CHILD, 5}};
  EXPECT_EQ(*result, expected);

  // Removing both parents leaves no parent or sibling tie; the spouse and child ties stay.
  const auto once = TiesWithoutParent(*result, 5, ParentSlot::First, 50, 20);
  ASSERT_TRUE(once);
  const auto none = TiesWithoutParent(*once, 5, ParentSlot::Second, std::nullopt, 20);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, (FamilyTieList{{20, CHILD, 21}, {21, SP, 20}, {5, SPOUSE, 30}, {30, SPOUSE, 5}, {5, CHILD, 40},
                                  {40, FP, 5}, {50, CHILD, 51}}));
  EXPECT_FALSE(TiesWithoutParent(*none, 5, ParentSlot::First, std::nullopt, std::nullopt));  // empty slot
}

TEST(FamilyTreeTest, NoTieTwiceAndNobodyIsTheirOwnSibling) {
  // The parent's ties already name 5 as a child (without 5 naming the parent) and name 11 twice.
  const FamilyTieList ties{{10, CHILD, 5}, {10, CHILD, 11}, {10, CHILD, 11}};
  FamilyTieList result = RemoveParentAndSiblingTies(ties, 5);
  EXPECT_EQ(result, ties);  // 5 owns no parent tie, so nothing points back to be removed
  AppendTiesFromSlots(result, 5, 10, std::nullopt);
  EXPECT_EQ(result, (FamilyTieList{{10, CHILD, 5}, {10, CHILD, 11}, {10, CHILD, 11}, {5, SIB, 11}, {11, SIB, 5},
                                   {5, FP, 10}}));
  // A parent given as both the character itself is ignored.
  FamilyTieList self;
  AppendTiesFromSlots(self, 5, 5, 5);
  EXPECT_TRUE(self.empty());
}

Character Person(const std::string& first, std::uint32_t id) {
  Character c;
  c.FirstName = first;
  c.LastName = "X";
  c.FileName = first + ".package";
  c.ListText = first;
  c.InstanceId = id;
  return c;
}

TEST(FamilyTreeTest, ChooserLeavesOutSelfOtherParentAndDescendantsAndSaysWhyASpouseCannotBeChosen) {
  Workspace ws;
  // The character list holds Gus before Bea: the chooser sorts by text, as its list box does.
  ws.Characters = {Person("Abe", 1), Person("Gus", 7), Person("Bea", 2), Person("Cal", 3), Person("Dot", 4),
                   Person("Eve", 5), Person("Fay", 6), Person("Hal", 0x10007)};
  // Abe (1): parents Bea (2) and Cal (3); married to Dot (4); child Eve (5), grandchild Fay (6) by
  // Fay's parent tie only. Gus (7) is free; Hal cannot be named by a tie.
  ws.FamilyTies = {{1, FP, 2}, {1, SP, 3}, {4, SPOUSE, 1}, {1, CHILD, 5}, {6, SP, 5}};
  const ParentChooser first = ParentCandidates(ws, ws.Characters[0], ParentSlot::First);
  std::vector<std::string> names;
  for (const ParentCandidate& c : first.Candidates) names.push_back(c.Text);
  EXPECT_EQ(names, (std::vector<std::string>{"Bea", "Dot", "Gus"}));
  EXPECT_EQ(first.Candidates[0].Refusal, "");
  EXPECT_EQ(first.Candidates[1].Refusal, "Dot X is the spouse of Abe X and cannot also be a parent");
  EXPECT_EQ(first.Candidates[2].Refusal, "");
  EXPECT_EQ(first.Preselected, 0u);
  const ParentChooser second = ParentCandidates(ws, ws.Characters[2], ParentSlot::Second);
  EXPECT_FALSE(second.Preselected);  // Bea has no second parent

  const FamilyTreeView tree = ViewFamilyTree(ws, ws.Characters[0], Editability::Yes());
  ASSERT_TRUE(tree.FirstParent && tree.SecondParent);
  EXPECT_EQ(tree.FirstParent->Name, "Bea X");
  EXPECT_FALSE(tree.Spouse);  // only Dot holds the spouse tie
  ASSERT_EQ(tree.Children.size(), 1u);
  EXPECT_EQ(tree.Children[0].Key, CharacterKey{"Eve.package"});
}

TEST(FamilyTreeEditTest, EditorChangesTiesWithMissingRelativesKeptAndRefusesWithoutARecord) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  // Cid (0x8005) has Ann (3) as first parent and a second parent whose package is missing (77).
  plan.ties->push_back({0x8005, SP, 77});
  plan.ties->push_back({77, CHILD, 0x8005});
  EditorFixture f(plan);
  const FamilyTreeView tree = ViewFamilyTree(f.model(), f.Named("Cid"), f.editor().CanEditFamilyTies());
  ASSERT_TRUE(tree.SecondParent);
  EXPECT_EQ(tree.SecondParent->Name, "Unknown character (id 77)");
  EXPECT_FALSE(tree.SecondParent->Key);
  EXPECT_TRUE(tree.ParentMenus);

  // Cancel-equivalent: the same parent again changes nothing.
  ASSERT_TRUE(ChangeParent(f.editor(), f.Key("Cid"), ParentSlot::First, f.Key("Ann")));
  EXPECT_FALSE(f.editor().HasUnsavedChanges());
  // Bob is Ann's spouse, not Cid's: he can become Cid's first parent; the missing one stays.
  ASSERT_TRUE(ChangeParent(f.editor(), f.Key("Cid"), ParentSlot::First, f.Key("Bob")));
  EXPECT_TRUE(f.model().TiesModified);
  const FamilyTieList& ties = f.model().FamilyTies;
  EXPECT_EQ(std::vector<FamilyTie>(ties.end() - 4, ties.end()),
            (FamilyTieList{{0x8005, FP, 4}, {4, CHILD, 0x8005}, {0x8005, SP, 77}, {77, CHILD, 0x8005}}));
  // Cid itself, a child of one's own and a spouse are refused.
  EXPECT_EQ(ChangeParent(f.editor(), f.Key("Cid"), ParentSlot::Second, f.Key("Cid")).kind(), StatusKind::Refused);
  EXPECT_EQ(ChangeParent(f.editor(), f.Key("Bob"), ParentSlot::First, f.Key("Cid")).kind(), StatusKind::Refused);
  const Status spouse = ChangeParent(f.editor(), f.Key("Bob"), ParentSlot::First, f.Key("Ann"));
  EXPECT_EQ(spouse.kind(), StatusKind::Refused);
  EXPECT_NE(spouse.message().find("spouse"), std::string::npos) << spouse.message();
  EXPECT_FALSE(ViewFamilyTree(f.model(), f.Named("Bob"), Editability::Yes()).FirstParent);
  ASSERT_TRUE(RemoveParent(f.editor(), f.Key("Cid"), ParentSlot::Second));
  EXPECT_FALSE(ViewFamilyTree(f.model(), f.Named("Cid"), Editability::Yes()).SecondParent);

  NeighborhoodPlan noRecord = TypicalNeighborhood();
  noRecord.ties.reset();
  EditorFixture g(noRecord);
  const FamilyTreeView none = ViewFamilyTree(g.model(), g.Named("Cid"), g.editor().CanEditFamilyTies());
  EXPECT_FALSE(none.ParentMenus);
  EXPECT_EQ(none.ParentMenus.Reason, "this neighborhood has no family ties record");
  EXPECT_EQ(ChangeParent(g.editor(), g.Key("Cid"), ParentSlot::First, g.Key("Ann")).kind(), StatusKind::Refused);
}

}  // namespace
}  // namespace vandrel::test
