// The neighborhood check: lists, without writing anything, what in a neighborhood can corrupt or
// confuse the game — records naming a character who does not exist, descriptions and character files
// without each other, duplicate character ids and records that cannot be read whole — and counts the
// character files. The window's Check Neighborhood action and `vandrel-cli check` both call it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "workspace/Workspace.h"

namespace vandrel {

enum class FindingKind {
  DanglingRelationship,    // a relationship record names a character who does not exist
  DanglingFamilyTie,       // a family tie names a character who does not exist
  DanglingMember,          // a household lists a character id no character file has
  DescriptionWithoutFile,  // a description whose id no character file has
  FileWithoutDescription,  // a character file whose description was not found
  DuplicateId,             // two character files, or two descriptions, share one character id
  UnreadableRecord,        // a record (or a character file) that cannot be read whole
};

// "dangling-relationship", "dangling-family-tie", ... (the --json form).
std::string_view FindingKindName(FindingKind kind);

struct Finding {
  FindingKind Kind;
  std::string Text;    // what is wrong, naming the characters by name where they exist
  std::string Remedy;  // what Vandrel can do about it; empty where it has no operation for it
};

struct CheckReport {
  std::size_t CharacterFiles = 0;  // package files in the Characters folder
  std::vector<Finding> Findings;
  bool Healthy() const { return Findings.empty(); }
};

// Checks the loaded neighborhood `data` against the bytes of its neighborhood package (`package`, as
// read from disk) and its Characters folder. Reads only.
CheckReport CheckNeighborhood(const NeighborhoodData& data, ByteSpan package);

// The report as text: the count of character files, each finding with its remedy under it, and a
// closing line ("No problems found." or "N problem(s) found.").
std::string CheckReportText(const CheckReport& report, std::string_view neighborhood);

}  // namespace vandrel
