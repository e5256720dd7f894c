/*
 * Runs the atomic file writer, the journaled commit of two files together and the file
 * fingerprints against real files in a temporary directory. A write is a prepare, which puts the
 * complete new contents in a temporary file beside the target, and a commit, which renames it over
 * the target; WriteFileAtomic does both in one call. Failures are provoked by hooks, one asked
 * whether a stage should fail and one told the number of the step reached, or by real conditions
 * such as permissions, pipes and size limits. The hooks are installed through free functions and
 * outlast a test's body, so both fixtures clear them in TearDown. The checks then look for whole
 * old or whole new contents and for leftover temporary files.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

// Permission bits, links, pipes, forks and resource limits are POSIX; the Windows tests
// (tests/windows) cover read-only files, open handles and ended processes there.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "TestSupport.h"
#include "platform/FileIo.h"
#include "platform/Processes.h"
#include "platform/Journal.h"

namespace vandrel {
namespace {
namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has ended the test early, so a fault set in one test cannot fail the
  // writes of the next.
  void TearDown() override { SetAtomicWriteFaultHookForTesting(nullptr); }
  test::TempDir dir;
};

TEST_F(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  fs::path target = dir / "N001_Neighborhood.package";
  test::WriteFileOrDie(target, AsBytes("old contents"));
  ASSERT_TRUE(WriteFileAtomic(target, AsBytes("new contents, longer than before")));
  EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "new contents, longer than before");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());

  // A missing target and empty contents are both valid: the write creates a file of length 0.
  fs::path fresh = dir / "fresh.package";
  ASSERT_TRUE(WriteFileAtomic(fresh, AsBytes("")));
  EXPECT_EQ(fs::file_size(fresh), 0u);
}

TEST_F(AtomicWrite, AFaultAtAnyStageLeavesTheOriginalIntact) {
  // These four stages come before the target is replaced, so a failure in one must keep the old
  // contents. SyncFolder comes after the rename and has a test of its own below.
  for (auto stage : {AtomicWriteStage::Create, AtomicWriteStage::HalfWritten, AtomicWriteStage::Flush,
                     AtomicWriteStage::Rename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    fs::path target = dir / "save.package";
    test::WriteFileOrDie(target, AsBytes("years of play"));
    // Returning true makes the stage asked about fail.
    SetAtomicWriteFaultHookForTesting([stage](AtomicWriteStage s) { return s == stage; });
    Bytes big(1 << 20, 0x5A);
    Status status = WriteFileAtomic(target, big);
    EXPECT_FALSE(status.ok());
    // The message has to name the file, since the caller may pass it on as it is.
    EXPECT_NE(status.message().find("save.package"), std::string::npos) << status.message();
    EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "years of play");
    EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
  }
}

// A folder that cannot be flushed after the rename: the file was replaced, and the failure is
// reported as such, never as a file left as it was.
TEST_F(AtomicWrite, AFailedFolderFlushAfterTheRenameIsReported) {
  fs::path target = dir / "save.package";
  test::WriteFileOrDie(target, AsBytes("years of play"));
  SetAtomicWriteFaultHookForTesting([](AtomicWriteStage s) { return s == AtomicWriteStage::SyncFolder; });
  // Prepared and committed separately here, because replaced() can be asked only of the
  // PendingReplace and WriteFileAtomic returns just a Status.
  Result<PendingReplace> prepared = PrepareReplace(target, AsBytes("new"));
  ASSERT_TRUE(prepared.ok());
  Status status = prepared->Commit();
  EXPECT_FALSE(status.ok());
  // A failed Commit does not by itself mean that the old file is still there; replaced() tells the
  // two outcomes apart.
  EXPECT_TRUE(prepared->replaced());
  EXPECT_NE(status.message().find("the file was replaced, but its folder could not be flushed"), std::string::npos)
      << status.message();
  EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "new");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
}

TEST_F(AtomicWrite, AnUnwritableFolderFailsCleanly) {
#ifdef _WIN32
  GTEST_SKIP() << "folder permission bits are POSIX; on Windows a read-only file is the refusal (FileReplace.AReadOnlyFileIsRefusedAndKept)";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  fs::path folder = dir / "locked";
  fs::create_directory(folder);
  test::WriteFileOrDie(folder / "a.package", AsBytes("keep"));
  // Read and execute let the folder be listed and entered, but no entry can be created in it. The
  // file itself stays writable, so this also shows that the writer does not fall back to
  // overwriting it in place.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteFileAtomic(folder / "a.package", AsBytes("lost")).ok());
  // Write permission on the folder is needed again before its contents can be deleted.
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(ToString(test::ReadFileOrDie(folder / "a.package")), "keep");
#endif
}

TEST_F(AtomicWrite, ReadWholeFileReadsFilesOnly) {
  test::WriteFileOrDie(dir / "a.package", AsBytes("abc"));
  auto data = ReadWholeFile(dir / "a.package");
  ASSERT_TRUE(data);
  EXPECT_EQ(ToString(*data), "abc");
  // A folder gives an empty result, just as a missing file does; ReadFileBytes is the call that
  // tells the reasons apart.
  EXPECT_FALSE(ReadWholeFile(dir.path()));
  EXPECT_FALSE(ReadWholeFile(dir / "missing.package"));
}

TEST_F(AtomicWrite, KeepsTheTargetsPermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "permission bits are POSIX; on Windows a read-only file is refused and kept (FileReplace.AReadOnlyFileIsRefusedAndKept)";
#else
  fs::path target = dir / "ro.package";
  test::WriteFileOrDie(target, AsBytes("x"));
  // This is mode 0640. The rename puts a new file in the target's place, so the mode has to be
  // carried over from the old one or it would be lost on the first save.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteFileAtomic(target, AsBytes("y")));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

TEST_F(AtomicWrite, APreparedReplaceTouchesNothingUntilCommitted) {
  fs::path a = dir / "a.package", b = dir / "b.package";
  test::WriteFileOrDie(a, AsBytes("old a"));
  test::WriteFileOrDie(b, AsBytes("old b"));
  Result<PendingReplace> pa = PrepareReplace(a, AsBytes("new a"));
  Result<PendingReplace> pb = PrepareReplace(b, AsBytes("new b"));
  ASSERT_TRUE(pa.ok()) << pa.status().message();
  ASSERT_TRUE(pb.ok()) << pb.status().message();
  // Both complete temporary files exist beside their targets; the targets are still the old ones.
  EXPECT_EQ(ToString(test::ReadFileOrDie(pa->temporary())), "new a");
  EXPECT_TRUE(IsTemporaryName(pa->temporary().filename().string()));
  // One temporary file for a and one for b.
  EXPECT_EQ(test::StrayTemporaryFiles(dir.path()).size(), 2u);
  EXPECT_EQ(ToString(test::ReadFileOrDie(a)), "old a");
  // A stale-file sweep of the folder leaves prepared files alone.
  EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 0u);

  // From here the two replaces part ways: a is committed and b is given up, which must remove b's
  // temporary file without touching b.
  ASSERT_TRUE(pa->Commit());
  pb->Discard();
  EXPECT_FALSE(pa->Commit().ok()) << "a replace commits once";
  EXPECT_EQ(ToString(test::ReadFileOrDie(a)), "new a");
  EXPECT_EQ(ToString(test::ReadFileOrDie(b)), "old b");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());

  // One that goes out of scope neither committed nor discarded is discarded.
  { Result<PendingReplace> dropped = PrepareReplace(b, AsBytes("lost")); ASSERT_TRUE(dropped.ok()); }
  // The block above let its PendingReplace go without a commit, so "lost" must never reach b.
  EXPECT_EQ(ToString(test::ReadFileOrDie(b)), "old b");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
}

// The count runs across files, and just the nth arrival at the stage fails. With Create and 2,
// file 2 is not prepared while 1 and 3 are written; with Rename and 2, all three are prepared and
// file 2 fails in Commit.
TEST_F(AtomicWrite, TheNthPrepareOrCommitCanBeMadeToFail) {
  struct Case {
    AtomicWriteStage stage;
    int n;
  };
  for (Case c : {Case{AtomicWriteStage::Create, 2}, Case{AtomicWriteStage::Flush, 3}, Case{AtomicWriteStage::Rename, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    // A new hook for each case, so that the count starts again from the first file.
    SetAtomicWriteFaultHookForTesting(FailNthAtomicWriteStage(c.stage, c.n));
    std::vector<bool> prepared, committed;
    for (int i = 1; i <= 3; ++i) {
      fs::path target = dir / ("f" + std::to_string(i));
      // The case before may have left "new" here, so the old contents are put back first.
      test::WriteFileOrDie(target, AsBytes("old"));
      Result<PendingReplace> p = PrepareReplace(target, AsBytes("new"));
      prepared.push_back(p.ok());
      // The && keeps p from being dereferenced when the prepare failed; such a file counts as not
      // committed.
      committed.push_back(p.ok() && p->Commit().ok());
      EXPECT_EQ(ToString(test::ReadFileOrDie(target)), committed.back() ? "new" : "old");
    }
    const bool failsCommit = c.stage == AtomicWriteStage::Rename;
    for (int i = 1; i <= 3; ++i) {
      // A Rename fault strikes after the prepare, so there every prepare succeeds; for the other
      // stages the nth one fails.
      EXPECT_EQ(prepared[i - 1], failsCommit || i != c.n) << i;
      EXPECT_EQ(committed[i - 1], i != c.n) << i;
    }
    EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
  }
}

TEST_F(AtomicWrite, WritingThroughALinkReplacesItsTargetAndKeepsTheLink) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows that a player's account does not have";
#else
  fs::create_directory(dir / "real");
  fs::path real = dir / "real" / "N001_Neighborhood.package";
  test::WriteFileOrDie(real, AsBytes("old"));
  fs::path link = dir / "link.package", chain = dir / "chain.package";
  // The relative path is resolved against the folder holding the link, not the working directory,
  // so the writer must do the same when it follows the link.
  fs::create_symlink("real/N001_Neighborhood.package", link);
  // Two hops: chain leads to link, and link to the real file. Stopping after the first would
  // replace link with a plain file.
  fs::create_symlink(link, chain);
  ASSERT_TRUE(WriteFileAtomic(chain, AsBytes("new")));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(chain));
  EXPECT_EQ(ToString(test::ReadFileOrDie(real)), "new");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());

  // A link to itself leads nowhere.
  fs::path loop = dir / "loop.package";
  fs::create_symlink("loop.package", loop);
  // Following the link would never end, so the writer has to give up with an error and leave the
  // link in place.
  EXPECT_FALSE(WriteFileAtomic(loop, AsBytes("x")).ok());
  EXPECT_TRUE(fs::is_symlink(loop));
#endif
}

TEST_F(AtomicWrite, RefusesWhatIsNoPlainWritableFile) {
#ifdef _WIN32
  GTEST_SKIP() << "named pipes and devices in a folder are POSIX; on Windows the read-only and held-open cases are FileReplace's";
#else
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  // The link is followed first, so it is the device behind it that gets refused.
  fs::create_symlink("/dev/null", dir / "device");
  test::WriteFileOrDie(dir / "readonly", AsBytes("keep"));
  // The folder is still writable, so a rename over this file would succeed; the refusal has to
  // come from looking at the file's own permissions.
  fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::group_read);
  struct Case {
    const char* name;
    const char* why;
  };
  for (Case c : {Case{"folder", "folder"}, Case{"pipe", "not a regular file"}, Case{"device", "not a regular file"},
                 Case{"readonly", "read-only"}}) {
    SCOPED_TRACE(c.name);
    Status s = WriteFileAtomic(dir / c.name, AsBytes("x"));
    EXPECT_EQ(s.kind(), StatusKind::Refused) << s.message();
    EXPECT_NE(s.message().find(c.why), std::string::npos) << s.message();
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  // Run as root, a rename over the link's target would have put a plain file where the device was.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(ToString(test::ReadFileOrDie(dir / "readonly")), "keep");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
#endif
}

TEST_F(AtomicWrite, ReadFileBytesSaysWhy) {
#ifdef _WIN32
  GTEST_SKIP() << "named pipes in a folder are POSIX; on Windows FileReplace.ReadsSayWhyTheyFail";
#else
  // Opening a pipe for reading normally blocks until a writer appears, and none comes here, so a
  // reader that did not guard against this would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  struct Case {
    fs::path path;
    StatusKind kind;
    const char* why;
  };
  for (const Case& c : {Case{dir / "missing", StatusKind::NotFound, "No such file"},
                        Case{dir.path(), StatusKind::Refused, "it is a folder"},
                        Case{dir / "pipe", StatusKind::Refused, "not a regular file"}}) {
    // UnableToRead adds the path to the message and keeps the kind of the failure it was given.
    const Status r = UnableToRead(c.path, ReadFileBytes(c.path).status());
    EXPECT_EQ(r.kind(), c.kind) << r.message();
    EXPECT_NE(r.message().find(c.why), std::string::npos) << r.message();
    EXPECT_NE(r.message().find(c.path.string()), std::string::npos) << r.message();
  }
#endif
}

TEST_F(AtomicWrite, TemporaryFilesOfEndedProcessesAreSweptOnTheNextWrite) {
#ifdef _WIN32
  GTEST_SKIP() << "the ended process comes from fork; on Windows FileReplace.TemporariesOfEndedProcessesAreSweptOnTheNextWrite";
#else
  // A process id that is surely not running: a child that has exited and been waited for.
  pid_t gone = ::fork();
  // _exit skips the exit handlers and buffered output the child inherited from the test program.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  // A temporary name is a dot, the target's name, "~vandrel-", the id of the process that made it,
  // a suffix and ".tmp". The id is what lets a later run tell an abandoned file from one in use.
  const std::string crashed = ".N001_Neighborhood.package~vandrel-" + std::to_string(gone) + "-abc123.tmp";
  // Folders can carry such a name too, and are removed with their contents.
  const std::string crashedFolder = ".N001 01-02-2008 030405~vandrel-" + std::to_string(gone) + "-def456.tmp";
  // The parent process is still running, so its file must survive the sweep.
  const std::string running = ".x.package~vandrel-" + std::to_string(::getppid()) + "-abc123.tmp";
  // Has the leading dot and the ".tmp" but not the marker with a process id.
  const std::string notOurs = ".x.package.tmp";
  for (const std::string& name : {crashed, running, notOurs}) test::WriteFileOrDie(dir / name, AsBytes("partial"));
  test::WriteFileOrDie(dir / crashedFolder / "N001_Neighborhood.package", AsBytes("partial"));
  EXPECT_TRUE(IsTemporaryName(crashed));
  EXPECT_FALSE(IsTemporaryName(notOurs));
  EXPECT_FALSE(IsTemporaryName("N001_Neighborhood.package"));

  // The sweep is a side effect of writing into the same folder. It is not limited to leftovers of
  // the file being written, as crashedFolder was made for another name.
  ASSERT_TRUE(WriteFileAtomic(dir / "N001_Neighborhood.package", AsBytes("saved")));
  EXPECT_FALSE(fs::exists(dir / crashed));
  EXPECT_FALSE(fs::exists(dir / crashedFolder));
  EXPECT_TRUE(fs::exists(dir / running)) << "a running process's file is left alone";
  EXPECT_TRUE(fs::exists(dir / notOurs)) << "only our own names are taken";
#endif
}

TEST_F(AtomicWrite, TheFileSizeLimitFailsTheWriteInsteadOfKillingTheProgram) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no per-process file-size limit";
#else
  fs::path target = dir / "big.package";
  test::WriteFileOrDie(target, AsBytes("years of play"));
  // The limit is set in a child, since it would otherwise hold for the rest of the test program.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports by exit code: 0 for a write refused with the expected message, 1 for a write
  // that succeeded, 2 for another error, 3 if the limit could not be set.
  if (child == 0) {
    // Passing the limit raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write fails with "File too large" instead. This call therefore has to come
    // before the write.
    PrepareProcess();
    // 64 KiB against the 1 MiB written below, so the limit is hit partway through the contents.
    rlimit limit{64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    Bytes big(1 << 20, 0x5A);
    Status s = WriteFileAtomic(target, big);
    ::_exit(s.ok() ? 1 : s.message().find("File too large") != std::string::npos ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // False if a signal ended the child, which is the outcome this test is there to rule out.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "years of play");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
#endif
}

TEST_F(AtomicWrite, AUserWithoutWriteRightsLeavesTheFileAndNoDebris) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a second user account without rights, which a Wine prefix does not have";
#else
  fs::path target = dir / "N001_Neighborhood.package";
  test::WriteFileOrDie(target, AsBytes("keep"));
  // Folder 0755 and file 0604: another user can enter the folder and read the file, but can
  // neither create a temporary file nor write to the target.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  auto result = test::RunAsUnprivilegedUser([&] {
    Status s = WriteFileAtomic(target, AsBytes("lost"));
    return s.ok() ? 1 : 0;
  });
  // An empty result means the body could not be run as another user, which is no verdict on the
  // writer.
  if (!result) GTEST_SKIP() << "no user without write rights could be arranged";
  EXPECT_EQ(*result, 0);
  EXPECT_EQ(ToString(test::ReadFileOrDie(target)), "keep");
  EXPECT_TRUE(test::StrayTemporaryFiles(dir.path()).empty());
#endif
}

// Journals left by an earlier run hold fingerprints as this digest made them then: the values of a
// few lengths (no whole block, one block, blocks and a tail) stay what they were, and a file read in
// pieces gets the fingerprint of its contents in one.
TEST(FingerprintTest, StaysTheOneEarlierJournalsHold) {
  const std::pair<std::size_t, std::uint64_t> cases[] = {
      {0, 0x3f7a73b6ec5001f1ull}, {5, 0x274f862b1a5229c1ull}, {32, 0xb08de5d7a188b4d0ull}, {1001, 0x8603f22ad8c0d4b0ull}};
  for (const auto& [size, digest] : cases) {
    Bytes data(size);
    // The digests above belong to exactly these bytes (3, 10, 17 and so on, wrapping at 256), so
    // changing the pattern invalidates them.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_EQ(FingerprintOf(data).Digest, digest) << size << " bytes";
    EXPECT_EQ(FingerprintOf(data).Size, size);
  }
  test::TempDir dir;
  // 3,145,745 bytes: an odd length, so a reader working in pieces of an even size ends on a
  // partial one.
  Bytes large(3 * 1024 * 1024 + 17);
  // The pattern repeats only after 2^21 bytes, so neighbouring pieces of 1 MiB differ and a piece
  // read twice or out of order changes the contents.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  test::WriteFileOrDie(dir / "large", large);
  const auto ofFile = FingerprintOfFile(dir / "large");
  ASSERT_TRUE(ofFile);
  EXPECT_EQ(ofFile->Digest, FingerprintOf(large).Digest);
  EXPECT_EQ(ofFile->Size, large.size());
}

// A group of two files stopped at each of its steps (the step throws, as far as the group is
// concerned the program is gone) is settled by the recovery: both files old or both new, nothing
// hidden left. A file another program changed meanwhile is left as it is and named.
struct StopHere {};

class ReplaceGroupTest : public ::testing::Test {
 protected:
  void TearDown() override { SetFileStepHookForTesting(nullptr); }
  // Prepares both replaces and commits the group, stopped at `stopAt` (0: never). Returns whether
  // it stopped.
  bool CommitStoppedAt(int stopAt) {
    // The tests call this in a loop, so both files are put back to the old contents for each run.
    test::WriteFileOrDie(a, AsBytes("old a"));
    test::WriteFileOrDie(b, AsBytes("old b"));
    Result<PendingReplace> pa = PrepareReplace(a, AsBytes("new a, longer")), pb = PrepareReplace(b, AsBytes("new b, longer"));
    EXPECT_TRUE(pa.ok() && pb.ok());
    // Returning false also ends the callers' loops, so a failing prepare cannot make them run
    // forever.
    if (!pa.ok() || !pb.ok()) return false;
    // Each entry points to its pending replace and carries the fingerprints of the old and the new
    // contents, by which a file found later can be recognised as one or the other. The entries
    // hold pointers, so pa and pb must outlive the commit.
    std::vector<GroupFile> files{{&*pa, FingerprintOf(AsBytes("old a")), FingerprintOf(AsBytes("new a, longer"))},
                                 {&*pb, FingerprintOf(AsBytes("old b")), FingerprintOf(AsBytes("new b, longer"))}};
    SetFileStepHookForTesting([stopAt](int step) {
      if (step == stopAt) throw StopHere{};
    });
    try {
      GroupCommit commit = CommitGroup(files, journal);
      SetFileStepHookForTesting(nullptr);
      EXPECT_TRUE(commit.status.ok()) << commit.status.message();
      return false;
    } catch (const StopHere&) {
      // Cleared before returning, so that the recovery the test runs next is not stopped by the
      // same hook.
      SetFileStepHookForTesting(nullptr);
      return true;
    }
  }
  // Temporary names start with a dot, so an empty list means that no such file is left in the
  // folder.
  std::vector<std::string> Hidden() {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with(".")) found.push_back(e.path().filename().string());
    return found;
  }
  test::TempDir dir;
  // Declared after dir, because members are initialised in order of declaration and these paths
  // are built from it.
  fs::path a = dir / "a.package", b = dir / "b.package", journal = JournalPath(dir.path(), "save");
};

TEST_F(ReplaceGroupTest, AGroupStoppedAtAnyStepIsSettledWhole) {
  int stops = 0;
  // Stops at step 1, then 2, and so on, until a run meets no step with that number and commits to
  // the end. The number of steps is thus not written down here.
  for (int stopAt = 1; CommitStoppedAt(stopAt); ++stopAt, ++stops) {
    SCOPED_TRACE(stopAt);
    // As the next run does: the journal's group is settled, then what a stopped write left goes.
    if (fs::exists(journal)) RecoverGroup(journal);
    RemoveStaleTemporaries(dir.path());
    const std::string na = ToString(test::ReadFileOrDie(a)), nb = ToString(test::ReadFileOrDie(b));
    // One old and one new file would be the half-done save that the journal exists to prevent.
    EXPECT_TRUE((na == "old a" && nb == "old b") || (na == "new a, longer" && nb == "new b, longer")) << na << " / " << nb;
    EXPECT_TRUE(Hidden().empty()) << ::testing::PrintToString(Hidden());
  }
  // Guards against passing without testing anything: if the hook were never called, the loop would
  // end at once with no stops.
  EXPECT_GE(stops, 8);
  // Left by the last run, the one that was not stopped.
  EXPECT_EQ(ToString(test::ReadFileOrDie(b)), "new b, longer");
  EXPECT_TRUE(Hidden().empty());
}

TEST_F(ReplaceGroupTest, AFileChangedByAnotherProgramIsLeftAsItIsAndNamed) {
  // Stopped after a was replaced: the journal, two kept copies and b's new image were made first.
  int renameOfB = 0;
  for (int stopAt = 1; CommitStoppedAt(stopAt); ++stopAt) {
    // The step is found by its effect, a new and b still old, rather than by a fixed number, so it
    // is found even if steps are added before it.
    if (ToString(test::ReadFileOrDie(a)) == "new a, longer" && ToString(test::ReadFileOrDie(b)) == "old b") {
      renameOfB = stopAt;
      // Leaves before the recovery below, so the journal of this stop is still there for the real
      // check.
      break;
    }
    // Settles the earlier stops, so that the next run does not start with an old journal in place.
    if (fs::exists(journal)) RecoverGroup(journal);
  }
  ASSERT_GT(renameOfB, 0);
  // Matches neither the old nor the new fingerprint of b, so the recovery cannot take it for its
  // own work.
  test::WriteFileOrDie(b, AsBytes("written by the game"));
  GroupRecovery recovery = RecoverGroup(journal);
  EXPECT_EQ(recovery.Result, RecoveryResult::Unsettled);
  // With b out of its hands the group cannot be finished, so a goes back to its old contents
  // instead of staying new on its own.
  EXPECT_EQ(ToString(test::ReadFileOrDie(a)), "old a");
  EXPECT_EQ(ToString(test::ReadFileOrDie(b)), "written by the game");
  // Only b is reported; putting a back is not a problem in itself.
  ASSERT_EQ(recovery.Problems.size(), 1u);
  EXPECT_NE(recovery.Problems[0].find(b.string()), std::string::npos) << recovery.Problems[0];
  // The journal goes even though the result is Unsettled, so the problem is reported once and not
  // met again on the next run.
  EXPECT_FALSE(fs::exists(journal));
}

}  // namespace
}  // namespace vandrel
