// Save: writes the edits of the workspace back into the game's files. The neighborhood package is
// rebuilt on every save; then the package of every character marked modified.
//
// Each package is read, flattened and rebuilt in memory, and the file is replaced once, by the
// complete image, through the atomic replace. A package that cannot be read, flattened or written
// is left exactly as it was (not even flattened); the failure is shown with the file's name and the
// save goes on with the next package. The flags of what could not be written stay set, so a later
// save writes it again.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/MessageSink.h"
#include "base/Status.h"
#include "platform/ImageLibrary.h"
#include "workspace/Workspace.h"

namespace vandrel {

struct SaveOptions {
  ImageLibrary& images;
  MessageSink& messages;
};

struct PackageSave {
  std::filesystem::path path;
  Status status;  // ok: the file was replaced by the rebuilt image
};

struct SaveOutcome {
  std::vector<PackageSave> packages;  // the neighborhood package first, then character packages
  bool ok() const;
};

SaveOutcome SaveWorkspace(Workspace& workspace, const SaveOptions& options);

// The rebuilt image of the neighborhood package `file` (any stored form; it is flattened first).
// Exposed for tests and tools that compare images without writing.
struct RebuildResult {
  Status status;
  Bytes image;
};
RebuildResult RebuildNeighborhoodPackage(Workspace& workspace, ByteSpan file, MessageSink& messages);
RebuildResult RebuildCharacterPackage(Workspace& workspace, const Character& character, ByteSpan file,
                                      MessageSink& messages);

// The message shown when a package could not be saved.
std::string SaveFailedMessage(const std::filesystem::path& path, const std::string& reason);

}  // namespace vandrel
