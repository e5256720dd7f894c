// The Cloning Lab without its widgets: which groups of attributes can be cloned, what the page shows
// for the selected character, and the three ways of cloning — Direct Clone (from another character
// of the neighborhood), Get A Clone (from a clone file or a body-editor package) and Create A Clone
// (into a clone file). Every change goes through the Editor.
//
// Promises kept here:
//   - A body is never lost: a clone source (a clone file, a package, another character) must hold
//     all nine body types when it is chosen, and again at Save (CheckBodySource); otherwise the
//     character keeps its own body and the person is told.
//   - A clone file is read and checked whole before anything changes: a damaged or short file gives
//     a message and leaves the character as it was.
//   - Pending clones never chain: a character whose body is about to be replaced is not a source,
//     and a character that is the source of a pending clone does not get a new body before Save.
//   - Create A Clone builds the file from a flattened copy in memory; the character's own package is
//     never rewritten. The file is written through one atomic replace, and an existing file only
//     after the person agreed.
//
// Operations return a Status: a refusal's message is what the page shows; notes (a body taken from
// a package, genes that could not be taken) go to `messages`. Values are copied as the source
// stores them, also those beyond the ends of the pages' sliders, so a clone file written here always
// reads back whole.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "base/MessageSink.h"
#include "base/Prompts.h"
#include "base/Result.h"
#include "base/Status.h"
#include "environment/GameInstall.h"
#include "formats/CloneFile.h"
#include "formats/Packs.h"
#include "workspace/Edits.h"
#include "workspace/Workspace.h"

namespace vandrel {

class Editor;

// The attribute groups, one check box each.
struct CloneGroups {
  bool Character = false;    // sections 6, 7, 8, 9
  bool Personality = false;  // 1
  bool Aspiration = false;   // 2
  bool Skills = false;       // 3
  bool Interests = false;    // 4
  bool Career = false;       // 5
  bool Body = true;          // the body resources
  bool University = false;   // 0x100
  bool Genes = true;         // 0x104
  bool Attraction = false;   // 0x102
  bool Hobbies = false;      // 0x105
  bool Needs = false;        // 0x106
};

struct CloneGroupBox {
  const char* Control;  // "ckCharClone"
  const char* Caption;  // "Character (Name, Gender, etc.)"
  bool CloneGroups::*Group;
  bool CheckedOnOpen;   // Body and Genes are checked each time the page opens
};
const std::array<CloneGroupBox, 12>& CloneGroupBoxes();
// Whether a box is shown with these packs (Aspiration only without Free Time, University only with
// University, Attraction with any pack from Nightlife on, Hobbies and Need Decay only with Free Time).
bool CloneGroupShown(const CloneGroupBox& box, const Packs& packs);
// The groups a person can see: a hidden box counts as unchecked.
CloneGroups VisibleGroups(CloneGroups groups, const Packs& packs);

inline constexpr const char* kCloneInProgressMessage =
    "The Character you have selected is in the process of being Cloned already. Before you will be able to use a "
    "new Clone for their Body you will need to complete the previous Cloning operation by saving.";
inline constexpr const char* kPetCloningMessage = "Pet Cloning is currently not available.";
inline constexpr const char* kMemoriesOnlyMessage =
    "You will not be able to clone a new body onto this character since they only exist in the memories of others.";
inline constexpr const char* kNotABodyPackageMessage = "The file you have selected is Not a Bodyshop or Character Package";
inline constexpr const char* kBodyImportedMessage =
    "The skin and body information for this package has been imported. Other attributes are not avaiable in this "
    "file.";

// ---- The body -----------------------------------------------------------------------------------

// Whether the package at `path` can give a body: it reads, every resource decodes, and it holds all
// nine body types. Save calls it for each pending clone before it rebuilds the character's package.
Status CheckBodySource(const std::filesystem::path& path);

// ---- Direct Clone ---------------------------------------------------------------------------------

// Copies the checked groups (hidden boxes count as unchecked) from `source` onto `target`, and with
// Body schedules the source's body for the next Save.
Status DirectClone(Editor& editor, const CharacterKey& target, const CharacterKey& source, const CloneGroups& groups,
                   MessageSink& messages);

// ---- Get A Clone ------------------------------------------------------------------------------------

inline constexpr const char* kGetCloneFilter =
    "All (*.clone;*.package)|*.clone;*.package|Vandrel Clone File (*.clone)|*.clone|Bodyshop Package File "
    "(*.package)|*.package";
// The chooser shows the clone files first ("Vandrel Clone File").
inline constexpr std::size_t kGetCloneShownFilter = 1;

// Asks for a file (starting in the "ClonePath" setting), remembers its folder as "ClonePath", and
// imports it (ImportClone). Cancelled when the person cancels.
Status GetAClone(Editor& editor, const CharacterKey& target, const CloneGroups& groups, Prompts& prompts,
                 MessageSink& messages);

// A ".package" (any case) gives only its body: Body must be checked and the package must hold all
// nine body types. Any other file is read as a clone file: its checked sections are applied in file
// order, and with Body its body is scheduled for the next Save.
Status ImportClone(Editor& editor, const CharacterKey& target, const std::filesystem::path& file,
                   const CloneGroups& groups, MessageSink& messages);

// ---- Create A Clone ---------------------------------------------------------------------------------

inline constexpr const char* kCreateCloneFilter = "Vandrel Clone (*.clone)|*.CLONE";

// The clone file of a character, in memory: its sections (section 2 only without Free Time, the
// gene section only with a gene set) and the body resources of a flattened copy of its package.
Result<Bytes> BuildCloneImage(const Workspace& workspace, const Character& character, const Packs& packs);

// The file name proposed for a character's clone: first and last name (decoded, trimmed, nothing
// between them) with path separators, reserved and control characters removed, "Clone" when
// nothing is left, and ".clone" added.
std::string CloneFileName(std::string_view firstName, std::string_view lastName);
// The folder proposed when "ClonePath" is empty: the documents folder's "Orrindale/Clones".
std::filesystem::path DefaultCloneFolder(const GameEnvironment& environment);
// The question asked before an existing file is replaced.
std::string ReplaceCloneQuestion(const std::filesystem::path& target);

// Builds the image, asks for the target (ChooseSaveFile), remembers its folder as "ClonePath", asks
// before replacing an existing file (AskOkCancel) and writes the file atomically. Cancelled when the
// person cancels either question; nothing is written then.
Status CreateAClone(Editor& editor, const CharacterKey& key, Prompts& prompts);

}  // namespace vandrel
