// The typical fixture neighborhood opened in an Editor, for the tests of the pages' rules: Ann Lee
// (description version 51, an adult with a thumbnail, in household 1), Bob Stone (version 42) and
// Cid Marsh (version 32, no household). Every character starts as a person.
//
// A test shapes the neighborhood a character's stored values come from through Stored() (the
// description's fields) and Plan()/PlanOf() (the rest of what is written), installs the packs each
// case needs, and then calls the rules as a page would. Changing the plan or the packs writes the
// neighborhood afresh and opens it again at the next look at the editor: edits made before are
// gone, and references to records taken before are no longer valid.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EditorFixture.h"

namespace vandrel::test {

class PageRulesTest : public ::testing::Test {
 protected:
  PageRulesTest() {
    // Every field is written as the test sets it, the species (0: a person) included.
    for (CharacterPlan& c : plan_.characters) c.keptFields = true;
  }

  Editor& editor() { return Opened().editor(); }
  // The stored description fields of the character whose first name is `first`.
  CharacterDescription& Stored(const std::string& first) { return PlanOf(first).fields; }
  // What is written for the character whose first name is `first`.
  CharacterPlan& PlanOf(const std::string& first) {
    for (CharacterPlan& c : Plan().characters)
      if (c.first == first) return c;
    ADD_FAILURE() << "no character " << first << " in the plan";
    return Plan().characters.front();
  }
  NeighborhoodPlan& Plan() {
    opened_.reset();
    return plan_;
  }
  const Character& Of(const std::string& first) { return Opened().Named(first); }
  CharacterKey Key(const std::string& first) { return Opened().Key(first); }

  static Packs NoPacks() { return Packs{}; }
  // The game folder as one with `packs` installed (the views and choices read the packs from the
  // editor).
  void Install(const Packs& packs) {
    if (packs == packs_) return;
    packs_ = packs;
    opened_.reset();
  }

 private:
  EditorFixture& Opened() {
    if (!opened_) opened_.emplace(plan_, packs_);
    return *opened_;
  }

  NeighborhoodPlan plan_ = TypicalNeighborhood();
  Packs packs_;
  std::optional<EditorFixture> opened_;
};

}  // namespace vandrel::test
