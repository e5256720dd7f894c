#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "platform/ImageLibrary.h"
#include "workspace/NeighborhoodCheck.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

CheckReport CheckOf(const NeighborhoodPlan& plan, const std::function<void(const fs::path&)>& touch = {}) {
  TempDir dir;
  const fs::path package = WriteNeighborhood(dir.path(), plan);
  if (touch) touch(package.parent_path());
  Workspace ws;
  BuiltInImageLibrary images;
  CollectingMessageSink messages;
  EXPECT_EQ(OpenAndLoad(ws, dir.path(), plan.folder, images, messages).result, LoadResult::Loaded);
  return CheckNeighborhood(ws, ReadFileOrDie(package));
}

std::vector<FindingKind> KindsOf(const CheckReport& report) {
  std::vector<FindingKind> kinds;
  for (const Finding& f : report.Findings) kinds.push_back(f.Kind);
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

TEST(NeighborhoodCheckTest, AHealthyNeighborhoodHasNoFindingsAndItsCount) {
  const CheckReport report = CheckOf(TypicalNeighborhood());
  EXPECT_TRUE(report.Healthy()) << (report.Findings.empty() ? "" : report.Findings[0].Text);
  EXPECT_EQ(report.CharacterFiles, 3u);
}

// One small fixture per finding: the typical neighborhood with one fault put in.
TEST(NeighborhoodCheckTest, EachFaultGivesItsFindingNamingTheCharacters) {
  const Id4 ghost{0xDE, 0xAD, 0xBE, 0xEF};
  struct Case {
    const char* name;
    std::function<void(NeighborhoodPlan&)> plan;
    std::function<void(const fs::path&)> touch;  // the neighborhood's folder, after writing
    std::vector<FindingKind> kinds;
    const char* text;    // part of the first finding's text
    bool remedy;         // the finding says what Vandrel can do
  };
  const Case cases[] = {
      {"relationship with nobody", [](NeighborhoodPlan& p) { p.relationships.push_back({3, 9, 1, 1, 0, 0}); }, {},
       {FindingKind::DanglingRelationship}, "Ann Lee (N001_User00003.package) has a relationship record with 9", false},
      {"relationship of nobody", [](NeighborhoodPlan& p) { p.relationships.push_back({9, 4, 1, 1, 0, 0}); }, {},
       {FindingKind::DanglingRelationship}, "names Bob Stone", false},
      {"family tie to nobody", [](NeighborhoodPlan& p) { p.ties->push_back({4, kTieChild, 9}); }, {},
       {FindingKind::DanglingFamilyTie}, "Bob Stone (N001_User00004.package) has the family tie Child to 9", false},
      {"household member without a file",
       [&](NeighborhoodPlan& p) { p.households[0].members.push_back(ghost); }, {},
       {FindingKind::DanglingMember}, "Lee Family lists the member DEADBEEF", false},
      {"description without a file",
       [&](NeighborhoodPlan& p) { p.extraDescriptions.push_back({9, DescriptionBytes(51, ghost, {})}); }, {},
       {FindingKind::DescriptionWithoutFile}, "(character id DEADBEEF) has no character file", false},
      {"file without a description",
       [&](NeighborhoodPlan& p) {
         CharacterPlan dee = p.characters[0];
         dee.fileName = "N001_User00009.package";
         dee.first = "Dee";
         dee.id = ghost;
         dee.instance = 9;
         dee.description = false;
         p.characters.push_back(dee);
       },
       {}, {FindingKind::FileWithoutDescription}, "Dee Lee (N001_User00009.package) has a character file but no", true},
      // Both files and both descriptions share the id; Cid is matched to Bob's description, so the
      // records at Cid's own instance name nobody any more.
      {"two files with one id", [](NeighborhoodPlan& p) { p.characters[2].id = p.characters[1].id; }, {},
       {FindingKind::DanglingRelationship, FindingKind::DanglingFamilyTie, FindingKind::DanglingFamilyTie,
        FindingKind::DuplicateId, FindingKind::DuplicateId},
       "Bob Stone (N001_User00004.package) and Cid Marsh (N001_User00005.package) share the character id 55667788",
       false},
      {"a relationship record too short", [](NeighborhoodPlan& p) { p.relationships.push_back({4, 0x8005, 0, 0, 0, 0, 12}); },
       {}, {FindingKind::UnreadableRecord}, "00048005 is too short", false},
      {"a character file that is no package", {},
       [](const fs::path& folder) { WriteFileOrDie(folder / "Characters" / "N001_User00010.package", Bytes(40, 7)); },
       {FindingKind::UnreadableRecord}, "N001_User00010.package cannot be read", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NeighborhoodPlan plan = TypicalNeighborhood();
    if (c.plan) c.plan(plan);
    const CheckReport report = CheckOf(plan, c.touch);
    ASSERT_EQ(KindsOf(report), c.kinds);
    EXPECT_NE(report.Findings[0].Text.find(c.text), std::string::npos) << report.Findings[0].Text;
    EXPECT_EQ(!report.Findings[0].Remedy.empty(), c.remedy);
  }
}

}  // namespace
}  // namespace vandrel::test
