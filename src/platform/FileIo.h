// Whole-file reads and the one way this program replaces a user's file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "base/Bytes.h"
#include "base/Status.h"

namespace vandrel {

// Reads a whole file into memory; nullopt when it cannot be opened or read.
std::optional<Bytes> ReadWholeFile(const std::filesystem::path& path);

// Replaces `target` with `data` atomically: the bytes go to a temporary file beside the target,
// which is flushed to disk and then renamed over the target. On any failure the target is left
// exactly as it was and the temporary file is removed. A new file gets default permissions; an
// existing file keeps its own.
Status WriteFileAtomic(const std::filesystem::path& target, ByteSpan data);

// Test hook: the stages of WriteFileAtomic at which a fault can be injected. The hook is called
// at each stage; returning true makes that step fail as a refused write would.
enum class AtomicWriteStage { Create, HalfWritten, Flush, Rename };
using AtomicWriteFaultHook = std::function<bool(AtomicWriteStage)>;
void SetAtomicWriteFaultHookForTesting(AtomicWriteFaultHook hook);

}  // namespace vandrel
