// vandrel-cli thumbnail: the picture stored in a character package, as the editor shows it.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "PackageFile.h"
#include "formats/Jpeg.h"
#include "formats/Png.h"
#include "formats/Resample.h"
#include "package/Package.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

namespace vandrel::cli {
namespace {

constexpr int kMaxThumbnailSize = 4096;

constexpr const char* kThumbnailSynopsis = "usage: vandrel-cli thumbnail FILE -o OUT.png [--size N]\n";
constexpr const char* kThumbnailUsage =
    "usage: vandrel-cli thumbnail FILE -o OUT.png [--size N]\n"
    "\n"
    "Decodes the thumbnail of a character package and writes it as a PNG picture.\n"
    "The thumbnail is the last resource of type 856DDBAC, in index order, whose\n"
    "instance has a lowest byte other than 0 and whose data is a JFIF JPEG.\n"
    "It is reduced to N x N pixels with the thumbnail resampler; a picture that is\n"
    "no larger than N in both directions is written unchanged.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT.png  the picture to write (replaced atomically)\n"
    "  --size N              thumbnail size, 1 to 4096 (default 128)\n";

struct Found {
  std::optional<Bitmap> picture;
  std::string lastError;  // why the last qualifying entry that failed was skipped
};

// Every qualifying entry in index order; a later one that decodes replaces an earlier picture,
// one that does not decode is skipped and leaves the earlier picture in place.
Found FindThumbnail(ByteSpan file, const std::vector<IndexEntry>& entries) {
  Found found;
  NullMessageSink messages;  // a failure is named in `lastError` instead
  for (const IndexEntry& entry : entries) {
    if (!IsThumbnailEntry(entry.TypeId, entry.InstanceId)) continue;
    Bytes data;
    if (ExtractResource(file, entry, data, messages) != ExtractResult::Ok) {
      found.lastError = "thumbnail " + TypeText(entry.InstanceId) + " could not be extracted";
      continue;
    }
    if (!IsJfif(data)) continue;  // not a JFIF picture: never used, no message
    std::string error;
    if (auto picture = DecodeThumbnail(data, &error)) {
      found.picture = std::move(picture);
    } else {
      found.lastError = "thumbnail " + TypeText(entry.InstanceId) + ": " + error;
    }
  }
  return found;
}

int RunThumbnail(Context& ctx) {
  if (WantsHelp(ctx, kThumbnailUsage)) return kExitOk;
  auto& args = ctx.args;
  bool missing = false;
  std::optional<std::string> output = TakeOption(args, "-o", missing);
  if (!output && !missing) output = TakeOption(args, "--output", missing);
  if (missing) return UsageError(ctx, "-o needs a file name", kThumbnailSynopsis);
  std::optional<std::string> sizeText = TakeOption(args, "--size", missing);
  if (missing) return UsageError(ctx, "--size needs a number", kThumbnailSynopsis);
  int size = kThumbnailSize;
  if (sizeText) {
    auto n = ParseInteger(*sizeText);
    if (!n || *n < 1 || *n > kMaxThumbnailSize)
      return UsageError(ctx, "--size must be a number from 1 to 4096, not '" + *sizeText + "'", kThumbnailSynopsis);
    size = static_cast<int>(*n);
  }
  for (const auto& a : args)
    if (a.size() > 1 && a[0] == '-') return UsageError(ctx, "unknown option " + a, kThumbnailSynopsis);
  if (args.size() != 1) return UsageError(ctx, "thumbnail needs exactly one package file", kThumbnailSynopsis);
  if (!output) return UsageError(ctx, "thumbnail needs -o OUT.png", kThumbnailSynopsis);
  const std::string& path = args[0];

  const std::optional<OpenedPackage> package = OpenPackage(ctx, path);
  if (!package) return kExitFailure;
  const Bytes* file = &package->file;
  const std::vector<IndexEntry>& entries = package->entries;

  Found found = FindThumbnail(*file, entries);
  if (!found.picture) {
    std::string text = path + " holds no usable thumbnail";
    if (!found.lastError.empty()) text += " (" + found.lastError + ")";
    return Fail(ctx, text);
  }
  Bitmap thumbnail = MakeThumbnail(*found.picture, size);
  Bytes png = EncodePng(thumbnail);
  if (png.empty()) return Fail(ctx, "cannot encode the thumbnail as PNG");
  Status written = WriteFileAtomic(PathFromUtf8(*output), png);
  if (!written.ok()) return Fail(ctx, written.message());
  ctx.out << "wrote " << *output << " (" << thumbnail.Width << " x " << thumbnail.Height << ")\n";
  return kExitOk;
}

const CommandRegistration kThumbnail{{"thumbnail", "write a character package's thumbnail as PNG", kThumbnailUsage,
                                      RunThumbnail}};

}  // namespace
}  // namespace vandrel::cli
