// vandrel-cli package: the container itself — its header and index, its resources, flattening.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "Json.h"
#include "PackageFile.h"
#include "package/Package.h"
#include "package/Qfs.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

namespace vandrel::cli {
namespace {

// Implements the package command: RunPackage finds the subcommand in a table, answers help
// requests and hands the remaining arguments to a handler, whose result is the exit status. info,
// list, extract and flatten work on the image that OpenPackage returns, while verify opens only
// the header and index and then reads resources in file order, in pieces of bounded size.
// Arguments are checked before a package is opened. extract and flatten build their complete
// result in memory before writing, so a resource that fails to decode leaves the target file as it
// was.
constexpr const char* kPackageUsage =
    "usage: vandrel-cli package SUBCOMMAND [ARGS...]\n"
    "\n"
    "Looks into a package file (header, index, resources) and rewrites it uncompressed.\n"
    "\n"
    "Subcommands:\n"
    "  info FILE [--json]                   header fields, entry size, resources per type\n"
    "  list FILE [--json]                   one line per index entry\n"
    "  extract FILE TYPE INSTANCE -o OUT    write one resource's uncompressed bytes\n"
    "  verify FILE [--json]                 check the index, decode every resource; exit 1 if any fails\n"
    "  flatten FILE [-o OUT]                rewrite the package uncompressed\n"
    "\n"
    "Run 'vandrel-cli package SUBCOMMAND --help' for the details of one.\n";

// The first line of each usage text must make sense alone, because Synopsis cuts the text at its
// first newline for error messages.
constexpr const char* kInfoUsage =
    "usage: vandrel-cli package info FILE [--json]\n"
    "\n"
    "Shows the package's signature, its index header fields (entry count, index offset,\n"
    "index size), the entry size they give, how many resources of each type it holds and\n"
    "how many are stored compressed.\n";

constexpr const char* kListUsage =
    "usage: vandrel-cli package list FILE [--json]\n"
    "\n"
    "Lists every index entry in index order: type, group, instance (and second instance\n"
    "for 24-byte entries) as type texts, offset and size in the file, and for compressed\n"
    "resources the uncompressed size.\n";

constexpr const char* kExtractUsage =
    "usage: vandrel-cli package extract FILE TYPE INSTANCE [--group G] [--instance-hi H] -o OUT\n"
    "\n"
    "Writes the uncompressed bytes of one resource to OUT (replaced atomically).\n"
    "TYPE, INSTANCE, G and H are type texts of up to 8 hexadecimal digits (AACE2EFB), or\n"
    "0x-prefixed. --group and --instance-hi choose among resources sharing type and instance.\n";

constexpr const char* kVerifyUsage =
    "usage: vandrel-cli package verify FILE [--json]\n"
    "\n"
    "Checks the index (its size against its entry count, entries inside the header or past\n"
    "the end of the file, a compression directory that cannot be read), decodes every\n"
    "resource and names each one that fails (compressed data that is damaged or decodes to\n"
    "another size than stated). Exits with status 1 when anything is wrong.\n";

constexpr const char* kFlattenUsage =
    "usage: vandrel-cli package flatten FILE [-o OUT]\n"
    "\n"
    "Rewrites the package uncompressed: every resource decoded, the compression directory\n"
    "dropped, a fresh index written. In place unless -o names another file; the file is\n"
    "replaced atomically (through a symbolic link, the file it leads to), and nothing is\n"
    "written when any resource fails to decode or the index is damaged.\n";

// The first line of a usage text, shown after a usage error.
std::string Synopsis(const char* usage) {
  // A text without a newline is returned whole.
  const char* end = std::strchr(usage, '\n');
  return end ? std::string(usage, end) : std::string(usage);
}

// The stated uncompressed size of a compressed resource.
std::uint32_t StatedSize(const OpenedPackage& p, const IndexEntry& e) {
  // The size is a three-byte big-endian number in the resource's own header, not in the index.
  // Callers ask IsCompressed first, since for other resources these bytes are ordinary content.
  return LoadBE24(&p.file[e.Offset + kQfsSizeOffset]);
}

// Takes the zero-based index position and prints it counted from one, so position 0 reads
// "resource 1". The JSON output of verify adds one in the same way.
std::string Describe(const IndexEntry& e, std::size_t position) {
  return "resource " + std::to_string(position + 1) + " (type " + TypeText(e.TypeId) + ", group " +
         TypeText(e.GroupId) + ", instance " + TypeText(e.InstanceId) + ")";
}

// Takes --json and checks that exactly `count` plain arguments remain.
bool TakeCommonArgs(Context& ctx, std::vector<std::string>& args, std::size_t count, const char* usage, bool& json,
                    int& exit) {
  // The flag has to be taken out before the loop below, which rejects whatever still begins with a
  // dash. When this function returns false, `exit` holds the status the caller must return.
  json = TakeFlag(args, "--json");
  for (const auto& a : args) {
    // A lone "-" is one character long and so counts as a plain argument.
    if (a.size() > 1 && a[0] == '-') {
      exit = UsageError(ctx, "unknown option " + a, Synopsis(usage));
      return false;
    }
  }
  if (args.size() != count) {
    exit = UsageError(ctx, count == 1 ? "expected one package file" : "wrong number of arguments", Synopsis(usage));
    return false;
  }
  return true;
}

int RunInfo(Context& ctx, std::vector<std::string> args) {
  bool json = false;
  int exit = kExitOk;
  if (!TakeCommonArgs(ctx, args, 1, kInfoUsage, json, exit)) return exit;
  // Passes false, unlike list and extract, and shows the index problems itself further down.
  auto p = OpenPackage(ctx, args[0], false);
  if (!p) return kExitFailure;

  // Keyed by the type's text, so both output forms list the types in sorted order whatever their
  // order in the index.
  std::map<std::string, std::size_t> perType;
  std::size_t compressed = 0;
  for (const auto& e : p->entries) {
    ++perType[TypeText(e.TypeId)];
    if (IsCompressed(p->file, e)) ++compressed;
  }
  const std::string signature(p->file.begin(), p->file.begin() + 4);
  // The entry size is only a size when entries could be read in it.
  const bool entrySizeKnown = p->entrySize == kIndexEntrySize20 || p->entrySize == kIndexEntrySize24;
  if (json) {
    JsonWriter w(ctx.out);
    w.BeginObject()
        .Field("file", p->path)
        .Field("signature", signature)
        .Field("indexEntryCount", p->indexCount)
        .Field("indexOffset", p->indexOffset)
        .Field("indexSize", p->indexSize);
    // The key is always written, with null for an unknown size, so readers of the JSON find the
    // same fields for each package.
    w.Key("entrySize");
    if (entrySizeKnown) w.Int(p->entrySize);
    else w.Null();
    w.Field("entries", p->entries.size()).Field("compressed", compressed);
    w.Key("types").BeginObject();
    for (const auto& [type, n] : perType) w.Field(type, n);
    w.EndObject();
    w.Key("problems").BeginArray();
    for (const auto& problem : p->problems) w.String(problem);
    w.EndArray().EndObject().Finish();
    return kExitOk;
  }
  ctx.out << "File:              " << p->path << '\n'
          << "Signature:         " << signature << '\n'
          << "Index entry count: " << p->indexCount << '\n'
          << "Index offset:      " << p->indexOffset << '\n'
          << "Index size:        " << p->indexSize << '\n'
          << "Entry size:        " << (entrySizeKnown ? std::to_string(p->entrySize) : "unknown") << '\n'
          << "Entries read:      " << p->entries.size() << '\n'
          << "Compressed:        " << compressed << '\n'
          << "Resources per type:\n";
  for (const auto& [type, n] : perType) ctx.out << "  " << type << "  " << n << '\n';
  // Problems are only shown here and leave the exit status at success; verify is the subcommand
  // that turns them into a failure.
  if (!p->problems.empty()) {
    ctx.out << "Problems:\n";
    for (const auto& problem : p->problems) ctx.out << "  " << problem << '\n';
  }
  return kExitOk;
}

int RunList(Context& ctx, std::vector<std::string> args) {
  bool json = false;
  int exit = kExitOk;
  if (!TakeCommonArgs(ctx, args, 1, kListUsage, json, exit)) return exit;
  auto p = OpenPackage(ctx, args[0]);
  if (!p) return kExitFailure;
  // Only 24-byte entries carry a second instance, so the field and its column appear for those
  // alone.
  const bool wide = p->entrySize == kIndexEntrySize24;

  if (json) {
    JsonWriter w(ctx.out);
    w.BeginArray();
    for (const auto& e : p->entries) {
      const bool compressed = IsCompressed(p->file, e);
      w.BeginObject()
          .Field("TypeId", TypeText(e.TypeId))
          .Field("GroupId", TypeText(e.GroupId))
          .Field("InstanceId", TypeText(e.InstanceId));
      if (wide) w.Field("InstanceHi", TypeText(e.InstanceHi));
      w.Field("Offset", e.Offset).Field("Size", e.Size).Field("Compressed", compressed);
      // JSON gives a size for each entry, repeating the stored size when the resource is not
      // compressed; the text table leaves that column blank instead.
      w.Field("UncompressedSize", compressed ? StatedSize(*p, e) : e.Size);
      w.EndObject();
    }
    w.EndArray().Finish();
    return kExitOk;
  }
  ctx.out << "TYPE      GROUP     INSTANCE  " << (wide ? "INST-HI   " : "") << "    OFFSET       SIZE  UNCOMPRESSED\n";
  for (const auto& e : p->entries) {
    const bool compressed = IsCompressed(p->file, e);
    ctx.out << TypeText(e.TypeId) << "  " << TypeText(e.GroupId) << "  " << TypeText(e.InstanceId) << "  ";
    if (wide) ctx.out << TypeText(e.InstanceHi) << "  ";
    std::string offset = std::to_string(e.Offset), size = std::to_string(e.Size);
    // Right-aligns to ten columns, enough for the largest 32-bit number, 4294967295. Offset 4096
    // gets six spaces. The min keeps the unsigned subtraction from wrapping should a text ever be
    // longer.
    ctx.out << std::string(10 - std::min<std::size_t>(10, offset.size()), ' ') << offset << ' '
            << std::string(10 - std::min<std::size_t>(10, size.size()), ' ') << size;
    if (compressed) ctx.out << "  " << StatedSize(*p, e);
    ctx.out << '\n';
  }
  return kExitOk;
}

int RunExtract(Context& ctx, std::vector<std::string> args) {
  bool missing = false;
  std::optional<std::string> output = TakeOption(args, "-o", missing);
  // The long form is tried only when -o was absent. If both are given, --output stays in the
  // arguments and the loop below rejects it as an unknown option.
  if (!output && !missing) output = TakeOption(args, "--output", missing);
  if (missing) return UsageError(ctx, "-o needs a file name", Synopsis(kExtractUsage));
  std::optional<std::string> groupText = TakeOption(args, "--group", missing);
  if (missing) return UsageError(ctx, "--group needs a type text", Synopsis(kExtractUsage));
  std::optional<std::string> hiText = TakeOption(args, "--instance-hi", missing);
  if (missing) return UsageError(ctx, "--instance-hi needs a type text", Synopsis(kExtractUsage));
  // Runs after the known options have been taken out, so anything left with a leading dash is
  // unknown.
  for (const auto& a : args)
    if (a.size() > 1 && a[0] == '-') return UsageError(ctx, "unknown option " + a, Synopsis(kExtractUsage));
  if (args.size() != 3) return UsageError(ctx, "extract needs FILE TYPE INSTANCE", Synopsis(kExtractUsage));
  if (!output) return UsageError(ctx, "extract needs -o OUT", Synopsis(kExtractUsage));

  // Reports the usage error itself, so a caller only has to return kExitUsage. The || below stops
  // at the first bad text, which keeps it to one message per run.
  auto parse = [&](const std::string& text, const char* what, std::optional<std::uint32_t>& value) {
    value = ParseHex32(text);
    if (!value) {
      UsageError(ctx, std::string(what) + " must be a type text of up to 8 hexadecimal digits, not '" + text + "'",
                 Synopsis(kExtractUsage));
    }
    return value.has_value();
  };
  std::optional<std::uint32_t> type, instance, group, hi;
  if (!parse(args[1], "TYPE", type) || !parse(args[2], "INSTANCE", instance)) return kExitUsage;
  if (groupText && !parse(*groupText, "--group", group)) return kExitUsage;
  if (hiText && !parse(*hiText, "--instance-hi", hi)) return kExitUsage;

  auto p = OpenPackage(ctx, args[0]);
  if (!p) return kExitFailure;
  std::vector<std::size_t> matches;
  for (std::size_t i = 0; i < p->entries.size(); ++i) {
    const auto& e = p->entries[i];
    if (e.TypeId != *type || e.InstanceId != *instance) continue;
    // Group and second instance narrow the search only when they were given; otherwise entries
    // differing in them all match and are counted as ambiguous below.
    if (group && e.GroupId != *group) continue;
    if (hi && e.InstanceHi != *hi) continue;
    matches.push_back(i);
  }
  const std::string key = "type " + TypeText(*type) + " instance " + TypeText(*instance);
  if (matches.empty()) return Fail(ctx, "no resource of " + key + " in " + p->path);
  // Several matches are refused rather than the first one taken, so the user never gets a resource
  // other than the one meant without noticing.
  if (matches.size() > 1) {
    return Fail(ctx, std::to_string(matches.size()) + " resources of " + key + " in " + p->path +
                         "; choose one with --group (or --instance-hi)");
  }
  const IndexEntry& e = p->entries[matches[0]];
  Bytes data;
  NullMessageSink decoderMessages;  // the failure is named below instead
  // Decodes into memory first. Both failure cases return before the write below, so an existing
  // output file keeps its contents.
  switch (ExtractResource(p->file, e, data, decoderMessages)) {
    case ExtractResult::Ok:
      break;
    case ExtractResult::SizeMismatch:
      return Fail(ctx, Describe(e, matches[0]) + " does not decompress to its stated size; nothing written");
    case ExtractResult::DataError:
      return Fail(ctx, Describe(e, matches[0]) + " lies outside the file or is damaged; nothing written");
  }
  Status written = WriteFileAtomic(PathFromUtf8(*output), data);
  if (!written.ok()) return Fail(ctx, written.message());
  ctx.out << "wrote " << *output << " (" << data.size() << " bytes, " << key << ", group " << TypeText(e.GroupId)
          << ")\n";
  return kExitOk;
}

// A package opened for verify: its header and index only; each resource is read when it is checked,
// so the file's size costs nothing.
struct IndexOnly {
  std::string path;
  PackageReader file;
  std::vector<IndexEntry> entries;
  std::vector<std::string> problems;  // a data error first
};

std::optional<IndexOnly> OpenIndexOnly(Context& ctx, const std::string& path) {
  // Opening does not stop at an error; the reader keeps its status, which has to be checked before
  // its size or index is used.
  IndexOnly p{path, PackageReader::Open(PathFromUtf8(path)), {}, {}};
  if (!p.file.status().ok()) {
    Fail(ctx, "cannot read " + path + ": " + p.file.why());
    return std::nullopt;
  }
  Bytes signature;
  // A made-up entry with offset 0 and size 4 makes ReadStored fetch the signature as if it were a
  // resource. The length test comes first, so a file shorter than the header is not read at all.
  if (p.file.size() < kPackageHeaderSize || !p.file.ReadStored(IndexEntry{0, 0, 0, 0, 0, 4}, signature, 4)) {
    Fail(ctx, path + " is not a package (shorter than the 96-byte header)");
    return std::nullopt;
  }
  if (std::memcmp(signature.data(), "DBPF", 4) != 0) {
    Fail(ctx, path + " is not a package (no DBPF signature)");
    return std::nullopt;
  }
  const PackageIndex& index = p.file.index();
  // The error goes in ahead of the other problems, because the message below quotes only the front
  // one.
  if (!index.error.ok()) p.problems.push_back(index.error.message());
  p.problems.insert(p.problems.end(), index.problems.begin(), index.problems.end());
  p.entries = index.entries;
  // An empty index passes, and verify then reports zero resources. One that is neither usable nor
  // empty stops here, which relies on at least one problem having been recorded.
  if (!(index.usable() || index.empty())) {
    Fail(ctx, path + ": the index cannot be read: " + p.problems.front());
    return std::nullopt;
  }
  return p;
}

// A compressed resource is never stored in more bytes than this (its data decodes to less than
// 16 MiB, and the codes add about one byte in a hundred).
constexpr std::size_t kLargestCompressedResource = 2 * kQfsMaxUncompressedSize;
// Verify reads the resources in file order, in pieces of at most this many bytes, each holding
// whole resources; a resource larger than that is read by itself (only its header when it is not
// compressed). A gap between resources wider than kVerifyGap is skipped rather than read.
constexpr std::size_t kVerifyPiece = std::size_t{1} << 20;
constexpr std::size_t kVerifyGap = std::size_t{64} << 10;
// Zeroed bytes after the bytes read, which the decoder may load (never use) past a piece's last resource.
constexpr std::size_t kVerifyPad = 64;

constexpr const char* kOutsideOrDamaged = "lies outside the file or is damaged";

// Whether a resource whose first bytes are `head` (its header, or as much of it as it has) is
// stored compressed.
bool ReadsAsCompressed(ByteSpan head, const IndexEntry& e) {
  // The length test must come first, as it guards the reads after it. A stated size equal to the
  // stored size means the resource is taken as stored plain, even with the signature present: for
  // an entry of 1000 bytes, a header stating 4000 reads as compressed and one stating 1000 does
  // not.
  return head.size() >= kQfsHeaderSize && head[kQfsSignatureOffset] == kQfsSignature0 &&
         head[kQfsSignatureOffset + 1] == kQfsSignature1 && LoadBE24(&head[kQfsSizeOffset]) != e.Size;
}

// What checking one resource found.
struct Verdict {
  // Set as soon as the header reads as compressed, so resources that then fail to decode are still
  // counted as compressed.
  bool compressed = false;
  // Empty means that nothing wrong was found.
  std::optional<std::string> failure;
};

std::string SizeMismatchText(std::size_t decoded, std::uint32_t stated) {
  return "does not decompress to its stated size (" + std::to_string(decoded) + " of " + std::to_string(stated) +
         " bytes)";
}

// What a failed extraction says of a compressed resource whose header is `head`; `decoded` holds
// what it decoded.
std::optional<std::string> FailureOf(ExtractResult result, const Bytes& decoded, ByteSpan head) {
  // The size mismatch case reads the stated size from `head`, so `head` must already have passed
  // ReadsAsCompressed, which checks its length.
  switch (result) {
    case ExtractResult::Ok: return std::nullopt;
    case ExtractResult::SizeMismatch: return SizeMismatchText(decoded.size(), LoadBE24(&head[kQfsSizeOffset]));
    case ExtractResult::DataError: return kOutsideOrDamaged;
  }
  return kOutsideOrDamaged;
}

// A resource checked by itself: its header is read, then the whole of it when it is compressed.
Verdict CheckAlone(IndexOnly& p, const IndexEntry& e, Bytes& data, MessageSink& quiet) {
  // Reads no more than the header, and less for a smaller resource, so a large uncompressed one
  // costs a few bytes of reading instead of its whole size.
  Bytes head;
  if (!p.file.ReadStored({0, 0, 0, 0, e.Offset, std::min<std::uint32_t>(e.Size, kQfsHeaderSize)}, head,
                         kQfsHeaderSize) ||
      std::uint64_t{e.Offset} + e.Size > p.file.size())
    return {false, kOutsideOrDamaged};
  if (!ReadsAsCompressed(head, e)) return {};  // stored as it is: nothing to decode
  Verdict v{true, std::nullopt};
  data.clear();
  // Tested on the index size before Extract is called, so an entry claiming an impossible length
  // is reported without its bytes being read.
  if (e.Size > kLargestCompressedResource) {
    v.failure = "is stored in " + std::to_string(e.Size) + " bytes, more than any compressed resource takes";
    return v;
  }
  v.failure = FailureOf(p.file.Extract(e, data, quiet, kLargestCompressedResource), data, head);
  return v;
}

// A resource whose bytes lie in `piece`, which was read from the file at `pieceOffset`. A resource
// that decodes cleanly keeps no bytes (`scratch` takes them); one that fails is decoded again to
// say how.
Verdict CheckInPiece(ByteSpan piece, std::uint64_t pieceOffset, IndexEntry e, Bytes& data, Bytes& scratch,
                     MessageSink& quiet) {
  // Works on its own copy of the entry, since the decoder expects offsets relative to the span it
  // is given. A resource at 5000 in a piece read from 4096 gets offset 904. The resource must lie
  // wholly inside the piece.
  e.Offset = static_cast<std::uint32_t>(e.Offset - pieceOffset);
  const ByteSpan stored = piece.subspan(e.Offset, e.Size);
  if (!ReadsAsCompressed(stored, e)) return {};
  Verdict v{true, std::nullopt};
  if (ResourceContents(piece, e, scratch)) return v;
  // May still hold output of an earlier failed resource, and its size goes into the mismatch
  // message, so it is emptied first.
  data.clear();
  v.failure = FailureOf(ExtractResource(piece, e, data, quiet), data, stored);
  return v;
}

int RunVerify(Context& ctx, std::vector<std::string> args) {
  bool json = false;
  int exit = kExitOk;
  if (!TakeCommonArgs(ctx, args, 1, kVerifyUsage, json, exit)) return exit;
  auto p = OpenIndexOnly(ctx, args[0]);
  if (!p) return kExitFailure;

  struct Failure {
    // Zero-based place in the index, kept because checking runs in file order while the report
    // follows the index.
    std::size_t position;
    std::string what;
  };
  std::vector<Failure> failures;
  std::size_t compressed = 0;
  NullMessageSink quiet;  // each failure is named below instead
  const std::vector<IndexEntry>& entries = p->entries;

  // The resources inside the file, in file order; a block the index names more than once comes up
  // once for each time, one after another, and is decoded once (the index problem names the repeats).
  std::vector<std::uint32_t> order;
  order.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Added up in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and seem
    // to fit. Entries that fail here never enter `order`, so the piece reading below can count on
    // ranges inside the file.
    if (std::uint64_t{entries[i].Offset} + entries[i].Size > p->file.size())
      failures.push_back({i, kOutsideOrDamaged});
    else
      order.push_back(static_cast<std::uint32_t>(i));
  }
  // Size after offset puts entries for the same block next to each other, which the reuse of the
  // last verdict depends on. The index position breaks the remaining ties, so the order is fully
  // determined.
  auto inFileOrder = [&](std::uint32_t a, std::uint32_t b) {
    const IndexEntry &x = entries[a], &y = entries[b];
    return x.Offset != y.Offset ? x.Offset < y.Offset : x.Size != y.Size ? x.Size < y.Size : a < b;
  };
  // Packages whose index already follows the file skip the sort.
  if (!std::is_sorted(order.begin(), order.end(), inFileOrder)) std::sort(order.begin(), order.end(), inFileOrder);

  Bytes piece, data, scratch;  // each only ever grows
  // Until the first check `lastBlock` names no real block, so this flag keeps it from being
  // compared.
  bool checkedAny = false;
  IndexEntry lastBlock;
  Verdict last;
  std::size_t k = 0;
  while (k < order.size()) {
    // The resources of the next piece: [k, j) of `order`, whose bytes are [start, end) of the file.
    const IndexEntry& first = entries[order[k]];
    const std::uint64_t start = first.Offset;
    std::uint64_t end = start + first.Size;
    std::size_t j = k + 1;
    bool inPiece = false;
    ByteSpan span;
    // A first resource above the piece limit skips this block. Then j stays at k + 1 and inPiece
    // stays false, so CheckAlone handles that one resource.
    if (first.Size <= kVerifyPiece) {
      for (; j < order.size(); ++j) {
        const IndexEntry& e = entries[order[j]];
        const std::uint64_t eEnd = std::uint64_t{e.Offset} + e.Size;
        // A gap of exactly kVerifyGap still joins: with the piece ending at 100000, a resource at
        // 165536 is taken in and one at 165537 starts a new piece. The max matters when resources
        // overlap, as a later one may end before an earlier one does.
        if (e.Offset > end + kVerifyGap || std::max(end, eEnd) - start > kVerifyPiece) break;
        end = std::max(end, eEnd);
      }
      const std::size_t length = static_cast<std::size_t>(end - start);
      if (piece.size() < length + kVerifyPad) piece.resize(length + kVerifyPad);
      inPiece = p->file.ReadRange(start, piece.data(), length);
      if (inPiece) {
        // The buffer is reused, so after a shorter piece these bytes would hold leftovers of an
        // earlier one. They have to be cleared after each read.
        std::memset(piece.data() + length, 0, kVerifyPad);
        // The span includes the padding but stops there, even when the buffer itself is longer
        // from an earlier piece.
        span = ByteSpan(piece.data(), length + kVerifyPad);
      }
    }
    // A piece that cannot be read (the file shrank, a read failed) is checked a resource at a time.
    for (; k < j; ++k) {
      const std::size_t i = order[k];
      const IndexEntry& e = entries[i];
      // Entries naming the same block share one decode but are each counted. Two entries for one
      // damaged block give two failures, each with its own position.
      if (!checkedAny || e.Offset != lastBlock.Offset || e.Size != lastBlock.Size) {
        last = inPiece ? CheckInPiece(span, start, e, data, scratch, quiet) : CheckAlone(*p, e, data, quiet);
        lastBlock = e;
        checkedAny = true;
      }
      if (last.compressed) ++compressed;
      if (last.failure) failures.push_back({i, *last.failure});
    }
  }
  // Restores index order, since out-of-file entries were added first and the rest in file order.
  // An entry adds at most one failure, so no two positions are equal.
  std::sort(failures.begin(), failures.end(),
            [](const Failure& a, const Failure& b) { return a.position < b.position; });
  // Index problems alone make the result a failure, even when each resource decodes.
  const bool ok = failures.empty() && p->problems.empty();
  if (json) {
    JsonWriter w(ctx.out);
    w.BeginObject()
        .Field("file", p->path)
        .Field("entries", p->entries.size())
        .Field("compressed", compressed)
        .Field("ok", ok);
    w.Key("indexProblems").BeginArray();
    for (const auto& problem : p->problems) w.String(problem);
    w.EndArray();
    w.Key("failures").BeginArray();
    for (const auto& f : failures) {
      const auto& e = p->entries[f.position];
      w.BeginObject()
          .Field("position", f.position + 1)
          .Field("TypeId", TypeText(e.TypeId))
          .Field("GroupId", TypeText(e.GroupId))
          .Field("InstanceId", TypeText(e.InstanceId))
          .Field("error", f.what)
          .EndObject();
    }
    w.EndArray().EndObject().Finish();
  } else {
    for (const auto& problem : p->problems) ctx.out << "index: " << problem << '\n';
    for (const auto& f : failures) ctx.out << Describe(p->entries[f.position], f.position) << ": " << f.what << '\n';
    // This part speaks of the resources only, so "all decode" can be followed by the note that the
    // index is damaged.
    ctx.out << p->path << ": " << p->entries.size() << " resources (" << compressed << " compressed), "
            << (failures.empty() ? "all decode" : std::to_string(failures.size()) + " failed");
    if (!p->problems.empty())
      ctx.out << "; the index is damaged (" << p->problems.size() << (p->problems.size() == 1 ? " problem" : " problems")
              << "): the package must not be flattened or saved";
    ctx.out << '\n';
  }
  return ok ? kExitOk : kExitFailure;
}

int RunFlatten(Context& ctx, std::vector<std::string> args) {
  bool missing = false;
  std::optional<std::string> output = TakeOption(args, "-o", missing);
  if (!output && !missing) output = TakeOption(args, "--output", missing);
  if (missing) return UsageError(ctx, "-o needs a file name", Synopsis(kFlattenUsage));
  for (const auto& a : args)
    if (a.size() > 1 && a[0] == '-') return UsageError(ctx, "unknown option " + a, Synopsis(kFlattenUsage));
  if (args.size() != 1) return UsageError(ctx, "expected one package file", Synopsis(kFlattenUsage));

  auto p = OpenPackage(ctx, args[0], false);  // a damaged index is named by the flattening below
  if (!p) return kExitFailure;
  // Builds the whole new image before any file is touched, so a failure here returns with the
  // package unchanged.
  Result<FlatPackage> flat = FlattenImage(p->file, ctx.messages);
  if (!flat.ok()) return Fail(ctx, p->path + ": " + flat.status().message() + "; nothing written");
  // Without -o the input path is also the target. That works because the new image is already
  // complete in memory.
  const std::string target = output ? *output : p->path;
  Status written = WriteFileAtomic(PathFromUtf8(target), flat->image);
  if (!written.ok()) return Fail(ctx, written.message());
  // The old size comes from the image loaded earlier, so it is still the original size after the
  // file has been replaced in place.
  ctx.out << "wrote " << target << " (" << flat->entries.size() << " resources, uncompressed; " << p->file.size()
          << " -> " << flat->image.size() << " bytes)\n";
  return kExitOk;
}

int RunPackage(Context& ctx) {
  // A copy, so that removing the subcommand name leaves the context's own arguments alone. The
  // handler then sees only what follows the name.
  auto args = ctx.args;
  if (args.empty()) return UsageError(ctx, "package needs a subcommand", Synopsis(kPackageUsage));
  const std::string sub = args[0];
  args.erase(args.begin());
  struct Sub {
    const char* name;
    const char* usage;
    int (*run)(Context&, std::vector<std::string>);
  };
  // A new subcommand needs a row here, with a handler of the same signature, and a line in
  // kPackageUsage, which is written by hand.
  static const Sub subs[] = {
      {"info", kInfoUsage, RunInfo},          {"list", kListUsage, RunList},
      {"extract", kExtractUsage, RunExtract}, {"verify", kVerifyUsage, RunVerify},
      {"flatten", kFlattenUsage, RunFlatten},
  };
  for (const auto& s : subs) {
    if (sub != s.name) continue;
    // Help is looked for before the handler parses anything, so "extract --help" works without the
    // required arguments. It wins wherever it stands, even directly after -o.
    for (const auto& a : args) {
      if (a == "-h" || a == "--help") {
        ctx.out << s.usage;
        return kExitOk;
      }
    }
    return s.run(ctx, args);
  }
  // Reached only when no table row matched, so these words work as help just as long as no
  // subcommand takes one of them as its name.
  if (sub == "-h" || sub == "--help" || sub == "help") {
    ctx.out << kPackageUsage;
    return kExitOk;
  }
  return UsageError(ctx, "unknown package subcommand '" + sub + "'", Synopsis(kPackageUsage));
}

// RunPackage has no direct caller here; this object hands it over together with the command's
// name, summary and usage text.
const CommandRegistration kPackage{
    {"package", "look into a package file, extract, verify or flatten it", kPackageUsage, RunPackage}};

}  // namespace
}  // namespace vandrel::cli
