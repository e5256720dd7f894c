#include <gtest/gtest.h>

#include <filesystem>

#include "PageRulesFixture.h"
#include "environment/Backups.h"
#include "presentation/NeighborhoodRules.h"

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;
using NeighborhoodRulesTest = PageRulesTest;

// With no backup of any neighborhood the page advises making one; once the open neighborhood has a
// backup, its group is the one the tree opens and the advice is gone.
TEST_F(NeighborhoodRulesTest, BackupsAndTheMissingBackupAdvice) {
  const BackupTreeView none = ViewBackupTree(editor());
  EXPECT_TRUE(none.Backups.empty());
  EXPECT_FALSE(none.OpenGroup);
  EXPECT_EQ(none.MissingBackupAdvice, MissingBackupWarning(DisplayText(editor().Current()->Name)));
  EXPECT_EQ(ViewNeighborhoodTexts(editor()).VersionLabel, "Version : " + editor().Current()->VersionText);

  const fs::path backups = DefaultBackupFolder(editor().Environment().ProgramDocumentsFolder);
  fs::create_directories(backups / "G001 01-02-2009 030405");
  fs::create_directories(backups / (editor().Current()->FolderName + " 01-02-2009 030405"));
  const BackupTreeView two = ViewBackupTree(editor());
  ASSERT_EQ(two.Backups.size(), 2u);
  ASSERT_TRUE(two.OpenGroup);
  EXPECT_EQ(two.Backups[*two.OpenGroup].Text, BackupGroupText(editor().Current()->FolderName));
  EXPECT_TRUE(two.MissingBackupAdvice.empty());
}

}  // namespace
}  // namespace vandrel::test
