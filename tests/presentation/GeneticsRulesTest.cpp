#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "formats/LifeStages.h"
#include "presentation/GeneticsRules.h"

namespace vandrel::test {
namespace {

const char* kBlonde = "00000003-0000-0000-0000-000000000000";
const char* kAlienEyes = "12d4f3e1-fdbe-4fe7-ace3-46dd9ff52b51";
const char* kGrayEyes = "0758508c-7111-40f9-b33b-706464626ac9";

GeneModList Mods() {
  return BuildGeneModList({{"8C1580B5", "hair-1", "a", "Copper"},
                           {"2C1FD8A1", "eye-1", "b", "Sea"},
                           {"2C1FD8A1", "eye-2", "c", "Storm"},
                           {"4C158081", "skin-1", "d", "Pale"},
                           {"2C1FD8A1", "eye-1", "e", "Sea again"},
                           {"12345678", "x", "f", "not a gene"}});
}

TEST(GeneticsRulesTest, ListsPositionsAndStoredValues) {
  const GeneModList mods = Mods();
  ASSERT_EQ(mods.size(), 5u);
  EXPECT_EQ(mods[0].ListIndex, 5);  // after "NA" and four hair colours
  EXPECT_EQ(mods[1].ListIndex, 7);  // after "NA" and six eye colours
  EXPECT_EQ(mods[2].ListIndex, 8);
  EXPECT_EQ(mods[3].ListIndex, 6);
  EXPECT_EQ(mods[4].ListIndex, 9);
  EXPECT_EQ(GeneListEntries(GeneKindOfList::Eye, mods),
            (std::vector<std::string>{"NA", "Brown Eyes", "Green Eyes", "Gray Eyes", "Lt. Blue Eyes", "Dk. Blue Eyes",
                                      "Alien Eyes", "* Sea", "* Storm", "* Sea again"}));

  struct Case {
    GeneKindOfList kind;
    std::string value;
    int position;
  };
  const Case cases[] = {
      {GeneKindOfList::Hair, kBlonde, 3},
      {GeneKindOfList::Eye, kAlienEyes, 6},
      {GeneKindOfList::Skin, "6baf064a-85ad-4e37-8d81-a987e9f8da46", 5},
      {GeneKindOfList::Skin, kBlonde, 3},  // the same text names "Medium Skin" in a skin list
      {GeneKindOfList::Eye, "eye-1", 9},   // the last gene of that family
      {GeneKindOfList::Hair, "eye-1", 0},  // a gene of another kind is not looked at
      {GeneKindOfList::Hair, kNoColorValue, 0},
      {GeneKindOfList::Hair, "NA", 0},
      {GeneKindOfList::Eye, "unknown", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GenePositionOf(c.kind, c.value, mods), c.position) << c.value;

  EXPECT_EQ(GeneValueAt(GeneKindOfList::Hair, 0, mods), std::string(36, '0'));
  EXPECT_EQ(GeneValueAt(GeneKindOfList::Eye, 3, mods), kGrayEyes);
  EXPECT_EQ(GeneValueAt(GeneKindOfList::Eye, 8, mods), "eye-2");
  EXPECT_EQ(GeneValueAt(GeneKindOfList::Hair, 6, mods), std::nullopt);
}

TEST(GeneticsRulesTest, ViewingNeverStoresAndUnshownValuesAreKept) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.characters[0].hair = kBlonde;  // Ann's own hair colour
  plan.characters[0].eye = std::string(36, 'q');  // names no entry
  plan.genes[0].second.DomEyeColor = kAlienEyes;
  plan.genes[0].second.RecEyeColor = "not-a-colour";
  EditorFixture f(plan);

  const GeneticsPageView view = ViewGeneticsPage(f.editor(), f.Named("Ann"));
  ASSERT_TRUE(view.HasGeneSet);
  const auto& lists = view.Lists;
  EXPECT_EQ(lists[0].Entries[static_cast<std::size_t>(lists[0].Position)], "Blonde Hair");
  EXPECT_FALSE(lists[1].Matched);  // Ann's eye colour: shown as "NA"
  EXPECT_EQ(lists[1].RawValue, std::string(36, 'q'));
  EXPECT_EQ(lists[static_cast<std::size_t>(GeneList::DomEyeColor)].Position, 6);
  EXPECT_FALSE(lists[static_cast<std::size_t>(GeneList::RecEyeColor)].Matched);
  EXPECT_EQ(view.OtherGenes.size(), 7u);
  EXPECT_FALSE(f.editor().HasUnsavedChanges());

  // Picking the entry a list already shows for the stored value stores nothing.
  ASSERT_TRUE(ChooseGene(f.editor(), f.Key("Ann"), GeneList::DomEyeColor, 6));
  ASSERT_TRUE(ChooseGene(f.editor(), f.Key("Ann"), GeneList::HairColor, lists[0].Position));
  EXPECT_FALSE(f.editor().HasUnsavedChanges());

  // A change stores that list only.
  ASSERT_TRUE(ChooseGene(f.editor(), f.Key("Ann"), GeneList::FatherHairColor, 0));
  const Character& ann = f.Named("Ann");
  const DNA* dna = f.model().DnaOf(ann);
  EXPECT_EQ(dna->Genes.FatherHairColor, std::string(36, '0'));
  EXPECT_EQ(dna->Genes.RecEyeColor, "not-a-colour");
  EXPECT_EQ(ann.PropEyeColor, std::string(36, 'q'));
  EXPECT_TRUE(dna->Modified && ann.Modified);
  EXPECT_FALSE(ann.ThumbnailStale);  // a parent's gene is not the character's own looks

  ASSERT_TRUE(ChooseGene(f.editor(), f.Key("Ann"), GeneList::EyeColor, 3));
  EXPECT_EQ(f.Named("Ann").PropEyeColor, kGrayEyes);
  EXPECT_TRUE(f.Named("Ann").ThumbnailStale);
  EXPECT_EQ(ChooseGene(f.editor(), f.Key("Ann"), GeneList::EyeColor, 7).kind(), StatusKind::Refused);  // no such row

  // "NA" shown for a value no entry names clears the gene when it is chosen, as the list says.
  ASSERT_TRUE(ChooseGene(f.editor(), f.Key("Ann"), GeneList::RecEyeColor, 0));
  EXPECT_EQ(f.model().DnaOf(f.Named("Ann"))->Genes.RecEyeColor, kNoColorValue);
  EXPECT_TRUE(ViewGeneticsPage(f.editor(), f.Named("Ann")).Lists[static_cast<std::size_t>(GeneList::RecEyeColor)].Matched);
}

TEST(GeneticsRulesTest, WithoutAGeneSetAndForPets) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.characters[2].hair = kBlonde;  // Cid has no gene set
  plan.characters[0].keptFields = true;  // Ann is a cat
  plan.characters[0].fields.Species = kSpeciesCat;
  EditorFixture f(plan, Packs::All());

  const GeneticsPageView cid = ViewGeneticsPage(f.editor(), f.Named("Cid"));
  EXPECT_FALSE(cid.HasGeneSet);
  EXPECT_TRUE(cid.Lists[0].Editable);  // the character's own hair colour
  EXPECT_EQ(cid.Lists[0].Position, 3);
  for (std::size_t i = 2; i < kGeneListCount; ++i) {
    EXPECT_FALSE(cid.Lists[i].Editable);
    EXPECT_EQ(cid.Lists[i].Position, 0);
  }
  EXPECT_EQ(ChooseGene(f.editor(), f.Key("Cid"), GeneList::SkinTone, 1).kind(), StatusKind::Refused);
  ASSERT_TRUE(ChooseGene(f.editor(), f.Key("Cid"), GeneList::HairColor, 1));
  EXPECT_EQ(f.Named("Cid").PropHairColor, "00000001-0000-0000-0000-000000000000");

  const GeneticsPageView cat = ViewGeneticsPage(f.editor(), f.Named("Ann"));
  for (const GeneListView& list : cat.Lists) EXPECT_FALSE(list.Editable);
  EXPECT_EQ(cat.Lists[static_cast<std::size_t>(GeneList::SkinTone)].Position, 1);  // values are still shown
  EXPECT_EQ(ChooseGene(f.editor(), f.Key("Ann"), GeneList::HairColor, 1).kind(), StatusKind::Refused);
  EXPECT_FALSE(f.Named("Ann").Modified);
}

TEST(GeneticsRulesTest, ScannedGenesAreKeptOnceCheckedAndSurviveAnotherNeighborhood) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  plan.genes[0].second.DomEyeColor = "eye-2";
  EditorFixture f(plan);
  std::vector<Change> heard;
  f.editor().AddListener([&](const Change& c) { heard.push_back(c); });
  EXPECT_FALSE(f.editor().GenesScanned());

  // Out of place or of no known kind: refused, nothing kept, still not scanned.
  GeneModList shifted = Mods();
  shifted[2].ListIndex = 7;  // a second eye gene at the first one's place
  GeneModList unknown = Mods();
  unknown[0].GeneKind = "12345678";
  for (const GeneModList& bad : {shifted, unknown}) {
    EXPECT_EQ(f.editor().SetGeneMods(bad).kind(), StatusKind::Refused);
    EXPECT_TRUE(f.model().GeneMods.empty());
    EXPECT_FALSE(f.editor().GenesScanned());
  }
  EXPECT_TRUE(heard.empty());

  ASSERT_TRUE(f.editor().SetGeneMods(Mods()));
  EXPECT_TRUE(f.editor().GenesScanned());
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Kind, ChangeKind::Genes);
  EXPECT_FALSE(f.editor().HasUnsavedChanges());
  // The lists now name the custom gene Ann's gene set holds.
  EXPECT_EQ(ViewGeneticsPage(f.editor(), f.Named("Ann")).Lists[static_cast<std::size_t>(GeneList::DomEyeColor)].Position, 8);

  // An empty scan counts as a scan; opening the neighborhood again keeps what was kept.
  CollectingMessageSink quiet;
  ASSERT_EQ(f.editor().OpenNeighborhood(plan.folder, quiet).result, LoadResult::Loaded);
  EXPECT_EQ(f.model().GeneMods.size(), 5u);
  ASSERT_TRUE(f.editor().SetGeneMods({}));
  EXPECT_TRUE(f.editor().GenesScanned());
  EXPECT_TRUE(f.model().GeneMods.empty());
}

}  // namespace
}  // namespace vandrel::test
