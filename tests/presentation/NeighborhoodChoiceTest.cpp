// The neighborhood offered at start: the one last open, none when it is gone, and on a first start
// the first main neighborhood rather than whatever sorts first.
#include <gtest/gtest.h>

#include "presentation/NeighborhoodChoice.h"

namespace vandrel::test {
namespace {

std::vector<Neighborhood> Listed(std::initializer_list<const char*> folders) {
  std::vector<Neighborhood> out;
  for (const char* f : folders) out.push_back(Neighborhood{f, {}, {}, {}, {}, false});
  return out;
}

TEST(NeighborhoodChoiceTest, TheLastOneOpenElseOnAFirstStartTheFirstMainNeighborhood) {
  const struct {
    std::vector<Neighborhood> listed;
    const char* setting;
    const char* preselected;
  } cases[] = {
      {Listed({"F001", "G001", "N001", "N002"}), "", "N001"},
      {Listed({"F001", "G001", "N001", "N002"}), "N002", "N002"},
      {Listed({"F001", "G001", "N001", "N002"}), "G001", "G001"},
      {Listed({"F001", "G001", "N001", "N002"}), "N009", ""},  // gone: none, as before
      {Listed({"F001", "G001"}), "", ""},
      {Listed({}), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " among " + std::to_string(c.listed.size()));
    EXPECT_EQ(PreselectedNeighborhood(c.listed, c.setting), c.preselected);
  }
}

}  // namespace
}  // namespace vandrel::test
