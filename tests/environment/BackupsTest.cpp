// Backups: the backup folder rules, backup, restore, delete, and moving to a new location; every
// recycling delete lands in the desktop's trash where it can be restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <thread>

#include "EnvironmentFixture.h"
#include "TestSupport.h"
#include "environment/Backups.h"
#include "platform/FileIo.h"
#include "platform/FileOps.h"
#include "platform/Journal.h"
#include "platform/Paths.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

// Runs backup, restore, delete and location change on real files in a temporary folder and
// compares whole folder contents before and after. Questions are answered from a script and
// messages are collected, so a test queues its answers first, calls the operation, then reads what
// was asked and reported. Failures are provoked through hooks that a test sets just before the
// operation and clears right after it, so that later file work is not hit. An operation is called
// either in one step, or as a Plan call on the asking thread followed by a Run call that gets just
// the plan and may work on another thread.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so At(2008, 3, ...) stores 108 and 2. The
  // fields not set here, such as the weekday, stay zero.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

std::string Text(const fs::path& p) {
  Bytes b = test::ReadFileOrDie(p);
  // Built from the iterator pair, so the length comes from the buffer and a zero byte does not end
  // the text.
  return {b.begin(), b.end()};
}

// A path as a trash info file records it: bytes other than letters, digits and "/-_.~" as %XX.
std::string PercentEncoded(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a byte above 127 held in a signed char would be negative, which
  // isalnum does not accept and which would index `hex` below its start.
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::string_view("/-_.~").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first, then low: a space is 0x20 and gives hex[2] and hex[0], "%20". Backup
      // folder names hold a space, so their info files would not be found without this.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Fails every atomic write after the first `allowed` ones.
void FailWritesAfter(int allowed) {
  // The hook goes on counting after this function has returned, and copies of it must share one
  // count, so the counter lives on the heap and is captured by value.
  auto count = std::make_shared<int>(0);
  SetAtomicWriteFaultHookForTesting([count, allowed](AtomicWriteStage stage) {
    // An atomic write passes through several stages; counting just Create makes one write count
    // once.
    if (stage != AtomicWriteStage::Create) return false;
    // The old count is compared, then raised. With `allowed` 1 the first write sees 0 >= 1 and
    // passes, the second sees 1 >= 1 and fails, as do all later ones until the hook is cleared.
    return (*count)++ >= allowed;
  });
}

// A game folder with neighborhoods, a documents folder and settings, all in a temporary folder.
class BackupsTest : public ::testing::Test {
 protected:
  BackupsTest() : settings(Settings::InFile(dir / "settings.ini")) {
    env.UserDataFolder = dir / "game";
    env.NeighborhoodsFolder = dir / "game" / "Neighborhoods";
    env.ProgramDocumentsFolder = dir / "docs";
    n001 = test::WriteListedNeighborhood(env.NeighborhoodsFolder, {.folder = "N001"});
    catalogue = ScanCatalogue(env.NeighborhoodsFolder, 1, messages);
    // A copy, so it keeps its values when a restore later changes the catalogue.
    open = *catalogue.Find("N001");
    // Drops whatever the scan reported, since the tests check exact message counts.
    messages.messages.clear();
  }
  // A failed ASSERT leaves the test before its own reset line; clearing the write hook here keeps
  // the fault out of the next test.
  ~BackupsTest() override { SetAtomicWriteFaultHookForTesting(nullptr); }

  BackupContext Context() { return BackupContext{env, settings, messages, prompts}; }
  // Where backups go as long as the settings name no usable folder of their own.
  fs::path DefaultFolder() { return dir / "docs" / "Orrindale" / "NGBDs"; }
  // The trash entries whose info file records `original`.
  int TrashedFrom(const fs::path& original) {
    int n = 0;
    std::error_code ec;
    // The error_code forms make a missing trash folder count as 0 entries instead of throwing.
    for (auto it = fs::directory_iterator(HomeTrashFolder() / "info", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      std::string info = Text(it->path());
      // Taking off the last extension gives the item's name under "files": "same.2.trashinfo"
      // belongs to "same.2".
      std::string name = it->path().stem().string();
      // The closing line break makes the whole path match: without it, N001 would also be found in
      // an entry for a longer path that starts the same way. The item itself must be there too, as
      // an info file alone restores nothing.
      if (info.find("Path=" + PercentEncoded(original.string()) + "\n") != std::string::npos &&
          fs::exists(HomeTrashFolder() / "files" / name))
        ++n;
    }
    return n;
  }

  // Members are built in the order declared, and `settings` takes its file path from `dir`, so
  // `dir` must stay above it. It is also destroyed last, after everything that works inside it.
  test::TempDir dir;
  Settings settings;
  GameEnvironment env;
  CollectingMessageSink messages;
  ScriptedPrompts prompts;
  fs::path n001;
  Catalogue catalogue;
  Neighborhood open;
};

TEST_F(BackupsTest, BackupFolderFollowsTheArchiveLocRules) {
  fs::create_directories(dir / "chosen");
  // Made and then removed, so the path is well formed but leads to no folder; such a stored
  // location must fall back to the default.
  fs::create_directories(dir / "deleted");
  fs::remove(dir / "deleted");
  struct Case {
    // No value means the setting is left untouched. That case has to come first, because the loop
    // uses one settings object and nothing in it takes a stored value out again.
    std::optional<std::string> stored;
    fs::path expected;
  } cases[] = {
      {std::nullopt, DefaultFolder()},
      {"", DefaultFolder()},
      {"\\", DefaultFolder()},
      {(dir / "deleted").string(), DefaultFolder()},
      {(dir / "chosen").string(), dir / "chosen"},
  };
  for (const Case& c : cases) {
    if (c.stored) {
      ASSERT_TRUE(settings.SetArchiveLoc(*c.stored));
    }
    EXPECT_EQ(BackupFolder(settings, env.ProgramDocumentsFolder), c.expected) << c.stored.value_or("(unset)");
  }
  EXPECT_EQ(BackupStamp(At(2008, 3, 15, 14, 25, 30)), "03-15-2008 142530");
  // Single digits are padded with zeros, so 9:05:07 becomes "090507" and the stamp keeps one
  // length.
  EXPECT_EQ(BackupStamp(At(2026, 12, 1, 9, 5, 7)), "12-01-2026 090507");
}

TEST_F(BackupsTest, BackupCopiesTheFolderAndASameSecondBackupReplacesTheFirst) {
#ifdef _WIN32
  GTEST_SKIP() << "the recycle bin keeps an item under the path it had when deleted and a test cannot look into it; "
                  "the Windows tests' RecyclingDelete cases cover the recycle bin";
#endif
  // Both backups use this one time, so they get the same folder name and the second has to deal
  // with the first.
  std::tm now = At(2008, 3, 15, 14, 25, 30);
  BackupOutcome first = BackupNeighborhood(Context(), open, now);
  ASSERT_TRUE(first.Succeeded);
  fs::path backup = DefaultFolder() / "N001 03-15-2008 142530";
  EXPECT_EQ(first.Folder, backup);
  EXPECT_EQ(test::FolderContents(backup), test::FolderContents(n001));
  EXPECT_TRUE(messages.messages.empty());  // a backup exists now: no warning

  // Changes the source between the two backups, so that the text found in the backup tells which
  // of them is there.
  test::WriteFileOrDie(n001 / "Characters" / "Sim.package", AsBytes("changed"));
  ASSERT_TRUE(BackupNeighborhood(Context(), open, now).Succeeded);
  EXPECT_EQ(Text(backup / "Characters" / "Sim.package"), "changed");
  EXPECT_EQ(TrashedFrom(backup), 1);  // the first one can still be recovered
  // This counts groups, one for each neighborhood, and not single backups.
  EXPECT_EQ(ListBackups(DefaultFolder()).size(), 1u);
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BackupsTest, FailedBackupLeavesNoPartialCopyAndWarns) {
  // One write goes through and the next fails, so the operation breaks off with work already done
  // that it must clean up.
  FailWritesAfter(1);
  BackupOutcome outcome = BackupNeighborhood(Context(), open, At(2008, 3, 15, 14, 25, 30));
  SetAtomicWriteFaultHookForTesting(nullptr);
  EXPECT_FALSE(outcome.Succeeded);
  EXPECT_FALSE(fs::exists(outcome.Folder));
  EXPECT_TRUE(ListBackups(DefaultFolder()).empty());
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
  // Two messages: the failure itself, then the warning that this neighborhood has no backup, which
  // holds because the only attempt failed.
  ASSERT_EQ(messages.messages.size(), 2u);
  // What failed, then the operation's own text, in one message.
  EXPECT_EQ(messages.messages[0].rfind("Unable to write ", 0), 0u) << messages.messages[0];
  EXPECT_TRUE(messages.messages[0].ends_with("\r\nBackup Operation Failed.")) << messages.messages[0];
  EXPECT_EQ(messages.messages[1],
            "A Backup Copy of Pleasantview was not found.\r\n\r\nYou should use the Backup Neighborhood option "
            "prior\r\nto making any changes to this Neighborhood.");
}

TEST_F(BackupsTest, RestoreOfADeletedNeighborhoodAddsItToTheCatalogue) {
  fs::path n002 = test::WriteListedNeighborhood(env.NeighborhoodsFolder, {.folder = "N002", .texts = {{1, "Second"}, {1, ""}}});
  Neighborhood second;
  ASSERT_EQ(ReadNeighborhood(env.NeighborhoodsFolder, "N002", 1, messages, second), NeighborhoodRead::Listed);
  ASSERT_TRUE(BackupNeighborhood(Context(), second, At(2009, 1, 2, 3, 4, 5)).Succeeded);
  // Read before the folder is removed, as it is the only record of what the restore must bring
  // back.
  auto expected = test::FolderContents(n002);
  fs::remove_all(n002);

  RestoreOutcome outcome = RestoreBackup(Context(), {kBackupNodeLevel, "N002 01-02-2009 030405"}, catalogue, "N001");
  EXPECT_EQ(outcome.Status, RestoreStatus::Restored);
  EXPECT_TRUE(prompts.questions.empty());  // nothing to replace, nothing asked
  EXPECT_EQ(test::FolderContents(n002), expected);
  EXPECT_TRUE(outcome.AddedToCatalogue);
  // The open neighborhood is given as N001 and the restored one is N002, so nothing that is open
  // has changed on disk.
  EXPECT_FALSE(outcome.ReloadOpen);
  ASSERT_NE(catalogue.Find("N002"), nullptr);
  EXPECT_EQ(catalogue.Items.back().FolderName, "N002");
  // Counts every entry, hidden ones too: N001 and N002, with no working folder left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(env.NeighborhoodsFolder), fs::directory_iterator()), 2);
}

TEST_F(BackupsTest, RestoreOverAnExistingNeighborhoodAsksAndTrashesTheOldFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "the recycle bin keeps an item under the path it had when deleted and a test cannot look into it; "
                  "the Windows tests' RecyclingDelete cases cover the recycle bin";
#endif
  ASSERT_TRUE(BackupNeighborhood(Context(), open, At(2009, 1, 2, 3, 4, 5)).Succeeded);
  auto backedUp = test::FolderContents(n001);
  test::WriteFileOrDie(n001 / "Characters" / "Sim.package", AsBytes("edited after the backup"));
  test::WriteFileOrDie(n001 / "extra.txt", AsBytes("new file"));
  // The backed up state and the edited state are both kept: a cancelled or failed restore must
  // leave the second, a successful one must bring back the first.
  auto edited = test::FolderContents(n001);
  BackupNode node{kBackupNodeLevel, "N001 01-02-2009 030405"};

  prompts.Answer(false);  // Cancel
  EXPECT_EQ(RestoreBackup(Context(), node, catalogue, "N001").Status, RestoreStatus::Cancelled);
  EXPECT_EQ(test::FolderContents(n001), edited);
  ASSERT_EQ(prompts.questions.size(), 1u);
  // The question names the full path of the folder that would be replaced, not the backup's.
  EXPECT_EQ(prompts.questions[0], "\"" + n001.string() +
                                      "\" will be restored with the Neighborhood backup selected.\r\nIf you continue "
                                      "it will be replaced.\r\n");

  // A copy that fails part way leaves the neighborhood exactly as it was.
  prompts.Answer(true);
  FailWritesAfter(1);
  EXPECT_EQ(RestoreBackup(Context(), node, catalogue, "N001").Status, RestoreStatus::Failed);
  SetAtomicWriteFaultHookForTesting(nullptr);
  EXPECT_EQ(test::FolderContents(n001), edited);
  // One message after two attempts: the cancelled restore reported nothing.
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].ends_with("\r\nBackup Operation Failed.")) << messages.messages[0];

  prompts.Answer(true);
  RestoreOutcome outcome = RestoreBackup(Context(), node, catalogue, "N001");
  EXPECT_EQ(outcome.Status, RestoreStatus::Restored);
  // The restored folder is the one named as open, so the caller has to load it again. It was in
  // the catalogue already, so no entry is added.
  EXPECT_TRUE(outcome.ReloadOpen);
  EXPECT_FALSE(outcome.AddedToCatalogue);
  // Equality also shows that extra.txt is gone: the folder is replaced, not merged with the
  // backup.
  EXPECT_EQ(test::FolderContents(n001), backedUp);
  // The old folder went to the trash whole, recorded as the neighborhood's folder.
  EXPECT_EQ(TrashedFrom(n001), 1);
  // No staging folder is left among the neighborhoods.
  EXPECT_EQ(std::distance(fs::directory_iterator(env.NeighborhoodsFolder), fs::directory_iterator()), 1);
}

// A backup holds data, not links: a package or a Characters folder that is a link is copied as what
// it leads to; a link that leads nowhere, or back into the neighborhood, is refused with its reason.
TEST_F(BackupsTest, ABackupHoldsWhatLinksLeadToAndRefusesLinksThatLeadNowhereOrBack) {
  VANDREL_REQUIRE_SYMLINKS();
  // Taken while the folder still holds plain files and folders; the backup made through the links
  // must come out the same.
  const auto contents = test::FolderContents(n001);
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  // The package is moved out and a link put in its place, so the neighborhood reads as before
  // although its data lies elsewhere. The Characters folder gets the same treatment.
  fs::rename(n001 / "N001_Neighborhood.package", elsewhere / "N001_Neighborhood.package");
  fs::create_symlink(elsewhere / "N001_Neighborhood.package", n001 / "N001_Neighborhood.package");
  fs::rename(n001 / "Characters", elsewhere / "Characters");
  fs::create_symlink(elsewhere / "Characters", n001 / "Characters");

  BackupOutcome made = BackupNeighborhood(Context(), open, At(2009, 1, 2, 3, 4, 5));
  ASSERT_TRUE(made.Succeeded) << ::testing::PrintToString(made.Messages);
  EXPECT_EQ(test::FolderContents(made.Folder), contents);
  EXPECT_FALSE(fs::is_symlink(made.Folder / "N001_Neighborhood.package"));
  EXPECT_FALSE(fs::is_symlink(made.Folder / "Characters"));

  // Following "loop" or "up" would lead to Characters again and through it to the same link,
  // without end. "up" does not point at the neighborhood itself but at the folder above, which
  // holds it as well.
  const struct {
    const char* link;
    fs::path to;
    const char* why;
  } refused[] = {
      {"gone.package", dir / "nowhere.package", "it is a link to something that is not there"},
      {"loop", n001, "it leads back into a folder that holds it"},
      {"up", env.NeighborhoodsFolder, "it leads back into a folder that holds it"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.link);
    // Characters is itself a link by now, so the new link really lands in elsewhere/Characters and
    // is met only by following the first one.
    fs::create_symlink(c.to, n001 / "Characters" / c.link);
    messages.messages.clear();
    // One second later than the good backup, so a refused attempt has a folder name of its own and
    // the check that its folder is absent cannot hit the good one.
    BackupOutcome outcome = BackupNeighborhood(Context(), open, At(2009, 1, 2, 3, 4, 6));
    // Removed before the checks, so each case meets just its own bad link.
    fs::remove(n001 / "Characters" / c.link);
    EXPECT_FALSE(outcome.Succeeded);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages[0].find(c.why), std::string::npos) << messages.messages[0];
    EXPECT_FALSE(fs::exists(outcome.Folder));
  }
  ASSERT_EQ(ListBackups(DefaultFolder()).size(), 1u);
  // Still the one good backup; the refused attempts added nothing to its group.
  EXPECT_EQ(ListBackups(DefaultFolder())[0].Backups.size(), 1u);
}

// A restore checks the copy it made against the backup, file by file, before anything is replaced.
TEST_F(BackupsTest, ARestoreWhoseCopyDiffersFromTheBackupReplacesNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "the recycle bin keeps an item under the path it had when deleted and a test cannot look into it; "
                  "the Windows tests' RecyclingDelete cases cover the recycle bin";
#endif
  ASSERT_TRUE(BackupNeighborhood(Context(), open, At(2009, 1, 2, 3, 4, 5)).Succeeded);
  const fs::path backupPackage = DefaultFolder() / "N001 01-02-2009 030405" / "N001_Neighborhood.package";
  test::WriteFileOrDie(n001 / "Characters" / "Sim.package", AsBytes("edited after the backup"));
  const auto edited = test::FolderContents(n001);
  // Once the package is in the staging copy, the backup's own package gets other bytes (as a failing
  // disk would give them): the copy no longer matches.
  bool changed = false;
  SetFileStepHookForTesting([&](int) {
    // The change must happen once: flipping the same byte with 0xFF a second time would give the
    // old value back and the copy would match again.
    if (changed) return;
    std::error_code ec;
    for (auto it = fs::directory_iterator(env.NeighborhoodsFolder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      // The staging folder is known by its leading dot and by already holding the package.
      // Changing the backup any earlier would let the changed bytes be copied, and both sides
      // would agree.
      if (it->path().filename().string().starts_with(".") &&
          fs::exists(it->path() / "N001_Neighborhood.package")) {
        Bytes other = test::ReadFileOrDie(backupPackage);
        // Only the last byte changes and the size stays the same, so comparing sizes would not
        // notice it.
        other.back() ^= 0xFF;
        test::WriteFileOrDie(backupPackage, other);
        changed = true;
      }
    }
  });
  prompts.Answer(true);
  RestoreOutcome outcome = RestoreBackup(Context(), BackupNode{kBackupNodeLevel, "N001 01-02-2009 030405"}, catalogue, "");
  SetFileStepHookForTesting(nullptr);
  // Without this, a restore that failed for some other reason before the change was made could
  // pass for the case meant here.
  ASSERT_TRUE(changed);
  EXPECT_EQ(outcome.Status, RestoreStatus::Failed);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_NE(messages.messages[0].find("differs from the backup's"), std::string::npos) << messages.messages[0];
  EXPECT_EQ(test::FolderContents(n001), edited);
  EXPECT_EQ(std::distance(fs::directory_iterator(env.NeighborhoodsFolder), fs::directory_iterator()), 1);
}

// A neighborhood folder whose name is not plain ASCII is backed up, listed under its own name and
// restored into its own folder.
TEST_F(BackupsTest, ANeighborhoodFolderWithANonAsciiNameRestores) {
  // The literal is split because a hex escape takes in every hex digit that follows: "\xA91" would
  // be read as one escape, not as a byte and the digit 1.
  const std::string name = "N\xC3\xB8\xC3\xA9" "1";  // four letters, six bytes
  // Converted explicitly because on Windows a path built from a narrow string is read in the
  // system's code page, not as UTF-8.
  const fs::path folder = env.NeighborhoodsFolder / PathFromUtf8(name);
  fs::create_directories(folder);
  fs::copy(n001 / "Characters", folder / "Characters", fs::copy_options::recursive);
  fs::copy_file(n001 / "N001_Neighborhood.package", folder / PathFromUtf8(name + "_Neighborhood.package"));
  // A copy of the N001 record with its folder and package path replaced; this neighborhood is not
  // read through the catalogue scan.
  Neighborhood record = open;
  record.FolderName = name;
  record.PackagePath = folder / PathFromUtf8(name + "_Neighborhood.package");
  ASSERT_TRUE(BackupNeighborhood(Context(), record, At(2009, 1, 2, 3, 4, 5)).Succeeded);
  ASSERT_EQ(ListBackups(DefaultFolder()).size(), 1u);
  EXPECT_EQ(ListBackups(DefaultFolder())[0].Text, name + kBackupGroupSuffix);
  const auto backedUp = test::FolderContents(folder);
  test::WriteFileOrDie(folder / "Characters" / "Sim.package", AsBytes("edited"));
  prompts.Answer(true);
  RestoreOutcome outcome =
      RestoreBackup(Context(), BackupNode{kBackupNodeLevel, name + " 01-02-2009 030405"}, catalogue, "");
  EXPECT_EQ(outcome.Status, RestoreStatus::Restored) << ::testing::PrintToString(outcome.Messages);
  // The target folder is worked out from the backup's name, so the six bytes must survive the way
  // into that name and back.
  EXPECT_EQ(outcome.Target, folder);
  EXPECT_EQ(test::FolderContents(folder), backedUp);
}

TEST_F(BackupsTest, GroupNodesAreRefusedAndDeleteGoesToTheTrash) {
#ifdef _WIN32
  GTEST_SKIP() << "the recycle bin keeps an item under the path it had when deleted and a test cannot look into it; "
                  "the Windows tests' RecyclingDelete cases cover the recycle bin";
#endif
  ASSERT_TRUE(BackupNeighborhood(Context(), open, At(2009, 1, 2, 3, 4, 5)).Succeeded);
  fs::path backup = DefaultFolder() / "N001 01-02-2009 030405";
  // Level 0 is the root of the tree and level 1 a neighborhood's group; neither stands for a
  // single backup.
  for (BackupNode node : {BackupNode{0, kBackupTreeRootText}, BackupNode{1, BackupGroupText("N001")}}) {
    messages.messages.clear();
    EXPECT_EQ(RestoreBackup(Context(), node, catalogue, "N001").Status, RestoreStatus::NotABackup);
    EXPECT_EQ(DeleteBackup(Context(), node, &open), DeleteStatus::NotABackup);
    // Two equal messages, one from the restore and one from the delete.
    EXPECT_EQ(messages.messages, std::vector<std::string>(2, kSelectBackupMessage));
    // For a group the path is the whole backup folder, so a delete that did not refuse such a node
    // would take every backup with it.
    EXPECT_EQ(BackupPathOf(Context(), node), DefaultFolder());
  }
  EXPECT_TRUE(fs::exists(backup));
  EXPECT_TRUE(prompts.questions.empty());

  BackupNode node{kBackupNodeLevel, "N001 01-02-2009 030405"};
  EXPECT_EQ(BackupPathOf(Context(), node), backup);
  messages.messages.clear();
  prompts.Answer(false);
  EXPECT_EQ(DeleteBackup(Context(), node, &open), DeleteStatus::Cancelled);
  EXPECT_TRUE(fs::exists(backup));
  prompts.Answer(true);
  EXPECT_EQ(DeleteBackup(Context(), node, &open), DeleteStatus::Deleted);
  // The last question is the one answered with yes; the cancelled delete had asked before it.
  EXPECT_EQ(prompts.questions.back(), "If you continue \"" + backup.string() + "\" will be deleted.\r\n");
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(TrashedFrom(backup), 1);
  ASSERT_EQ(messages.messages.size(), 1u);  // the last backup of the open neighborhood went
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the message begins with this text.
  EXPECT_EQ(messages.messages[0].rfind("A Backup Copy of Pleasantview was not found.", 0), 0u);
}

TEST_F(BackupsTest, ChangingTheLocationOffersOnlyNeighborhoodBackups) {
  fs::path g001 = test::WriteListedNeighborhood(env.NeighborhoodsFolder, {.folder = "G001"});
  Neighborhood ghost;
  ReadNeighborhood(env.NeighborhoodsFolder, "G001", 1, messages, ghost);
  ASSERT_TRUE(BackupNeighborhood(Context(), open, At(2009, 1, 1, 0, 0, 1)).Succeeded);
  ASSERT_TRUE(BackupNeighborhood(Context(), open, At(2009, 1, 1, 0, 0, 2)).Succeeded);
  ASSERT_TRUE(BackupNeighborhood(Context(), ghost, At(2009, 1, 1, 0, 0, 3)).Succeeded);
  fs::create_directories(dir / "new");

  // The same folder: stored, nothing offered.
  prompts.Folder(DefaultFolder());
  LocationChange same = ChangeBackupLocation(Context());
  // Counts as changed although the folder is the same, since the choice was made and stored.
  EXPECT_TRUE(same.Changed);
  EXPECT_TRUE(prompts.questions.empty());
  ASSERT_EQ(prompts.folderStarts.size(), 1u);
  // The folder choice opens at the backup folder in use at that moment.
  EXPECT_EQ(prompts.folderStarts[0], DefaultFolder());

  // A new folder: the first N001 backup moves (Yes), the second stays (No), G001 is not offered.
  prompts.Folder(dir / "new").Answer(true).Answer(false);
  LocationChange change = ChangeBackupLocation(Context());
  // The answers are used in the order of the questions, so the yes goes to the backup stamped
  // 000001 and the no to 000002.
  EXPECT_EQ(change.Moved, std::vector<std::string>{"N001 01-01-2009 000001"});
  EXPECT_EQ(prompts.questions,
            (std::vector<std::string>{
                "Would you like to move the Backup \"N001 01-01-2009 000001\" to the new Backup location.\r\n",
                "Would you like to move the Backup \"N001 01-01-2009 000002\" to the new Backup location.\r\n"}));
  EXPECT_EQ(test::FolderContents(dir / "new" / "N001 01-01-2009 000001"), test::FolderContents(n001));
  EXPECT_FALSE(fs::exists(DefaultFolder() / "N001 01-01-2009 000001"));
  EXPECT_TRUE(fs::exists(DefaultFolder() / "N001 01-01-2009 000002"));
  // G001 stays behind in the old folder without a question, although the location has changed.
  EXPECT_TRUE(fs::exists(DefaultFolder() / "G001 01-01-2009 000003"));
  EXPECT_EQ(settings.ArchiveLoc(), (dir / "new").string());
  EXPECT_EQ(BackupFolder(settings, env.ProgramDocumentsFolder), dir / "new");
  EXPECT_TRUE(messages.messages.empty());

  // Cancelling the folder choice changes nothing.
  EXPECT_FALSE(ChangeBackupLocation(Context()).Changed);
  // No folder was queued for this last call, so the scripted choice comes back as cancelled and
  // the stored location stays.
  EXPECT_EQ(settings.ArchiveLoc(), (dir / "new").string());
}

// Every folder directly in `folder`, hidden ones included.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  // A directory is listed in no fixed order; sorting lets the results be compared as plain lists.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(BackupsTest, ARestoreFailingAtAnyStepKeepsTheNeighborhoodWhole) {
  ASSERT_TRUE(BackupNeighborhood(Context(), open, At(2009, 1, 2, 3, 4, 5)).Succeeded);
  const std::string name = "N001 01-02-2009 030405";
  // Backups that must be refused before anything is touched.
  fs::copy(DefaultFolder() / name, DefaultFolder() / "N001 01-02-2009 030406", fs::copy_options::recursive);
  // This backup has all its other files but not the package named after the neighborhood.
  fs::remove(DefaultFolder() / "N001 01-02-2009 030406" / "N001_Neighborhood.package");
  fs::copy(DefaultFolder() / name, DefaultFolder() / "N001 01-02-2009 030407", fs::copy_options::recursive);
  Bytes damaged = test::ReadFileOrDie(DefaultFolder() / name / "N001_Neighborhood.package");
  // Overwrites only the index size in the package header; the index itself stays, so the two no
  // longer agree.
  StoreLE32(&damaged[kHeaderIndexSize], 7);
  test::WriteFileOrDie(DefaultFolder() / "N001 01-02-2009 030407" / "N001_Neighborhood.package", damaged);

  test::WriteFileOrDie(n001 / "Characters" / "Sim.package", AsBytes("edited after the backup"));
  // Taken after the edit, so that a restore which did put the backup in place would show up as a
  // difference.
  const auto edited = test::FolderContents(n001);
  const auto neighborhoods = FolderNames(env.NeighborhoodsFolder);

  struct Case {
    const char* name;
    std::string backup;
    // Called just before the restore; the cases whose backup is bad in itself need no fault and do
    // nothing here.
    std::function<void()> fault;
    const char* says;
  };
  const Case cases[] = {
      {"copy fails half-way", name, [] { FailWritesAfter(1); }, "Unable to write"},
      {"neighborhood cannot be set aside", name,
       [] { SetBackupFaultHookForTesting([](BackupStep s) { return s == BackupStep::MoveAside; }); }, "rename"},
      {"copy cannot take its name", name,
       [] { SetBackupFaultHookForTesting([](BackupStep s) { return s == BackupStep::MoveIn; }); }, "rename"},
      {"old contents cannot go to the trash", name,
       [] { SetBackupFaultHookForTesting([](BackupStep s) { return s == BackupStep::Trash; }); }, "trash"},
      {"backup without its neighborhood package", "N001 01-02-2009 030406", [] {},
       "holds no N001_Neighborhood.package"},
      {"backup whose package index is damaged", "N001 01-02-2009 030407", [] {}, "index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.messages.clear();
    prompts.Answer(true);
    c.fault();
    RestoreOutcome outcome = RestoreBackup(Context(), {kBackupNodeLevel, c.backup}, catalogue, "N001");
    // Both hooks are cleared whichever one was set, before the checks, so a failed ASSERT cannot
    // carry a fault further.
    SetAtomicWriteFaultHookForTesting(nullptr);
    SetBackupFaultHookForTesting(nullptr);
    EXPECT_EQ(outcome.Status, RestoreStatus::Failed);
    EXPECT_FALSE(outcome.ReloadOpen);
    // This must hold even where the old folder has already been set aside when the fault strikes:
    // the restore then has to put it back under its own name.
    EXPECT_EQ(test::FolderContents(n001), edited);
    EXPECT_EQ(FolderNames(env.NeighborhoodsFolder), neighborhoods) << "no staging folder is left";
    // The old folder may reach the trash only when the restore succeeds.
    EXPECT_EQ(TrashedFrom(n001), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find(c.says), std::string::npos) << messages.messages[0];
    EXPECT_TRUE(messages.messages[0].ends_with("Backup Operation Failed.")) << messages.messages[0];
  }
}

TEST_F(BackupsTest, ABackupStoppedHalfWayIsNeverListedAndIsSweptLater) {
  // A backup stopped dead half-way through its copy: the progress report throws, so nothing of the
  // backup runs after that point, as after a crash. (The kill harness ends real processes.)
  test::WriteFileOrDie(n001 / "Characters" / "Another.package", AsBytes("more"));
  BackupPlan plan = PlanBackup(Context(), open, At(2009, 1, 2, 3, 4, 5));
  // A type of its own, so the catch below takes just this stop and no real error from the backup.
  struct Stopped {};
  bool stopped = false;
  try {
    RunBackup(plan, [](std::size_t done, std::size_t) {
      // Thrown once one file is done. The extra package written above makes sure that more files
      // are still to come.
      if (done == 1) throw Stopped{};
    });
  } catch (const Stopped&) {
    stopped = true;
  }
  ASSERT_TRUE(stopped);
  ASSERT_EQ(FolderNames(DefaultFolder()).size(), 1u) << "the half-made staging folder is there";
  EXPECT_TRUE(ListBackups(DefaultFolder()).empty());
  // The final name does not exist yet: the copy grows under another name, which is why the list
  // does not show it.
  EXPECT_FALSE(fs::exists(plan.Destination));

  // The next backup into that folder sweeps it away and is listed when complete.
  BackupOutcome next = RunBackup(PlanBackup(Context(), open, At(2009, 1, 2, 3, 4, 6)));
  ASSERT_TRUE(next.Succeeded);
  // One name is left, so the half-made folder of the stopped backup is gone as well.
  EXPECT_EQ(FolderNames(DefaultFolder()), std::vector<std::string>{"N001 01-02-2009 030406"});
  EXPECT_EQ(test::FolderContents(next.Folder), test::FolderContents(n001));
}

TEST_F(BackupsTest, TheWorkRunsOffTheAskingThreadAndReportsProgress) {
  fs::path n002 = test::WriteListedNeighborhood(env.NeighborhoodsFolder, {.folder = "N002"});
  Neighborhood second;
  ASSERT_EQ(ReadNeighborhood(env.NeighborhoodsFolder, "N002", 1, messages, second), NeighborhoodRead::Listed);
  // Two backups at once, each on its own thread, each with its own progress.
  std::vector<std::pair<std::size_t, std::size_t>> progressA, progressB;
  // Planning uses the context with its prompts and messages, so it is done here; the threads below
  // get the finished plans.
  BackupPlan a = PlanBackup(Context(), open, At(2009, 1, 2, 3, 4, 5));
  BackupPlan b = PlanBackup(Context(), second, At(2009, 1, 2, 3, 4, 5));
  BackupOutcome outA, outB;
  // Each thread writes only to its own outcome and progress list, and these are read after the
  // joins, so no lock is needed.
  std::thread ta([&] { outA = RunBackup(a, [&](std::size_t d, std::size_t t) { progressA.emplace_back(d, t); }); });
  std::thread tb([&] { outB = RunBackup(b, [&](std::size_t d, std::size_t t) { progressB.emplace_back(d, t); }); });
  ta.join();
  tb.join();
  ASSERT_TRUE(outA.Succeeded);
  ASSERT_TRUE(outB.Succeeded);
  EXPECT_EQ(test::FolderContents(outB.Folder), test::FolderContents(n002));
  const std::size_t files = test::FolderContents(n001).size();
  ASSERT_FALSE(progressA.empty());
  // Progress starts with a report of 0 before any file is done and ends with the full count; with
  // 3 files that would be (0, 3) first and (3, 3) last.
  EXPECT_EQ(progressA.front(), std::make_pair(std::size_t{0}, files));
  EXPECT_EQ(progressA.back(), std::make_pair(files, files));

  // A restore: asked on this thread, done on another, its messages collected for the asker.
  test::WriteFileOrDie(n001 / "extra.txt", AsBytes("new file"));
  prompts.Answer(true);
  RestorePlan restore = PlanRestore(Context(), {kBackupNodeLevel, "N001 01-02-2009 030405"}, catalogue, "N001");
  // The question was asked while planning, before the thread exists, so the work itself never has
  // to wait for an answer.
  ASSERT_EQ(prompts.questions.size(), 1u);
  RestoreOutcome restored;
  std::thread tr([&] { restored = RunRestore(restore); });
  tr.join();
  EXPECT_EQ(restored.Status, RestoreStatus::Restored);
  EXPECT_TRUE(restored.ReloadOpen);
  EXPECT_FALSE(fs::exists(n001 / "extra.txt"));
  // The Run calls put their messages into the outcome and leave the shared sink alone.
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BackupsTest, AFailedMoveLeavesTheOldBackupWholeAndNothingRestorableAtTheNewPlace) {
#ifdef _WIN32
  GTEST_SKIP() << "the recycle bin keeps an item under the path it had when deleted and a test cannot look into it; "
                  "the Windows tests' RecyclingDelete cases cover the recycle bin";
#endif
  ASSERT_TRUE(BackupNeighborhood(Context(), open, At(2009, 1, 1, 0, 0, 1)).Succeeded);
  ASSERT_TRUE(BackupNeighborhood(Context(), open, At(2009, 1, 1, 0, 0, 2)).Succeeded);
  const fs::path first = DefaultFolder() / "N001 01-01-2009 000001";
  const fs::path secondOld = DefaultFolder() / "N001 01-01-2009 000002";
  const auto firstContents = test::FolderContents(first);
  fs::path to = dir / "new";
  // An older backup of the second's name already lies at the new place: it goes to the trash.
  test::WriteFileOrDie(to / "N001 01-01-2009 000002" / "N001_Neighborhood.package", AsBytes("older"));

  // Every copy fails after the settings and the change's journal (written before and after the
  // questions) are written: both backups stay whole where they were.
  prompts.Folder(to).Answer(true).Answer(true);
  // Set before planning, so the writes that planning makes use up part of the three let through.
  // If the number of writes before the first copy changes, this number has to change with it.
  FailWritesAfter(3);
  LocationPlan plan = PlanLocationChange(Context());
  ASSERT_EQ(plan.Moves.size(), 2u);
  LocationChange change = RunLocationChange(plan);
  SetAtomicWriteFaultHookForTesting(nullptr);
  EXPECT_EQ(change.Failed.size(), 2u);
  EXPECT_TRUE(change.Moved.empty());
  EXPECT_EQ(test::FolderContents(first), firstContents);
  EXPECT_TRUE(fs::exists(secondOld / "N001_Neighborhood.package"));
  // The older backup at the new place is still there too: it may go to the trash only once a copy
  // is ready to take its name.
  EXPECT_EQ(FolderNames(to), std::vector<std::string>{"N001 01-01-2009 000002"}) << "no staging folder is left";
  ASSERT_EQ(change.Messages.size(), 2u);
  EXPECT_TRUE(change.Messages[0].ends_with("\r\nBackup Move Failed.")) << change.Messages[0];

  // Again without faults: both move, the older one at the new place goes to the trash.
  ASSERT_TRUE(settings.SetArchiveLoc(DefaultFolder().string()));
  // The location is set back to the old folder before this because the failed run had already
  // stored the new one; choosing the stored folder again would offer no moves.
  prompts.Folder(to).Answer(true).Answer(true);
  LocationChange again = ChangeBackupLocation(Context());
  EXPECT_EQ(again.Moved.size(), 2u);
  EXPECT_EQ(test::FolderContents(to / "N001 01-01-2009 000001"), firstContents);
  EXPECT_EQ(TrashedFrom(to / "N001 01-01-2009 000002"), 1);
  // Both backups have left the old folder, and no working folder stays behind.
  EXPECT_TRUE(FolderNames(DefaultFolder()).empty());
}

TEST_F(BackupsTest, AUserWithoutWriteRightsChangesNothing) {
  ASSERT_TRUE(BackupNeighborhood(Context(), open, At(2009, 1, 2, 3, 4, 5)).Succeeded);
  test::WriteFileOrDie(n001 / "Characters" / "Sim.package", AsBytes("edited after the backup"));
  const auto edited = test::FolderContents(n001);
  // The steps report by number: 1 for a backup that succeeded or gave no reason, 2 for a reason
  // other than missing rights, 3 for a restore that did not fail, 0 when all is as it should be.
  auto result = test::RunAsUnprivilegedUser([&] {
    // A sink and prompts of its own, so nothing asked or reported here mixes with the fixture's.
    CollectingMessageSink quiet;
    ScriptedPrompts yes;
    yes.Answer(true);
    BackupContext ctx{env, settings, quiet, yes};
    // A backup into a folder it may not write, and a restore over a neighborhood it may not replace.
    BackupOutcome backup = RunBackup(PlanBackup(ctx, open, At(2009, 1, 2, 3, 4, 6)));
    RestoreOutcome restore = RunRestore(PlanRestore(ctx, {kBackupNodeLevel, "N001 01-02-2009 030405"}, catalogue, ""));
    if (backup.Succeeded || backup.Messages.empty()) return 1;
    if (backup.Messages[0].find("Permission denied") == std::string::npos) return 2;
    if (restore.Status != RestoreStatus::Failed) return 3;
    return 0;
  });
  // An empty result means the steps did not run under such a user, so there is nothing to judge.
  if (!result) GTEST_SKIP() << "no user without write rights could be arranged";
  EXPECT_EQ(*result, 0);
  EXPECT_EQ(test::FolderContents(n001), edited);
  EXPECT_EQ(ListBackups(DefaultFolder()).size(), 1u);
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
}

TEST(FileOps, CopyRenamesOnANameClashAndTrashInfoIsRestorable) {
#ifdef _WIN32
  GTEST_SKIP() << "the recycle bin keeps an item under the path it had when deleted and a test cannot look into it; "
                  "the Windows tests' RecyclingDelete cases cover the recycle bin";
#endif
  test::TempDir dir;
  test::WriteFileOrDie(dir / "from" / "a.package", AsBytes("new"));
  test::WriteFileOrDie(dir / "from" / "sub" / "b", AsBytes("b"));
  test::WriteFileOrDie(dir / "to" / "a.package", AsBytes("old"));
  ASSERT_TRUE(CopyFolderContents(dir / "from", dir / "to"));
  EXPECT_EQ(Text(dir / "to" / "a.package"), "old");
  // The copy never overwrites: the newcomer gets a number before its extension and the file
  // already there keeps its name.
  EXPECT_EQ(Text(dir / "to" / "a (2).package"), "new");
  EXPECT_EQ(Text(dir / "to" / "sub" / "b"), "b");
  EXPECT_FALSE(CopyFolderContents(dir / "missing", dir / "to2"));
  EXPECT_FALSE(CopyFolderContents(dir / "from", dir / "from" / "sub" / "copy"));  // would feed itself
  EXPECT_FALSE(MoveFolderContents(dir / "from", dir / "from" / "moved"));
  // The refusal comes before anything is created, so the source holds no trace of the attempt.
  EXPECT_FALSE(fs::exists(dir / "from" / "sub" / "copy"));
  EXPECT_TRUE(fs::exists(dir / "from" / "a.package"));

  // Two items of one name in the trash keep both, each with its own info file.
  test::WriteFileOrDie(dir / "x" / "same", AsBytes("1"));
  test::WriteFileOrDie(dir / "y" / "same", AsBytes("2"));
  ASSERT_TRUE(MoveToTrash(dir / "x" / "same"));
  ASSERT_TRUE(MoveToTrash(dir / "y" / "same"));
  EXPECT_EQ(Text(HomeTrashFolder() / "files" / "same"), "1");
  // The trash numbers a second item in its own way, "same.2", and the info file must carry that
  // same name for the two to be paired.
  EXPECT_EQ(Text(HomeTrashFolder() / "files" / "same.2"), "2");
  std::string info = Text(HomeTrashFolder() / "info" / "same.2.trashinfo");
  // Only the start is compared, up to the deletion date, whose value depends on when the test
  // runs.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + (dir / "y" / "same").string() + "\nDeletionDate=", 0), 0u) << info;
  EXPECT_FALSE(MoveToTrash(dir / "x" / "gone"));
}

}  // namespace
}  // namespace vandrel
