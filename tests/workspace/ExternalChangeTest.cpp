// Changes another program (the game) makes to a neighborhood after it was loaded are never written
// over unasked: the save compares every file it would write or remove with what was loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "EditorFixture.h"
#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "platform/FileIo.h"
#include "workspace/Editor.h"
#include "workspace/FileSnapshot.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

const std::string kAnnFile = "N001_User00003.package";
const std::string kCidFile = "N001_User00005.package";

// Every file below `folder` with its bytes.
std::map<fs::path, Bytes> FilesBelow(const fs::path& folder) {
  std::map<fs::path, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder)] = *ReadWholeFile(entry.path());
  return files;
}

int CountMessages(const CollectingMessageSink& sink, const std::string& part) {
  return static_cast<int>(std::count_if(sink.messages.begin(), sink.messages.end(),
                                        [&](const std::string& m) { return m.find(part) != std::string::npos; }));
}

void Write(const fs::path& path, const Bytes& bytes) { ASSERT_TRUE(WriteFileAtomic(path, bytes).ok()); }

CharacterPlan& PlanOf(NeighborhoodPlan& plan, const std::string& fileName) {
  for (CharacterPlan& c : plan.characters)
    if (c.fileName == fileName) return c;
  throw std::runtime_error("no character " + fileName);
}

// What the game did to the files after the load, and the file the save must then name.
struct ExternalChange {
  const char* what;
  std::function<void(NeighborhoodPlan& plan, const fs::path& folder)> make;
  std::string changedFile;
};

std::vector<ExternalChange> ExternalChanges() {
  auto rewriteNeighborhood = [](NeighborhoodPlan& plan, const fs::path& folder) {
    Write(folder / (plan.folder + "_Neighborhood.package"), NeighborhoodPackage(plan));
  };
  return {
      {"neighborhood renamed",
       [=](NeighborhoodPlan& plan, const fs::path& folder) {
         plan.name = "Renamed By The Game";
         rewriteNeighborhood(plan, folder);
       },
       "N001_Neighborhood.package"},
      {"relationship values changed",
       [=](NeighborhoodPlan& plan, const fs::path& folder) {
         plan.relationships.front().shortTerm = 77;
         plan.relationships.front().longTerm = -12;
         rewriteNeighborhood(plan, folder);
       },
       "N001_Neighborhood.package"},
      {"relationship record added",
       [=](NeighborhoodPlan& plan, const fs::path& folder) {
         plan.relationships.push_back({0x8005, 3, 30, 40, 0x01, 0x00});  // Cid to Ann: there was none
         rewriteNeighborhood(plan, folder);
       },
       "N001_Neighborhood.package"},
      {"character renamed",
       [](NeighborhoodPlan& plan, const fs::path& folder) {
         CharacterPlan& ann = PlanOf(plan, kAnnFile);
         ann.first = "Annabel";
         Write(folder / "Characters" / kAnnFile, CharacterPackage(ann));
       },
       kAnnFile},
      {"character file added",
       [](NeighborhoodPlan& plan, const fs::path& folder) {
         CharacterPlan born = PlanOf(plan, kCidFile);
         born.fileName = "N001_User00042.package";
         born.first = "Newborn";
         Write(folder / "Characters" / born.fileName, CharacterPackage(born));
       },
       "N001_User00042.package"},
      {"character file removed",
       [](NeighborhoodPlan&, const fs::path& folder) { fs::remove(folder / "Characters" / kCidFile); },
       kCidFile},
  };
}

// The edits the save writes: the neighborhood's name and a field of Ann (so her package is written too).
void EditSomething(Editor& editor, const CharacterKey& ann) {
  ASSERT_TRUE(editor.SetNeighborhoodName("Edited Here").ok());
  ASSERT_TRUE(editor.SetField(ann, "SkillBody", 555).ok());
}

// A file's recorded state follows its contents: the same bytes give the same digest, one byte
// changed anywhere (in a whole block, in the tail, across the pieces a file is read in) another.
TEST(ExternalChangeTest, AFileStateChangesWithAnyByteOfItsContents) {
  TempDir dir;
  Bytes contents(200003);
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const fs::path file = dir / "N001_User00001.package";
  WriteFileOrDie(file, contents);
  const FileState original = StateOfFile(file);
  EXPECT_TRUE(original.Present);
  EXPECT_EQ(original.Size, contents.size());
  WriteFileOrDie(dir / "copy.package", contents);
  EXPECT_EQ(StateOfFile(dir / "copy.package").Digest, original.Digest);
  for (std::size_t at : {std::size_t{0}, std::size_t{31}, std::size_t{65535}, std::size_t{65536}, std::size_t{131100},
                         contents.size() - 1}) {
    Bytes changed = contents;
    changed[at] ^= 0x01;
    WriteFileOrDie(file, changed);
    EXPECT_NE(StateOfFile(file).Digest, original.Digest) << "byte " << at;
  }
  // Two bytes swapped, and the same bytes one shorter, are other contents too.
  Bytes swapped = contents;
  std::swap(swapped[8], swapped[16]);
  WriteFileOrDie(file, swapped);
  EXPECT_NE(StateOfFile(file).Digest, original.Digest);
  WriteFileOrDie(file, Bytes(contents.begin(), contents.end() - 1));
  EXPECT_NE(StateOfFile(file).Digest, original.Digest);
  EXPECT_FALSE(StateOfFile(dir / "none.package").Present);
}

TEST(ExternalChangeTest, ASaveOverAnyChangeMadeAfterTheLoadWritesNothingAndNamesTheFile) {
  for (const ExternalChange& change : ExternalChanges()) {
    SCOPED_TRACE(change.what);
    NeighborhoodPlan plan = TypicalNeighborhood();
    EditorFixture f(plan);
    const fs::path folder = f.package().parent_path();
    EditSomething(f.editor(), f.Key("Ann"));
    change.make(plan, folder);
    const auto before = FilesBelow(f.dir().path());

    CollectingMessageSink messages;
    const SaveOutcome outcome = f.editor().Save(messages);
    EXPECT_FALSE(outcome.ok());
    ASSERT_EQ(outcome.ChangedOnDisk.size(), 1u);
    EXPECT_EQ(outcome.ChangedOnDisk.front().filename(), change.changedFile);
    EXPECT_NE(outcome.packages.front().status.message().find(change.changedFile), std::string::npos)
        << outcome.packages.front().status.message();
    EXPECT_TRUE(FilesBelow(f.dir().path()) == before) << "a file was written, or a restore point made";
    EXPECT_TRUE(f.editor().HasUnsavedChanges());

    // Deleting a character is a save too: it is refused the same way.
    const DeleteOutcome deleted = f.editor().DeleteCharacter(f.Key("Bob"), messages);
    EXPECT_FALSE(deleted.ok());
    EXPECT_FALSE(deleted.Save.ChangedOnDisk.empty());
    EXPECT_TRUE(FilesBelow(f.dir().path()) == before);
  }
}

TEST(ExternalChangeTest, ASecondSaveOfTheRunComparesWithWhatTheFirstWrote) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  EditorFixture f(plan);
  CollectingMessageSink messages;
  EditSomething(f.editor(), f.Key("Ann"));
  ASSERT_TRUE(f.editor().Save(messages).ok());

  // Our own save is not a change by someone else.
  ASSERT_TRUE(f.editor().SetField(f.Key("Ann"), "SkillBody", 600).ok());
  ASSERT_TRUE(f.editor().SetNeighborhoodName("Edited Twice").ok());
  const SaveOutcome second = f.editor().Save(messages);
  EXPECT_TRUE(second.ok()) << (second.packages.empty() ? "" : second.packages.front().status.message());
  EXPECT_TRUE(second.ChangedOnDisk.empty());
  EXPECT_TRUE(f.editor().ChangedOnDisk().empty());

  // A deleted character's package is gone by our own hand: no change either.
  ASSERT_TRUE(f.editor().DeleteCharacter(f.Key("Cid"), messages).ok());
  EXPECT_TRUE(f.editor().ChangedOnDisk().empty());

  // A change after those saves is still caught.
  const Bytes ours = *ReadWholeFile(f.package());
  plan.name = "The Game Again";
  Write(f.package(), NeighborhoodPackage(plan));
  EXPECT_EQ(f.editor().ChangedOnDisk(), std::vector<fs::path>{f.package()});
  ASSERT_TRUE(f.editor().SetNeighborhoodName("Edited Thrice").ok());
  EXPECT_FALSE(f.editor().Save(messages).ok());
  EXPECT_NE(*ReadWholeFile(f.package()), ours);
}

TEST(ExternalChangeTest, OverwriteBacksTheChangedFilesUpFirstAndThenSaves) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  EditorFixture f(plan);
  EditSomething(f.editor(), f.Key("Ann"));
  plan.name = "Renamed By The Game";
  Write(f.package(), NeighborhoodPackage(plan));
  const Bytes games = *ReadWholeFile(f.package());

  CollectingMessageSink messages;
  SaveJob job = f.editor().PrepareOverwrite();
  ImageLibrary& images = f.editor().Images();
  const SaveOutcome outcome = Editor::RunSave(job, images, messages);
  f.editor().ApplySave(outcome);
  ASSERT_TRUE(outcome.ok()) << (outcome.packages.empty() ? "" : outcome.packages.front().status.message());
  ASSERT_FALSE(outcome.OverwriteBackup.empty());
  // The backup holds the game's version; the neighborhood now holds ours.
  const fs::path kept = outcome.OverwriteBackup / f.package().filename();
  ASSERT_TRUE(fs::exists(kept)) << kept;
  EXPECT_EQ(*ReadWholeFile(kept), games);
  EXPECT_NE(*ReadWholeFile(f.package()), games);
  EXPECT_FALSE(f.editor().HasUnsavedChanges());
  EXPECT_TRUE(f.editor().ChangedOnDisk().empty());
}

TEST(ExternalChangeTest, AnOverwriteWhoseBackupCannotBeMadeWritesNothing) {
  NeighborhoodPlan plan = TypicalNeighborhood();
  EditorFixture f(plan);
  EditSomething(f.editor(), f.Key("Ann"));
  plan.name = "Renamed By The Game";
  Write(f.package(), NeighborhoodPackage(plan));
  const auto before = FilesBelow(f.package().parent_path());

  SaveJob job = f.editor().PrepareOverwrite();
  ASSERT_TRUE(job.OverwriteBackup.has_value());
  job.OverwriteBackup->Destination = fs::path("relative-so-nowhere");
  CollectingMessageSink messages;
  const SaveOutcome outcome = Editor::RunSave(job, f.editor().Images(), messages);
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(CountMessages(messages, "could not be made, so nothing was overwritten"), 1);
  EXPECT_TRUE(FilesBelow(f.package().parent_path()) == before);
}

}  // namespace
}  // namespace vandrel::test
