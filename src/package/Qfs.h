// The game's LZ77-style compression of resources.
//
// A compressed resource: compressed size (LE32, not relied upon), the bytes 0x10 0xFB, the
// uncompressed size as 24-bit big-endian, then control codes, each followed by its parameter
// bytes and its literal bytes:
//
//   code        bytes after  literals                copy length                 copy distance
//   0x00-0x7F   b1           c & 3                   ((c & 0x1C) >> 2) + 3       ((c & 0x60) << 3) + b1 + 1
//   0x80-0xBF   b1 b2        (b1 >> 6) & 3           (c & 0x3F) + 4              ((b1 & 0x3F) << 8) + b2 + 1
//   0xC0-0xDF   b1 b2 b3     c & 3                   ((c & 0x0C) << 6) + b3 + 5  ((c & 0x10) << 12) + (b1 << 8) + b2 + 1
//   0xE0-0xFB   none         ((c & 0x1F) << 2) + 4   0
//   0xFC        none         0                       0
//   0xFD-0xFF   none         c & 3, copied only while input remains; then decoding stops
//
// Literals come first, then the back-reference, which may overlap the bytes it is writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/Bytes.h"

namespace vandrel {

inline constexpr std::size_t kQfsHeaderSize = 9;
inline constexpr std::size_t kQfsSignatureOffset = 4;
inline constexpr std::uint8_t kQfsSignature0 = 0x10;
inline constexpr std::uint8_t kQfsSignature1 = 0xFB;
inline constexpr std::size_t kQfsSizeOffset = 6;
// The stated size has 24 bits: data of this size or more is stored uncompressed.
inline constexpr std::size_t kQfsMaxUncompressedSize = std::size_t{1} << 24;

enum class QfsResult {
  Ok,            // decoded to exactly the expected size
  SizeMismatch,  // decoded cleanly, but to another size
  DataError,     // a control code ran past the input, or a back-reference reached before the output
};

// Decodes the control codes of `codes` (the resource's bytes after the 9-byte header), appending
// the output to `out`. `expectedSize` is the stated uncompressed size; it sizes the output buffer
// and is compared at the end. On SizeMismatch `out` holds everything decoded; on DataError it
// holds the bytes decoded before the fault.
//
// `readablePast` says how many bytes after `codes` lie in the same buffer (for a resource inside
// a package file: the rest of the file). The decoder's whole-chunk copies may load them, but
// nothing loaded past `codes` ever reaches the output; a code that needs input past `codes` is a
// data error whatever follows.
QfsResult QfsDecode(ByteSpan codes, std::uint32_t expectedSize, Bytes& out, std::size_t readablePast = 0);

// Lower-level form for callers with their own buffer: decodes into `out[0..capacity)`. Returns
// DataError also when the output would not fit in `capacity`; `produced` is the number of bytes
// decoded. Ok means produced == capacity (the expected size). When the buffer has room past
// `capacity`, passing its full size as `writable` lets the decoder run its fast path to the end:
// bytes in `out[capacity..writable)` may then be overwritten with junk.
QfsResult QfsDecodeInto(ByteSpan codes, std::uint8_t* out, std::size_t capacity, std::size_t& produced,
                        std::size_t writable = 0, std::size_t readablePast = 0);

// Encodes `data` (under 16 MiB) into a complete compressed resource, header included, whatever its
// size turns out to be. Writers use QfsCompress, which applies the storage rules below.
Bytes QfsEncode(ByteSpan data);

// Compresses `data` into a complete compressed resource (header included). Returns nullopt when
// the data must be stored uncompressed: 16 MiB or more, or when the encoding's stated size would
// equal its stored size (readers would take it for an uncompressed resource).
std::optional<Bytes> QfsCompress(ByteSpan data);

}  // namespace vandrel
