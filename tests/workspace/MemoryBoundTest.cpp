// Hostile inputs run through vandrel-cli in a child process whose address space is limited to
// 512 MiB: each run ends on its own (no abort, no bad_alloc), with a refusal or a normal result.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "TestSupport.h"
#include "WorkspaceFixture.h"
#include "formats/CloneFile.h"
#include "formats/ResourceTypes.h"
#include "package/PackageWriter.h"
#include "package/Qfs.h"

#if defined(__SANITIZE_ADDRESS__)
#define VANDREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANDREL_ASAN 1
#endif
#endif

namespace vandrel::test {
namespace {
namespace fs = std::filesystem;

constexpr std::size_t kMemoryLimit = std::size_t{512} << 20;

using BoundedRun = ProcessResult;

// Runs vandrel-cli with `args` in a child limited to 512 MiB.
BoundedRun RunBounded(const std::vector<std::string>& args) { return RunCli(args, {.memoryLimit = kMemoryLimit}); }

// Whether the limit holds: a child that takes twice as much is refused. Empty when it holds,
// otherwise what the child did.
std::string LimitDoesNotHold() {
  const ProcessResult probe = RunProgram(VANDREL_MEMORY_PROBE_PATH, {"768"}, {.memoryLimit = kMemoryLimit});
  if (probe.exitCode == 2 || !probe.exited) return {};
  return "a child limited to 512 MiB that takes 768 MiB exited " + std::to_string(probe.exitCode) + " saying \"" +
         probe.out + "\"";
}

// A package whose index names the same compressed block `times` times (types in turn from
// `types`, instances 1, 2, ...). The block decodes to almost 16 MiB of zeros.
Bytes RepeatedBlockPackage(const std::vector<std::uint32_t>& types, std::size_t times) {
  const Bytes block = *QfsCompress(Bytes(kQfsMaxUncompressedSize - 1, 0));
  Bytes file(kPackageHeaderSize, 0);
  std::memcpy(file.data(), "DBPF", 4);
  StoreLE32(&file[4], 1);
  StoreLE32(&file[8], 1);
  StoreLE32(&file[32], 7);
  AppendBytes(file, block);
  const auto indexOffset = static_cast<std::uint32_t>(file.size());
  for (std::size_t i = 0; i < times; ++i) {
    AppendLE32(file, types[i % types.size()]);
    AppendLE32(file, 1);
    AppendLE32(file, static_cast<std::uint32_t>(i + 1));
    AppendLE32(file, 0);
    AppendLE32(file, static_cast<std::uint32_t>(kPackageHeaderSize));
    AppendLE32(file, static_cast<std::uint32_t>(block.size()));
  }
  StoreLE32(&file[kHeaderIndexCount], static_cast<std::uint32_t>(times));
  StoreLE32(&file[kHeaderIndexOffset], indexOffset);
  StoreLE32(&file[kHeaderIndexSize], static_cast<std::uint32_t>(times * 24));
  return file;
}

// A clone file of about 2 MB: whole sections and a whole body, then an index that names the first
// body resource 10,000 times more (each name would be decoded, and at Save copied, again).
Bytes HostileCloneFile() {
  CloneFileContents contents;
  contents.FirstName = "Ann";
  contents.LastName = "Lee";
  const Bytes body = *QfsCompress(Bytes(kQfsMaxUncompressedSize - 1, 0));
  for (std::uint32_t type : kBodyResourceTypes) {
    IndexEntry key;
    key.TypeId = type;
    key.InstanceId = 1;
    contents.Body.push_back({key, body});
  }
  contents.Body.push_back({IndexEntry{0x12345678, 0, 1, 0, 0, 0}, Bytes(std::size_t{1200} << 10, 0x20)});
  Bytes file = WriteCloneFile(contents);
  const PackageIndex index = ReadPackageIndex(file);
  std::vector<IndexEntry> entries = index.entries;
  IndexEntry repeated = *std::find_if(entries.begin(), entries.end(),
                                      [](const IndexEntry& e) { return IsBodyResourceType(e.TypeId); });
  for (std::uint32_t i = 0; i < 10000; ++i) {
    repeated.InstanceId = i + 2;
    entries.push_back(repeated);
  }
  file.resize(index.indexOffset);
  for (const IndexEntry& e : entries) {
    for (std::uint32_t v : {e.TypeId, e.GroupId, e.InstanceId, e.InstanceHi, e.Offset, e.Size}) AppendLE32(file, v);
  }
  StoreLE32(&file[kHeaderIndexCount], static_cast<std::uint32_t>(entries.size()));
  StoreLE32(&file[kHeaderIndexSize], static_cast<std::uint32_t>(entries.size() * 24));
  return file;
}

// A package of 2 GiB that holds almost nothing: a header, a text set, one resource of nearly the
// whole file (a hole that costs no disk) and the index at the end.
void WriteSparsePackage(const fs::path& path) {
  constexpr std::uint64_t kSize = std::uint64_t{2} << 30;
  Bytes texts;
  texts.insert(texts.end(), 64, 0);
  for (std::uint8_t b : {0xFD, 0xFF, 0x02, 0x00}) texts.push_back(b);
  for (const char* t : {"Huge", "All hole"}) {
    texts.push_back(1);
    AppendText(texts, t);
    texts.push_back(0);
    texts.push_back(0);
  }
  const std::uint64_t holeStart = kPackageHeaderSize + texts.size();
  const std::uint64_t indexOffset = kSize - 2 * 24;
  Bytes head(kPackageHeaderSize, 0);
  std::memcpy(head.data(), "DBPF", 4);
  StoreLE32(&head[4], 1);
  StoreLE32(&head[8], 1);
  StoreLE32(&head[32], 7);
  StoreLE32(&head[kHeaderIndexCount], 2);
  StoreLE32(&head[kHeaderIndexOffset], static_cast<std::uint32_t>(indexOffset));
  StoreLE32(&head[kHeaderIndexSize], 48);
  AppendBytes(head, texts);
  Bytes index;
  for (std::uint32_t v : {kTextSetType, 0u, 1u, 0u, static_cast<std::uint32_t>(kPackageHeaderSize),
                          static_cast<std::uint32_t>(texts.size())})
    AppendLE32(index, v);
  for (std::uint32_t v : {0x0BADF00Du, 0u, 1u, 0u, static_cast<std::uint32_t>(holeStart),
                          static_cast<std::uint32_t>(indexOffset - holeStart)})
    AppendLE32(index, v);
  std::fstream out(path, std::ios::binary | std::ios::out | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  out.seekp(static_cast<std::streamoff>(indexOffset));
  out.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
  ASSERT_TRUE(out.good());
  out.close();
  ASSERT_EQ(fs::file_size(path), kSize);
}

void ExpectEndedCleanly(const BoundedRun& run, const std::string& what) {
  EXPECT_TRUE(run.exited) << what << " was killed (status " << run.exitCode << "): " << run.err;
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << what << " exited " << run.exitCode << ": " << run.err;
  EXPECT_EQ(run.err.find("bad_alloc"), std::string::npos) << what << ": " << run.err;
  EXPECT_EQ(run.err.find("terminate"), std::string::npos) << what << ": " << run.err;
}

class MemoryBound : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef VANDREL_ASAN
    GTEST_SKIP() << "an address-sanitizer build reserves terabytes of address space: the 512 MiB limit cannot "
                    "be applied, test skipped";
#endif
    static const std::string broken = LimitDoesNotHold();
    if (!broken.empty()) GTEST_SKIP() << "this system does not hold a child to its memory limit (" << broken << ")";
  }
  TempDir dir_;
};

TEST_F(MemoryBound, APackageNamingOneBlockTenThousandTimesIsRefused) {
  const fs::path package = dir_ / "repeated.package";
  WriteFileOrDie(package, RepeatedBlockPackage({kCharacterDescriptionType, kTextSetType}, 10000));

  const BoundedRun verify = RunBounded({"package", "verify", package.string()});
  ExpectEndedCleanly(verify, "verify");
  EXPECT_EQ(verify.exitCode, 1);
  EXPECT_NE(verify.out.find("names the same bytes as resource 1"), std::string::npos) << verify.out;

  const BoundedRun flatten = RunBounded({"package", "flatten", package.string(), "-o", (dir_ / "flat").string()});
  ExpectEndedCleanly(flatten, "flatten");
  EXPECT_EQ(flatten.exitCode, 1);
  EXPECT_FALSE(fs::exists(dir_ / "flat"));
}

TEST_F(MemoryBound, AHugeSparsePackageCostsOtherNeighborhoodsNothing) {
  const fs::path hoods = dir_ / "Neighborhoods";
  WriteNeighborhood(hoods, TypicalNeighborhood());
  fs::create_directories(hoods / "N002");
  const fs::path huge = hoods / "N002" / "N002_Neighborhood.package";
  WriteSparsePackage(huge);
  if (HasFatalFailure()) return;

  const BoundedRun list = RunBounded({"--user-data", dir_.path().string(), "neighborhoods"});
  ExpectEndedCleanly(list, "neighborhoods");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("N001 : Pleasant Hills"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("N002 : Huge"), std::string::npos) << list.out;

  const BoundedRun show = RunBounded({"--user-data", dir_.path().string(), "show", "N001"});
  ExpectEndedCleanly(show, "show");
  EXPECT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("Ann"), std::string::npos);

  // Opening the huge one itself is refused by its size, before it is read.
  const BoundedRun showHuge = RunBounded({"--user-data", dir_.path().string(), "show", "N002"});
  ExpectEndedCleanly(showHuge, "show N002");
  EXPECT_EQ(showHuge.exitCode, 1);
  EXPECT_NE(showHuge.err.find("more than the"), std::string::npos) << showHuge.out << showHuge.err;

  const BoundedRun verify = RunBounded({"package", "verify", huge.string()});
  ExpectEndedCleanly(verify, "verify");
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

TEST_F(MemoryBound, AHostileCloneFileIsRefused) {
  const fs::path clone = dir_ / "hostile.clone";
  const Bytes file = HostileCloneFile();
  ASSERT_GT(file.size(), std::size_t{1900} << 10);
  WriteFileOrDie(clone, file);

  const BoundedRun verify = RunBounded({"package", "verify", clone.string()});
  ExpectEndedCleanly(verify, "verify");
  EXPECT_EQ(verify.exitCode, 1);
  EXPECT_NE(verify.out.find("names the same bytes as"), std::string::npos) << verify.out;

  const BoundedRun flatten = RunBounded({"package", "flatten", clone.string(), "-o", (dir_ / "flat").string()});
  ExpectEndedCleanly(flatten, "flatten");
  EXPECT_EQ(flatten.exitCode, 1);

  const Result<CloneFile> read = ReadCloneFile(file);
  EXPECT_EQ(read.status().kind(), StatusKind::Damaged);
  EXPECT_NE(read.status().message().find("names the same bytes as"), std::string::npos) << read.status().message();
}

}  // namespace
}  // namespace vandrel::test
