// An Editor opened on a neighborhood built by the workspace fixture, in a temporary game folder.
#pragma once

#include <memory>
#include <string>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "environment/GameInstall.h"
#include "environment/Settings.h"
#include "formats/Packs.h"
#include "platform/ImageLibrary.h"
#include "workspace/Editor.h"

namespace vandrel::test {

// The constructor does all the work in order: write the package, make the editor, open the
// environment, load the neighborhood. It checks with EXPECT because gtest's ASSERT macros return
// from the function and cannot be used in a constructor, so a failed load is reported but the test
// goes on.
class EditorFixture {
 public:
  // Writes `plan` below <temp>/Neighborhoods and opens it with these packs installed.
  explicit EditorFixture(const NeighborhoodPlan& plan, const Packs& packs = {}) : plan_(plan) {
    neighborhoods_ = dir_ / "Neighborhoods";
    package_ = WriteNeighborhood(neighborhoods_, plan);
    // Settings go to a file in the temporary folder, so each fixture has its own.
    editor_ = std::make_unique<Editor>(Settings::InFile(dir_ / "settings.ini"), images_);
    CollectingMessageSink quiet;
    EXPECT_EQ(editor_->Open(EnvironmentWith(packs), quiet), OpenResult::Ready);
    EXPECT_EQ(editor_->OpenNeighborhood(plan.folder, quiet).result, LoadResult::Loaded);
  }

  Editor& editor() { return *editor_; }
  const Workspace& model() const { return editor_->Model(); }
  const TempDir& dir() const { return dir_; }
  const std::filesystem::path& package() const { return package_; }
  std::filesystem::path CharactersFolder() const { return neighborhoods_ / plan_.folder / "Characters"; }
  // The character whose first name is `first`; fails the test when there is none.
  const Character& Named(const std::string& first) const {
    for (const Character& c : model().Characters)
      if (c.FirstName == first) return c;
    ADD_FAILURE() << "no character " << first;
    // ADD_FAILURE does not stop the test, so a reference must still be returned. The static object
    // outlives the call, and the test sees a default-made character.
    static const Character none;
    return none;
  }
  CharacterKey Key(const std::string& first) const { return Editor::KeyOf(Named(first)); }

 private:
  GameEnvironment EnvironmentWith(const Packs& packs) const {
    GameEnvironment env;
    env.UserDataFolder = dir_.path();
    env.NeighborhoodsFolder = neighborhoods_;
    env.ProgramDocumentsFolder = dir_ / "Documents";
    env.HasUniversity = packs.University;
    env.HasNightlife = packs.Nightlife;
    env.HasBusiness = packs.Business;
    env.HasPets = packs.Pets;
    env.HasSeasons = packs.Seasons;
    env.HasBonVoyage = packs.BonVoyage;
    env.HasFreeTime = packs.FreeTime;
    return env;
  }

  // Members are destroyed in reverse order, so the editor goes first while the image library and
  // the temporary folder still exist.
  TempDir dir_;
  NeighborhoodPlan plan_;
  std::filesystem::path neighborhoods_;
  std::filesystem::path package_;
  BuiltInImageLibrary images_;
  std::unique_ptr<Editor> editor_;
};

}  // namespace vandrel::test
