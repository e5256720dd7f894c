// Loading and saving a large neighborhood, beside baselines measured in the same run:
//   loading  vs decoding the characters' thumbnails alone (target: at most 2x)
//   saving   vs writing the same files with the same sizes through the atomic replace (target: at most 2x),
//            the first save (from the compressed files the game wrote) and later ones apart
// The neighborhood is generated in a temporary folder: 1,000 characters with descriptions and
// 128 x 128 thumbnails, 20,000 relationship records, households, family ties and gene sets.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "environment/Catalogue.h"
#include "formats/CharacterDescription.h"
#include "formats/Dna.h"
#include "formats/FamilyTies.h"
#include "formats/Jpeg.h"
#include "formats/Texts.h"
#include "package/PackageWriter.h"
#include "platform/FileIo.h"
#include "platform/Processes.h"
#include "workspace/NeighborhoodLoader.h"
#include "workspace/WorkspaceSaver.h"

namespace fs = std::filesystem;
using namespace vandrel;

namespace {

constexpr int kCharacters = 1000;
constexpr int kRelationships = 20000;
constexpr int kHouseholds = 250;
constexpr int kThumbnailEdge = 128;

constexpr std::uint32_t kObjectDefinitionType = 0x4F424A44;
constexpr std::uint32_t kTextSetType = 0x43545353;
constexpr std::uint32_t kStringTableType = 0x53545223;
constexpr std::uint32_t kCharacterPropertiesType = 0xAC598EAC;
constexpr std::uint32_t kBodyType = 0xCCCEF852;
constexpr std::uint32_t kThumbnailTypeId = 0x856DDBAC;
constexpr std::uint32_t kCharacterDescriptionType = 0xAACE2EFB;
constexpr std::uint32_t kHouseholdType = 0x46414D49;
constexpr std::uint32_t kRelationshipType = 0xCC364C2A;
constexpr std::uint32_t kFamilyTiesType = 0x8C870743;
constexpr std::uint32_t kGenePropertySetType = 0xEBFEE33F;
constexpr std::int16_t kDescriptionVersion = 51;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Id4 CharacterIdOf(int i) {
  return {static_cast<std::uint8_t>(0xC0), static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i), 0x5A};
}

Bytes ThumbnailOf(std::mt19937& rng) {
  Bitmap picture(kThumbnailEdge, kThumbnailEdge);
  std::uint8_t base = static_cast<std::uint8_t>(rng());
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) {
      std::uint8_t* p = picture.At(x, y);
      p[0] = static_cast<std::uint8_t>(base + x);
      p[1] = static_cast<std::uint8_t>(base + y);
      p[2] = static_cast<std::uint8_t>(x ^ y);
    }
  return EncodeJpeg(picture, 85);
}

Bytes CharacterPackageOf(int i, const Bytes& thumbnail) {
  PackageWriter writer(kIndexEntrySize24);
  Bytes objd(208, 0x20);
  const Id4 id = CharacterIdOf(i);
  std::copy(id.begin(), id.end(), objd.begin() + kObjectDefinitionIdPosition);
  writer.Add(kObjectDefinitionType, 0x7FD46CD0, 0x80, objd, true);
  writer.Add(kTextSetType, 0x7FD46CD0, 1,
             WriteCharacterTexts("First" + std::to_string(i), "A biography", "Last" + std::to_string(i % 97), 1), true);
  Bytes props;
  AppendLE32(props, 0xCBE750E0);
  AppendLE16(props, 2);
  AppendLE32(props, 1);
  AppendLE32(props, 0x0B8BEA18);
  AppendLE32(props, 9);
  AppendText(props, "skincolor");
  AppendLE32(props, 36);
  AppendText(props, std::string(36, 'a'));
  writer.Add(kCharacterPropertiesType, 0x7FD46CD0, 1, props, true);
  Bytes body(20000);
  for (std::size_t k = 0; k < body.size(); ++k) body[k] = static_cast<std::uint8_t>((k * 31 + i) % 61);
  writer.Add(kBodyType, 0x7FD46CD0, 1, body, true);
  writer.Add(kThumbnailTypeId, 0x7FD46CD0, 1, thumbnail);
  return writer.Build();
}

Bytes DescriptionOf(int i) {
  const DescriptionVersion* version = FindDescriptionVersion(kDescriptionVersion);
  Bytes out(DescriptionMinimumSize(*version) + 16, 0);
  StoreLE16(out.data() + kDescriptionVersionPosition, static_cast<std::uint16_t>(kDescriptionVersion));
  const Id4 id = CharacterIdOf(i);
  std::copy(id.begin(), id.end(), out.begin() + static_cast<std::ptrdiff_t>(version->CharacterIdPosition));
  CharacterDescription fields;
  fields.SkillBody = static_cast<std::int16_t>(i % 1000);
  fields.FamilyNumber = static_cast<std::int16_t>(1 + i % kHouseholds);
  WriteCharacterDescription(out, fields);
  return out;
}

Bytes HouseholdOf(int h) {
  Bytes out;
  AppendLE32(out, 0x494D4146);
  AppendLE32(out, 85);
  for (int k = 0; k < 3; ++k) AppendLE32(out, 0);
  AppendLE32(out, static_cast<std::uint32_t>(h));  // lot
  AppendLE32(out, 0);
  AppendLE32(out, 20000);
  AppendLE32(out, 0);
  AppendLE32(out, 0);
  std::vector<Id4> members;
  for (int i = h - 1; i < kCharacters; i += kHouseholds) members.push_back(CharacterIdOf(i));
  AppendLE32(out, static_cast<std::uint32_t>(members.size()));
  for (const Id4& m : members) AppendBytes(out, m);
  for (int k = 0; k < 3; ++k) AppendLE32(out, 0);
  return out;
}

Bytes NeighborhoodPackageOf() {
  PackageWriter writer(kIndexEntrySize24);
  writer.Add(kTextSetType, 0, 1, WriteNeighborhoodTexts("Bench Town", "Many people", 1), true);
  for (int i = 0; i < kCharacters; ++i) writer.Add(kCharacterDescriptionType, 0, static_cast<std::uint32_t>(i + 1), DescriptionOf(i), true);
  for (int h = 1; h <= kHouseholds; ++h) {
    writer.Add(kHouseholdType, 0, static_cast<std::uint32_t>(h), HouseholdOf(h), true);
    writer.Add(kStringTableType, 0, static_cast<std::uint32_t>(h),
               WriteHouseholdTexts("Family " + std::to_string(h), "", 1), true);
  }
  for (int r = 0; r < kRelationships; ++r) {
    const std::uint32_t owner = 1 + static_cast<std::uint32_t>(r % kCharacters);
    const std::uint32_t target = 1 + static_cast<std::uint32_t>((r / kCharacters + 1 + r) % kCharacters);
    Bytes record(32, 0);
    StoreLE32(record.data() + 8, static_cast<std::uint32_t>(r % 100));
    StoreLE32(record.data() + 16, static_cast<std::uint32_t>(r % 50));
    writer.Add(kRelationshipType, 0, (owner << 16) | target, record, true);
  }
  FamilyTieList ties;
  for (int i = 1; i + 1 <= kCharacters; i += 2) {
    ties.push_back({static_cast<std::uint16_t>(i), kTieSibling, static_cast<std::uint16_t>(i + 1)});
    ties.push_back({static_cast<std::uint16_t>(i + 1), kTieSibling, static_cast<std::uint16_t>(i)});
  }
  writer.Add(kFamilyTiesType, 0, 1, WriteFamilyTies(ties), true);
  for (int i = 0; i < kCharacters; ++i) {
    DnaGenes genes;
    genes.SkinTone = "00000001-0000-0000-0000-00000000000" + std::to_string(i % 10);
    writer.Add(kGenePropertySetType, 0, static_cast<std::uint32_t>(i + 1), WriteDna(genes), true);
  }
  return writer.Build();
}

Status Load(Workspace& ws, const fs::path& neighborhoods, ImageLibrary& images, MessageSink& messages) {
  ws = Workspace();
  ws.NeighborhoodsFolder = neighborhoods;
  ws.Neighborhoods = ScanCatalogue(neighborhoods, 1, messages).Items;
  if (ws.Neighborhoods.empty()) return Status::Io("catalogue empty");
  LoadOutcome outcome = LoadNeighborhood(ws, ws.Neighborhoods.front().FolderName, {images, messages, SortOrder::First, {}});
  if (outcome.result != LoadResult::Loaded) return Status::Io("load failed");
  return Status::Ok();
}

// Writes files of the given sizes through the atomic replace into an empty folder of their own.
double WriteSameBytes(const fs::path& folder, const std::vector<std::size_t>& sizes) {
  fs::create_directories(folder);
  std::vector<Bytes> data;
  for (std::size_t s : sizes) data.emplace_back(s, 0x5A);
  auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < data.size(); ++i) {
    Status s = WriteFileAtomic(folder / ("file" + std::to_string(i) + ".package"), data[i]);
    if (!s.ok()) std::fprintf(stderr, "%s\n", s.message().c_str());
  }
  return Seconds(start);
}

// Replaces each of the files a save wrote with its own bytes, through the atomic replace: the
// same bytes written to the same places, in the same (full) folders, which is the least a save of
// them can do. A file system may create files in a folder of a thousand much slower than in an
// empty one, which the baseline above does not pay.
double RewriteInPlace(const std::vector<fs::path>& files) {
  std::vector<Bytes> data;
  for (const fs::path& f : files) data.push_back(ReadWholeFile(f).value_or(Bytes{}));
  auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < files.size(); ++i) {
    Status s = WriteFileAtomic(files[i], data[i]);
    if (!s.ok()) std::fprintf(stderr, "%s\n", s.message().c_str());
  }
  return Seconds(start);
}

struct SaveFigures {
  double seconds = 0;
  std::vector<std::size_t> sizes;
  std::vector<fs::path> files;
};

SaveFigures TimeSave(Workspace& ws, ImageLibrary& images, MessageSink& messages) {
  SaveFigures figures;
  auto start = std::chrono::steady_clock::now();
  SaveOutcome outcome = SaveWorkspace(ws, {images, messages});
  figures.seconds = Seconds(start);
  if (!outcome.ok()) std::fprintf(stderr, "save failed\n");
  for (const PackageSave& p : outcome.packages) {
    figures.sizes.push_back(fs::file_size(p.path));
    figures.files.push_back(p.path);
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  // The process as the programs set it up.
  PrepareProcess();
  // "load": only generate and load (repeatedly), for profiling.
  const bool loadOnly = argc > 1 && std::string(argv[1]) == "load";
  // "save": only generate, load and save one character (repeatedly), for profiling.
  const bool saveOnly = argc > 1 && std::string(argv[1]) == "save";
  const fs::path root = fs::temp_directory_path() / ("vandrel-workspace-bench-" + std::to_string(::getpid()));
  const fs::path neighborhoods = root / "Neighborhoods";
  const fs::path folder = neighborhoods / "N001";
  fs::create_directories(folder / "Characters");

  std::printf("generating %d characters, %d relationships ...\n", kCharacters, kRelationships);
  std::mt19937 rng(7);
  std::vector<Bytes> thumbnails;
  for (int i = 0; i < kCharacters; ++i) {
    thumbnails.push_back(ThumbnailOf(rng));
    char name[64];
    std::snprintf(name, sizeof name, "N001_User%05d.package", i);
    if (Status s = WriteFileAtomic(folder / "Characters" / name, CharacterPackageOf(i, thumbnails.back())); !s.ok()) {
      std::fprintf(stderr, "%s\n", s.message().c_str());
      return 1;
    }
  }
  const Bytes nbh = NeighborhoodPackageOf();
  if (Status s = WriteFileAtomic(folder / "N001_Neighborhood.package", nbh); !s.ok()) {
    std::fprintf(stderr, "%s\n", s.message().c_str());
    return 1;
  }
  std::printf("neighborhood package %zu bytes (compressed)\n", nbh.size());

  BuiltInImageLibrary images;
  NullMessageSink messages;
  Workspace ws;

  // Warm the file cache once, then measure.
  if (Status s = Load(ws, neighborhoods, images, messages); !s.ok()) {
    std::fprintf(stderr, "%s\n", s.message().c_str());
    return 1;
  }
  // Each figure is the best of three runs.
  double load = 1e9;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    Load(ws, neighborhoods, images, messages).IgnoreError();
    load = std::min(load, Seconds(start));
  }
  if (loadOnly) {
    for (int i = 0; i < 5; ++i) Load(ws, neighborhoods, images, messages).IgnoreError();
    std::printf("load: %.3f s\n", load);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
  }

  double decode = 1e9;
  std::size_t decoded = 0;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    decoded = 0;
    for (const Bytes& t : thumbnails) decoded += DecodeThumbnail(t).has_value();
    decode = std::min(decode, Seconds(start));
  }

  // Where the rest of a load goes: reading the files alone (the load reads each once).
  std::error_code listError;
  double reading = 1e9;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    std::size_t bytes = ReadWholeFile(folder / "N001_Neighborhood.package").value_or(Bytes{}).size();
    for (const fs::path& item : ListFolder(folder / "Characters", listError))
      bytes += ReadWholeFile(item).value_or(Bytes{}).size();
    reading = std::min(reading, Seconds(start));
    if (bytes == 0) std::fprintf(stderr, "nothing read\n");
  }

  std::printf("characters loaded %zu, relationships %zu, gene sets %zu, households %zu\n", ws.Characters.size(),
              ws.Relations.size(), ws.Dna.size(), ws.Households.size());
  std::printf("load:                      %8.3f s\n", load);
  std::printf("decode %zu thumbnails:     %8.3f s   load / decode = %.2f (target <= 2)\n", decoded, decode,
              load / decode);
  std::printf("reading the %d files alone:  %8.3f s (%.2f of decoding)\n", kCharacters + 1, reading, reading / decode);

  // Save 1: the neighborhood and one character. Saves and baseline writes alternate, and the medians
  // are compared, since the disk's flush times vary from run to run.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  {
    auto start = std::chrono::steady_clock::now();
    Result<FlatPackage> flat = FlattenImage(nbh, messages);
    std::printf("flattening the compressed neighborhood package alone: %.3f s (%zu -> %zu bytes)\n", Seconds(start),
                nbh.size(), flat->image.size());
    start = std::chrono::steady_clock::now();
    SaveJob job = PrepareSave(ws);
    std::printf("copying the open neighborhood for a save: %.3f s\n", Seconds(start));
    start = std::chrono::steady_clock::now();
    Result<Bytes> rebuilt = RebuildNeighborhoodPackage(job, flat->image, messages);
    std::printf("rebuilding it in memory from the flattened image: %.3f s\n", Seconds(start));
    start = std::chrono::steady_clock::now();
    rebuilt = RebuildNeighborhoodPackage(job, nbh, messages);
    std::printf("rebuilding it in memory from the compressed package: %.3f s\n", Seconds(start));
    start = std::chrono::steady_clock::now();
    Status written = rebuilt ? WriteFileAtomic(root / "rebuilt.package", *rebuilt) : rebuilt.status();
    std::printf("writing the rebuilt image: %.3f s%s\n", Seconds(start), written.ok() ? "" : " (failed)");
  }
  // The first save of a neighborhood the game wrote reads compressed packages; it is timed on a fresh
  // copy of them each time (the save before left them uncompressed), alternating with the baseline.
  const fs::path nbhPath = folder / "N001_Neighborhood.package";
  // The character the saves change, and its file as the game left it.
  const fs::path firstCharacterPath = ws.CharactersFolder / ws.Characters[0].FileName;
  const Bytes firstCharacter = ReadWholeFile(firstCharacterPath).value_or(Bytes{});
  const int firstRuns = saveOnly ? 9 : 7;
  std::vector<double> firstSaves, firstInPlace, firstElsewhere;
  std::vector<std::size_t> firstSizes;
  for (int run = 0; run < firstRuns; ++run) {
    if (!WriteFileAtomic(nbhPath, nbh).ok() || !WriteFileAtomic(firstCharacterPath, firstCharacter).ok()) {
      std::fprintf(stderr, "the compressed files cannot be put back\n");
      return 1;
    }
    ws.Characters[0].Record.SkillBody = static_cast<std::int16_t>(100 + run);
    ws.Characters[0].Modified = true;
    SaveFigures first = TimeSave(ws, images, messages);
    firstSaves.push_back(first.seconds);
    firstInPlace.push_back(RewriteInPlace(first.files));
    firstElsewhere.push_back(WriteSameBytes(root / "baseline0", first.sizes));
    firstSizes = first.sizes;
  }
  std::printf("first save, 1 character, compressed source (median of %d): %.3f s   writing the same %zu files "
              "(%zu + %zu bytes) in place: %.3f s   ratio %.2f (target <= 2)\n",
              firstRuns, median(firstSaves), firstSizes.size(), firstSizes[0], firstSizes[1], median(firstInPlace),
              median(firstSaves) / median(firstInPlace));
  std::printf("  (against writing them into an empty folder: %.3f s, ratio %.2f)\n", median(firstElsewhere),
              median(firstSaves) / median(firstElsewhere));

  // Later saves read the uncompressed files the first one left.
  std::vector<double> saves, inPlace, elsewhere;
  const int runs = saveOnly ? 9 : 5;
  for (int run = 0; run < runs; ++run) {
    ws.Characters[0].Record.SkillBody = static_cast<std::int16_t>(run);
    ws.Characters[0].Modified = true;
    SaveFigures one = TimeSave(ws, images, messages);
    saves.push_back(one.seconds);
    inPlace.push_back(RewriteInPlace(one.files));
    elsewhere.push_back(WriteSameBytes(root / "baseline1", one.sizes));
  }
  std::printf("save, 1 character, uncompressed source (median of %d): %.3f s   writing the same files in place: "
              "%.3f s   ratio %.2f (target <= 2)\n",
              runs, median(saves), median(inPlace), median(saves) / median(inPlace));
  std::printf("  (against writing them into an empty folder: %.3f s, ratio %.2f)\n", median(elsewhere),
              median(saves) / median(elsewhere));
  if (saveOnly) {
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
  }

  // Save 2: every character modified.
  for (Character& c : ws.Characters) {
    c.Record.Nice = 500;
    c.Modified = true;
  }
  SaveFigures all = TimeSave(ws, images, messages);
  const double allInPlace = RewriteInPlace(all.files);
  const double allElsewhere = WriteSameBytes(root / "baseline2", all.sizes);
  std::size_t total = 0;
  for (std::size_t s : all.sizes) total += s;
  std::printf("save, %zu characters:    %8.3f s   writing the same %zu files (%zu bytes) in place: %.3f s   ratio "
              "%.2f (target <= 2)\n",
              ws.Characters.size(), all.seconds, all.sizes.size(), total, allInPlace, all.seconds / allInPlace);
  std::printf("  (against writing them into an empty folder: %.3f s, ratio %.2f)\n", allElsewhere,
              all.seconds / allElsewhere);

  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
