// The typical fixture neighborhood opened in an Editor, for the tests of the pages' rules: Ann Lee
// (description version 51, an adult with a thumbnail, in household 1), Bob Stone (version 42) and
// Cid Marsh (version 32, no household). Tests shape a character's stored values through Stored(),
// install the packs each case needs, and then call the rules as a page would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "EditorFixture.h"

namespace vandrel::test {

class PageRulesTest : public ::testing::Test {
 protected:
  PageRulesTest() {
    // The fixture's descriptions carry filler where the species lies (the writer never writes it):
    // every character starts as a person.
    for (Character& c : editor().MutableModelForTesting().Characters) c.Species = 0;
  }

  Editor& editor() { return fixture_.editor(); }
  // The character record, to set stored values as a test's starting point (marks nothing).
  Character& Stored(const std::string& first) { return *CharacterNamed(editor().MutableModelForTesting(), first); }
  const Character& Of(const std::string& first) { return Stored(first); }
  CharacterKey Key(const std::string& first) { return Editor::KeyOf(Stored(first)); }

  static Packs NoPacks() { return Packs{}; }
  // The editor as one with `packs` installed, the records kept as they stand (see
  // EditorFixture::InstallPacks): the views and choices read the packs from the editor.
  void Install(const Packs& packs) { fixture_.InstallPacks(packs); }

 private:
  EditorFixture fixture_{TypicalNeighborhood()};
};

}  // namespace vandrel::test
