#include "workspace/WorkspaceSaver.h"

#include <algorithm>

#include "environment/Backups.h"
#include "package/PackageImage.h"
#include "package/PackageWriter.h"
#include "platform/FileIo.h"
#include "platform/FileOps.h"
#include "platform/Journal.h"
#include "workspace/Cloning.h"
#include "workspace/NeighborhoodLoader.h"
#include "workspace/RecordKinds.h"

namespace vandrel {
namespace fs = std::filesystem;

namespace {

// A body clone takes the donor's body resources (its thumbnail and compression directory are not
// taken) and removes from the character's own package those, its thumbnail and its compression
// directory.
bool TakenFromCloneDonor(std::uint32_t type) { return IsBodyResourceType(type); }
bool ReplacedByClone(std::uint32_t type) {
  return IsBodyResourceType(type) || type == kThumbnailType || type == kCompressionDirectoryType;
}

// The stored bytes of an entry of a flattened image; false when the entry points outside it.
bool StoredBytes(ByteSpan image, const IndexEntry& entry, ByteSpan& stored) {
  if (entry.Offset > image.size() || entry.Size > image.size() - entry.Offset) return false;
  stored = image.subspan(entry.Offset, entry.Size);
  return true;
}

// The uncompressed form of a package, with its index. A package that holds nothing compressed and
// no compression directory is its own uncompressed form and is used as it stands; any other is
// flattened in memory, or, when asked, left for its reader to decode a resource at a time.
struct Flattened {
  Status status;
  Bytes owned;  // the flattened image, when flattening was needed
  ByteSpan image;
  std::vector<IndexEntry> entries;
  std::int32_t entrySize = 0;
  // False when `image` is the stored file and its resources are still to be decoded: `entries` is
  // then its index, holding at most one compression directory.
  bool flat = true;
};

bool AlreadyFlat(ByteSpan file, const std::vector<IndexEntry>& entries) {
  for (const IndexEntry& e : entries) {
    if (e.Offset > file.size() || e.Size > file.size() - e.Offset) return false;
    if (e.TypeId == kCompressionDirectoryType || IsCompressed(file, e)) return false;
  }
  return true;
}

Flattened Flatten(ByteSpan file, MessageSink& messages, bool whole = true) {
  Flattened result;
  if (file.size() < kPackageHeaderSize) {
    result.status = Status::Damaged("the file is too short to be a package");
    return result;
  }
  // A damaged index is never written from: every resource it fails to list would be lost.
  PackageIndex index = ReadPackageIndex(file);
  if (!index.writable() || !index.usable()) {
    result.status = index.writable() ? Status::Damaged("its index is unusable") : index.WriteStatus();
    return result;
  }
  result.entrySize = index.entrySize;
  result.entries = std::move(index.entries);
  if (AlreadyFlat(file, result.entries)) {
    result.image = file;
    return result;
  }
  // A package with more than one compression directory is flattened whole, which reports them.
  if (!whole && std::count_if(result.entries.begin(), result.entries.end(), [](const IndexEntry& e) {
                  return e.TypeId == kCompressionDirectoryType;
                }) <= 1) {
    result.image = file;
    result.flat = false;
    return result;
  }
  Result<FlatPackage> flat = FlattenImage(file, messages);
  if (!flat) {
    result.status = flat.status();
    return result;
  }
  if (flat->entrySize != kIndexEntrySize20 && flat->entrySize != kIndexEntrySize24) {
    result.status = Status::Damaged("its index is unusable");
  } else if (flat->image.size() < kPackageHeaderSize) {
    result.status = Status::Damaged("its flattened image is too short");
  }
  result.owned = std::move(flat->image);
  result.image = result.owned;
  result.entries = std::move(flat->entries);
  result.entrySize = flat->entrySize;
  return result;
}

std::string BodyNotClonedMessage(const Character& character, const Status& why) {
  return "The body of " + DisplayText(character.FirstName) + " " + DisplayText(character.LastName) +
         " was not replaced: " + why.message() + "\r\nThe character keeps its own body.";
}

std::string Describe(const Status& status) { return status.message().empty() ? "unknown error" : status.message(); }

}  // namespace

bool SaveOutcome::ok() const {
  return !packages.empty() &&
         std::all_of(packages.begin(), packages.end(), [](const PackageSave& p) { return p.status.ok(); });
}

std::string SaveFailedMessage(const fs::path& path, const std::string& reason) {
  return "Unable to save " + path.string() + ": " + reason + ". The file was left as it was.";
}

SaveJob PrepareSave(const Workspace& workspace) {
  SaveJob job;
  if (const Neighborhood* n = workspace.Current()) job.Record = *n;
  job.Data = static_cast<const NeighborhoodData&>(workspace);
  job.GameLanguage = workspace.GameLanguage;
  return job;
}

Result<Bytes> RebuildNeighborhoodPackage(SaveJob& job, ByteSpan file, MessageSink& messages) {
  Flattened source = Flatten(file, messages, /*whole=*/false);
  if (!source.status.ok()) return source.status;
  // Room for the image as it was, or as it decodes (reserved room that is never used costs nothing).
  const std::size_t expected = source.flat ? file.size() + file.size() / 8 : 2 * file.size() + file.size() / 4;
  PackageImage out(file, expected, source.entries.size());
  NeighborhoodRewrite rewrite(job, out);

  // Writes one resource from its uncompressed bytes into the image as its kind says.
  auto rebuildOne = [&](const IndexEntry& entry, ByteSpan stored) -> Status {
    const std::size_t offset = out.size();
    const RecordKind* kind = FindRecordKind(entry.TypeId);
    if (kind && kind->Rewrite) {
      Result<RecordFate> fate = kind->Rewrite(rewrite, entry, stored);
      if (!fate) return fate.status();
      if (*fate == RecordFate::Dropped) return Status::Ok();
    } else {
      out.Copy(stored);
    }
    out.Keep(entry, offset);
    return Status::Ok();
  };

  // A compressed package is decoded a resource at a time straight into the rebuild, so that no
  // flattened copy of the whole of it is made. Should a resource not decode, the package is
  // flattened as a whole instead, which names the damage and fails the save.
  if (!source.flat) {
    Bytes scratch;
    bool clean = true;
    for (const IndexEntry& entry : source.entries) {
      if (entry.TypeId == kCompressionDirectoryType) continue;
      const std::optional<ByteSpan> contents = ResourceContents(file, entry, scratch);
      if (!contents) {
        clean = false;
        break;
      }
      if (Status kept = rebuildOne(entry, *contents); !kept) return kept;
    }
    if (clean) {
      if (Status fits = out.Check(); !fits) return fits;
      return out.Finish(source.entrySize);
    }
    source = Flatten(file, messages);
    if (!source.status.ok()) return source.status;
    out = PackageImage(source.image, source.image.size() + source.image.size() / 8, source.entries.size());
  }
  for (const IndexEntry& entry : source.entries) {
    ByteSpan stored;
    if (!StoredBytes(source.image, entry, stored))
      return Status::Damaged("resource " + TypeText(entry.TypeId) + " lies outside the file");
    if (Status kept = rebuildOne(entry, stored); !kept) return kept;
  }
  if (Status fits = out.Check(); !fits) return fits;
  return out.Finish(source.entrySize);
}

Result<Bytes> RebuildCharacterPackage(const SaveJob& job, const Character& character, ByteSpan file,
                                      MessageSink& messages) {
  Flattened source = Flatten(file, messages);
  if (!source.status.ok()) return source.status;
  const ByteSpan image = source.image;

  std::optional<Bytes> donorFile;
  Flattened donor;
  if (!character.CloneSource.empty()) {
    donorFile = ReadWholeFile(character.CloneSource);
    if (!donorFile) return Status::Io("the clone source " + character.CloneSource + " cannot be read");
    donor = Flatten(*donorFile, messages);
    if (!donor.status.ok()) return donor.status.WithContext("the clone source " + character.CloneSource);
  }

  std::vector<IndexEntry> entries;
  for (const IndexEntry& entry : source.entries) {
    const std::uint32_t type = entry.TypeId;
    if (donorFile && ReplacedByClone(type)) continue;
    if (character.ThumbnailStale && type == kThumbnailType) continue;
    entries.push_back(entry);
  }

  PackageImage out(image, image.size() + (donorFile ? donor.image.size() : 0) + 8192);
  CharacterRewrite rewrite{character, job.GameLanguage, out, messages};
  // Writes one resource into the image as its kind says.
  auto rewriteOne = [&](const IndexEntry& entry, ByteSpan stored) {
    const std::size_t offset = out.size();
    const CharacterRecordKind* kind = FindCharacterRecordKind(entry.TypeId);
    if (kind && kind->Rewrite)
      kind->Rewrite(rewrite, stored);
    else
      out.Copy(stored);
    out.Keep(entry, offset);
  };
  for (const IndexEntry& entry : entries) {
    ByteSpan stored;
    if (!StoredBytes(image, entry, stored))
      return Status::Damaged("resource " + TypeText(entry.TypeId) + " lies outside the file");
    rewriteOne(entry, stored);
  }
  if (donorFile) {
    for (const IndexEntry& entry : donor.entries) {
      if (!TakenFromCloneDonor(entry.TypeId)) continue;
      ByteSpan stored;
      if (!StoredBytes(donor.image, entry, stored))
        return Status::Damaged("a resource of the clone source lies outside its file");
      rewriteOne(entry, stored);
    }
  }
  if (Status fits = out.Check(); !fits) return fits;
  return out.Finish(source.entrySize);
}

SaveOutcome RunSave(SaveJob& job, const SaveOptions& options) {
  SaveOutcome outcome;
  MessageSink& messages = options.messages;
  if (job.Record.PackagePath.empty()) return outcome;
  if (job.Removed.size() > 1) {
    outcome.packages.push_back({job.Record.PackagePath, Status::Refused("a save removes one character at most")});
    return outcome;
  }
  // A save stopped earlier is finished or undone before this one reads anything.
  const fs::path neighborhoodFolder = job.Record.PackagePath.parent_path();
  RecoverInterruptedSave(neighborhoodFolder, messages);

  // Every package to write, the neighborhood's first.
  struct Planned {
    fs::path path;
    Character* character = nullptr;  // null for the neighborhood package
  };
  std::vector<Planned> planned{{job.Record.PackagePath, nullptr}};
  for (Character& character : job.Data.Characters)
    if (character.Modified) planned.push_back({job.Data.CharactersFolder / character.FileName, &character});
  // A body is never lost: a clone source that cannot give a whole body (it went, it is damaged, or it
  // lacks a body type) is dropped, and the character keeps its own body.
  for (Planned& p : planned) {
    if (!p.character || p.character->CloneSource.empty()) continue;
    if (Status body = CheckBodySource(p.character->CloneSource); !body.ok()) {
      messages.Show(BodyNotClonedMessage(*p.character, body));
      p.character->CloneSource.clear();
      p.character->ClonePending = false;
    }
  }
  const std::size_t total = planned.size() * 2;
  std::size_t done = 0;
  auto step = [&] {
    ++done;
    if (options.progress) options.progress(done, total);
  };

  // First every image is built in memory. A package that cannot be read or rebuilt stops the save
  // before anything is written.
  std::vector<Bytes> images;
  std::vector<Fingerprint> oldPrints;
  Status failure;
  std::size_t failedAt = 0;
  for (std::size_t i = 0; i < planned.size() && failure.ok(); ++i) {
    auto file = ReadWholeFile(planned[i].path);
    if (file) oldPrints.push_back(FingerprintOf(*file));
    Result<Bytes> rebuilt = !file                   ? Result<Bytes>(Status::Io("the file cannot be read"))
                            : planned[i].character ? RebuildCharacterPackage(job, *planned[i].character, *file, messages)
                                                   : RebuildNeighborhoodPackage(job, *file, messages);
    if (!rebuilt) {
      failure = rebuilt.status();
      failedAt = i;
      images.emplace_back();
    } else {
      images.push_back(std::move(rebuilt).value());
    }
    step();
  }

  // Then every file is written beside its original, and only when all are written are the
  // originals replaced, as one group that a journal carries through a kill.
  bool allAsBefore = true;
  std::vector<Fingerprint> newPrints;
  if (failure.ok()) {
    std::vector<PendingReplace> pending;
    SweptFolders swept;
    for (std::size_t i = 0; i < planned.size() && failure.ok(); ++i) {
      Result<PendingReplace> prepared = PrepareReplace(planned[i].path, images[i], &swept);
      if (!prepared) {
        failure = prepared.status();
        failedAt = i;
      } else {
        pending.push_back(std::move(*prepared));
      }
      step();
    }
#ifndef _WIN32
    // A deleted character's package must be able to go to the trash once the neighborhood package no
    // longer names it: a trash that cannot be made refuses the delete before any file changes.
    if (failure.ok() && !job.Removed.empty()) {
      std::error_code ec;
      fs::create_directories(HomeTrashFolder() / "files", ec);
      if (!ec) fs::create_directories(HomeTrashFolder() / "info", ec);
      if (ec) {
        failure = Status::Io(std::string(kDeleteFailedMessage) + " The trash cannot be used: " + ec.message());
        failedAt = 0;
      }
    }
#endif
    if (failure.ok()) {
      std::vector<GroupFile> group;
      for (std::size_t i = 0; i < pending.size(); ++i) {
        newPrints.push_back(FingerprintOf(images[i]));
        group.push_back({&pending[i], oldPrints[i], newPrints[i]});
      }
      GroupCommit committed = CommitGroup(group, SaveJournalPath(neighborhoodFolder));
      if (!committed.status.ok()) {
        failure = committed.status;
        failedAt = committed.failedAt;
        allAsBefore = committed.allAsBefore;
      }
    }
    // A replace not committed is discarded with `pending`.
  }
  // A deleted character's package goes to the trash only once the neighborhood package no longer
  // names it. Should the trash still refuse, the save stands (the files are whole and name nobody
  // who is missing) and the package stays where it was, which the neighborhood check reports.
  if (failure.ok() && !job.Removed.empty()) {
    if (Status trashed = MoveToTrash(job.Removed.front().File); !trashed.ok())
      messages.Show(std::string(kDeleteFailedMessage) + " " + job.Removed.front().File.string() +
                    " could not be moved to the trash (" + Describe(trashed) +
                    "); the neighborhood no longer names it, and the file is still in its folder.");
  }

  for (std::size_t i = 0; i < planned.size(); ++i) {
    PackageSave result{planned[i].path, Status::Ok()};
    if (!failure.ok()) {
      result.status = i == failedAt ? failure
                                    : Status::Cancelled("not written, because " + planned[failedAt].path.string() +
                                                        " could not be saved");
    }
    outcome.packages.push_back(std::move(result));
  }
  if (!failure.ok()) {
    if (allAsBefore)
      messages.Show(SaveFailedMessage(planned[failedAt].path, Describe(failure)));
    else
      messages.Show("Unable to save " + planned[failedAt].path.string() + ": " + Describe(failure) +
                    ". Some files were already replaced and could not be given their old contents back; that "
                    "is done the next time " + neighborhoodFolder.filename().string() + " is opened or saved.");
    return outcome;
  }

  for (std::size_t i = 0; i < planned.size(); ++i) {
    FileState written = SizeAndTimeOf(planned[i].path);
    written.Size = newPrints[i].Size;
    written.Digest = newPrints[i].Digest;
    outcome.WrittenFiles.emplace_back(planned[i].path, written);
  }
  for (const Planned& p : planned) {
    if (!p.character) continue;
    Character saved = *p.character;
    if (!saved.CloneSource.empty() || saved.ThumbnailStale) {
      if (auto placeholder = LoadPlaceholderPicture(options.images, messages)) saved.Picture = std::move(placeholder);
    }
    outcome.savedCharacters.push_back(std::move(saved));
  }
  return outcome;
}

void ApplySave(Workspace& workspace, const SaveOutcome& outcome) {
  if (!outcome.ok()) return;
  if (Neighborhood* n = workspace.Current()) n->Modified = false;
  for (Household& h : workspace.Households) h.Modified = false;
  for (Relationship& r : workspace.Relations) r.Modified = false;
  for (DNA& d : workspace.Dna) d.Modified = false;
  workspace.TiesModified = false;
  for (const Character& saved : outcome.savedCharacters) {
    Character* character = workspace.CharacterWithFile(saved.FileName);
    if (!character) continue;
    // The career rule may have cleared the lot job values while the description was written.
    character->Record.LotJobValue1 = saved.Record.LotJobValue1;
    character->Record.LotJobValue2 = saved.Record.LotJobValue2;
    character->Picture = saved.Picture;
    character->ThumbnailStale = false;
    character->ClonePending = false;
    character->CloneSource.clear();
    character->Modified = false;
  }
}

SaveOutcome SaveWorkspace(Workspace& workspace, const SaveOptions& options) {
  SaveJob job = PrepareSave(workspace);
  SaveOutcome outcome = RunSave(job, options);
  ApplySave(workspace, outcome);
  return outcome;
}

}  // namespace vandrel
