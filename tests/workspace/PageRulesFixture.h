// An Editor opened on the typical fixture neighborhood, for the tests of the pages' rules: Ann Lee
// (description version 51, an adult with a thumbnail, in household 1), Bob Stone (version 42) and
// Cid Marsh (version 32, no household). Tests shape a character's stored values through Stored()
// and then call the rules as a page would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "environment/GameInstall.h"
#include "environment/Settings.h"
#include "platform/ImageLibrary.h"
#include "workspace/Editor.h"

namespace vandrel::test {

class PageRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto neighborhoods = dir_.path() / "Neighborhoods";
    WriteNeighborhood(neighborhoods, TypicalNeighborhood());
    GameEnvironment environment;
    environment.UserDataFolder = dir_.path();
    environment.NeighborhoodsFolder = neighborhoods;
    editor_ = std::make_unique<Editor>(Settings::InFile(dir_.path() / "settings.ini"), images_);
    ASSERT_EQ(editor_->Open(environment, messages_), OpenResult::Ready);
    ASSERT_EQ(editor_->OpenNeighborhood("N001", messages_).result, LoadResult::Loaded);
    messages_.messages.clear();
    // The fixture's descriptions carry filler where the species lies (the writer never writes it):
    // every character starts as a person.
    for (Character& c : editor_->MutableModelForTesting().Characters) c.Species = 0;
  }

  Editor& editor() { return *editor_; }
  // The character record, to set stored values as a test's starting point (marks nothing).
  Character& Stored(const std::string& first) { return *CharacterNamed(editor_->MutableModelForTesting(), first); }
  const Character& Of(const std::string& first) { return Stored(first); }
  CharacterKey Key(const std::string& first) { return Editor::KeyOf(Stored(first)); }

  static Packs NoPacks() { return Packs{}; }

  TempDir dir_;
  BuiltInImageLibrary images_;
  CollectingMessageSink messages_;
  std::unique_ptr<Editor> editor_;
};

}  // namespace vandrel::test
