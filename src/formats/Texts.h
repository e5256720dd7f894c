// Text resources: the text set (43545353: a character's first name, biography and last name, or a
// neighborhood's name and description) and the string table (53545223: a household's name and
// description). Both share one layout:
//   0   64 bytes name area (not read; written as zeros)
//   64  0xFD, 65 0xFF (without them the resource has no usable entries)
//   66  entry count, uint16
//   68  entries: language byte, value bytes ending in 0, note bytes ending in 0
//   then whatever follows the last entry, which this program does not read but keeps
// Stored values are the raw bytes the game wrote (UTF-8).
#pragma once

#include "formats/ResourceTypes.h"
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"

namespace vandrel {

inline constexpr std::size_t kTextNameAreaSize = 64;
inline constexpr std::uint8_t kTextMarker0 = 0xFD;
inline constexpr std::uint8_t kTextMarker1 = 0xFF;
inline constexpr std::uint8_t kUsEnglish = 1;
inline constexpr std::uint8_t kLastLanguage = 44;  // the character writer fills languages 1..44

struct TextEntry {
  std::uint8_t Language = 0;
  std::string Value;
  std::string Note;
};

// Every entry of a text resource, in stored order. An empty list when the marker is missing (or the
// resource is too short to hold it); nullopt when an entry runs to the end of the data without its
// terminating zero (a read error for the caller).
std::optional<std::vector<TextEntry>> ReadTextEntries(ByteSpan resource);
// The bytes after the last entry of a resource that reads whole (empty when nothing follows, when
// the marker is missing or when an entry has no terminator). A rewrite appends them unchanged.
ByteSpan TextTail(ByteSpan resource);
// Whether a stored text resource reads whole, so that it may be rebuilt from what was read.
inline bool TextsReadWhole(ByteSpan resource) { return ReadTextEntries(resource).has_value(); }

// Removes leading and trailing bytes with values up to 32.
std::string TrimBlanks(std::string_view text);

// Fills up to targets.size() fields (null targets are skipped): first from the US English entries in
// order (the k-th such entry, trimmed, into the k-th target), then the non-empty trimmed entries of
// `gameLanguage` override them. A resource without the marker changes nothing. Returns false, with
// no target changed, when the resource cannot be read (an entry without its terminator).
bool ReadTexts(ByteSpan resource, int gameLanguage, std::span<std::string* const> targets);

// Character text set: 132 entries, for each language 1..44 (first name, biography, last name); the
// values for language 1 and `gameLanguage`, empty for every other language. Each writer ends the
// resource with `tail` (the bytes that followed the entries of the resource it replaces).
Bytes WriteCharacterTexts(std::string_view firstName, std::string_view description, std::string_view lastName,
                          int gameLanguage, ByteSpan tail = {});
// Neighborhood text set: (1, name), (1, description) when `gameLanguage` is not 1, then
// (gameLanguage, name), (gameLanguage, description).
Bytes WriteNeighborhoodTexts(std::string_view name, std::string_view description, int gameLanguage,
                             ByteSpan tail = {});
// Household string table: the same layout as the neighborhood text set.
Bytes WriteHouseholdTexts(std::string_view name, std::string_view description, int gameLanguage,
                          ByteSpan tail = {});

// Decodes stored text bytes the game's way (1-, 2- and 3-byte sequences into 16-bit units; an
// incomplete sequence at the end is dropped) and returns the units as UTF-8 text for display. A unit
// that is a lone surrogate cannot be shown and becomes U+FFFD. Callers trim the result.
std::string Utf8ToText(std::string_view bytes);

}  // namespace vandrel
