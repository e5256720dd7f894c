#include "package/Qfs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__GNUC__) || defined(__clang__)
#define VANDREL_LIKELY(x) __builtin_expect(!!(x), 1)
#define VANDREL_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define VANDREL_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define VANDREL_ALWAYS_INLINE inline
#define VANDREL_LIKELY(x) (x)
#define VANDREL_UNLIKELY(x) (x)
#endif

namespace vandrel {
namespace {

// Control code ranges.
constexpr std::uint8_t kShortCopyEnd = 0x80;   // 0x00-0x7F: 2-byte code
constexpr std::uint8_t kMediumCopyEnd = 0xC0;  // 0x80-0xBF: 3-byte code
constexpr std::uint8_t kLongCopyEnd = 0xE0;    // 0xC0-0xDF: 4-byte code
constexpr std::uint8_t kLiteralRunEnd = 0xFC;  // 0xE0-0xFB: literal run
constexpr std::uint8_t kNoOp = 0xFC;           // 0xFC: nothing; 0xFD-0xFF: stop

constexpr std::size_t kMaxLiteralRun = 112;
constexpr std::size_t kMaxCopyLength = 1028;
constexpr std::size_t kShortMaxLength = 10, kShortMaxDistance = 1024;
constexpr std::size_t kMediumMinLength = 4, kMediumMaxLength = 67, kMediumMaxDistance = 16384;
constexpr std::size_t kLongMinLength = 5, kLongMaxDistance = 131072;

// Room given to output buffers beyond their capacity, so that the fast path, which writes whole
// 16-byte chunks (up to 32 bytes past a code's end), can run to the end of the output.
constexpr std::size_t kWildSlack = 64;
constexpr std::size_t kChunk = 16;
// Input the fast path may load past the end of a code: a literal run is read two chunks at a time.
constexpr std::size_t kFastInSlack = 2 * kChunk;

enum class Step { Finished, OutputFull, DataError };

// For each period below 16: index[p + i] = (p + i) % period, for a starting phase p and the 16
// bytes of a chunk, and next[p] = the phase of the following chunk.
// For periods below 8, a word of the pattern gives the next one as
// (word >> wordShift) | (word << wordBack): the pattern moved on by 8 % period bytes.
struct PeriodTable {
  std::uint8_t index[2 * kChunk] = {};
  std::uint8_t next[kChunk] = {};
  std::uint8_t wordShift = 0;
  std::uint8_t wordBack = 0;
};
struct PeriodTables {
  PeriodTable table[kChunk];
  constexpr PeriodTables() : table() {
    for (unsigned d = 1; d < kChunk; ++d) {
      for (unsigned i = 0; i < 2 * kChunk; ++i) table[d].index[i] = static_cast<std::uint8_t>(i % d);
      for (unsigned p = 0; p < kChunk; ++p) table[d].next[p] = static_cast<std::uint8_t>((p + kChunk) % d);
      if (d < 8) {
        table[d].wordShift = static_cast<std::uint8_t>(8 * (8 % d));
        table[d].wordBack = static_cast<std::uint8_t>(8 * d - 8 * (8 % d));
      }
    }
  }
};
constexpr PeriodTables kPeriodTables;

// A copy code's parameters, read from the code at ip[0] and the bytes after it; one reader for
// each of the three copy codes, used by every path that decodes them.
struct CopyParams {
  std::size_t head;  // bytes of the code itself
  std::size_t literals;
  std::size_t length;
  std::size_t distance;
};
VANDREL_ALWAYS_INLINE CopyParams ReadTwoByteCode(const std::uint8_t* ip) {  // 0x00-0x7F
  const unsigned c = ip[0];
  return {2, c & 3u, ((c >> 2) & 7u) + 3, ((c & 0x60u) << 3) + ip[1] + 1u};
}
VANDREL_ALWAYS_INLINE CopyParams ReadThreeByteCode(const std::uint8_t* ip) {  // 0x80-0xBF
  const unsigned c = ip[0], b1 = ip[1], b2 = ip[2];
  return {3, b1 >> 6, (c & 0x3Fu) + 4, ((b1 & 0x3Fu) << 8) + b2 + 1};
}
VANDREL_ALWAYS_INLINE CopyParams ReadFourByteCode(const std::uint8_t* ip) {  // 0xC0-0xDF
  const unsigned c = ip[0], b1 = ip[1], b2 = ip[2], b3 = ip[3];
  return {4, c & 3u, ((c & 0x0Cu) << 6) + b3 + 5, ((c & 0x10u) << 12) + (b1 << 8) + b2 + 1};
}

#if defined(__GNUC__) || defined(__clang__)
// Whole chunks held in vector registers (a byte array would be kept on the stack).
typedef std::uint8_t Chunk16 __attribute__((vector_size(16)));
VANDREL_ALWAYS_INLINE Chunk16 Splat16(std::uint8_t value) { return Chunk16{} + value; }
#else
struct Chunk16 {
  std::uint8_t b[16];
};
VANDREL_ALWAYS_INLINE Chunk16 Splat16(std::uint8_t value) {
  Chunk16 chunk;
  std::memset(chunk.b, value, sizeof chunk.b);
  return chunk;
}
#endif

VANDREL_ALWAYS_INLINE Chunk16 Load16(const std::uint8_t* from) {
  Chunk16 chunk;
  std::memcpy(&chunk, from, sizeof chunk);
  return chunk;
}
VANDREL_ALWAYS_INLINE void Store16(std::uint8_t* to, Chunk16 chunk) { std::memcpy(to, &chunk, sizeof chunk); }

VANDREL_ALWAYS_INLINE void Copy16(std::uint8_t* to, const std::uint8_t* from) { Store16(to, Load16(from)); }

VANDREL_ALWAYS_INLINE void Copy32(std::uint8_t* to, const std::uint8_t* from) {
  const Chunk16 low = Load16(from), high = Load16(from + kChunk);
  Store16(to, low);
  Store16(to + kChunk, high);
}

// Back-references are written in whole chunks or words: up to 15 bytes past the end may receive
// junk (later output overwrites it).
//
// Output just written is never read back through a wide load that spans it: such a load waits
// for the earlier stores to reach the cache, which costs more than the copy. A distance of 16 or
// more reads whole chunks (the first from before `op`), shorter periods are read byte by byte
// and repeated from registers.
//
// A back-reference whose period (its distance) is 2 to 15 bytes. Kept out of the decoding loop:
// inlined, its many registers would push the loop's own positions onto the stack.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
void CopyPeriodic(std::uint8_t* op, std::size_t distance, std::size_t length) {
  const std::uint8_t* from = op - distance;
  std::uint8_t* d = op;
  std::uint8_t* const end = op + length;
  const PeriodTable& table = kPeriodTables.table[distance];
  if (distance < 8) {
    // The period laid out over one word; each next word is the same pattern moved on by
    // 8 % distance bytes, which the two shifts give (where both give a byte, it is the same).
    if (length <= 4) {
      // A short copy: one period's first four bytes (junk past the copy's end is allowed).
      const std::uint32_t head = static_cast<std::uint32_t>(from[table.index[0]]) |
                                 (static_cast<std::uint32_t>(from[table.index[1]]) << 8) |
                                 (static_cast<std::uint32_t>(from[table.index[2]]) << 16) |
                                 (static_cast<std::uint32_t>(from[table.index[3]]) << 24);
      std::memcpy(d, &head, 4);
      return;
    }
    std::uint64_t word = 0;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 8
#endif
    for (std::size_t i = 0; i < 8; ++i) word |= static_cast<std::uint64_t>(from[table.index[i]]) << (8 * i);
    const unsigned shift = table.wordShift, back = table.wordBack;
    if (shift == 0) {
      // Periods dividing 8: the same word throughout, two at a time.
      do {
        std::memcpy(d, &word, 8);
        std::memcpy(d + 8, &word, 8);
        d += kChunk;
      } while (d < end);
      return;
    }
    do {
      std::memcpy(d, &word, 8);
      word = (word >> shift) | (word << back);
      d += 8;
    } while (d < end);
    return;
  }
  // Periods of 8 to 15: a copy of up to 8 bytes reads only bytes before `op`, in one move.
  if (length <= 8) {
    std::uint64_t word;
    std::memcpy(&word, from, 8);
    std::memcpy(d, &word, 8);
    return;
  }
  const std::uint8_t* const period = from;  // the table's indices stay below the distance
  std::size_t phase = 0;
  do {
    std::uint64_t lo = 0, hi = 0;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 8
#endif
    for (std::size_t i = 0; i < 8; ++i) {
      lo |= static_cast<std::uint64_t>(period[table.index[phase + i]]) << (8 * i);
      hi |= static_cast<std::uint64_t>(period[table.index[phase + 8 + i]]) << (8 * i);
    }
    std::memcpy(d, &lo, 8);
    std::memcpy(d + 8, &hi, 8);
    phase = table.next[phase];
    d += kChunk;
  } while (d < end);
}

// A back-reference of `length` bytes from `distance` back. Inlined into the decoding loop (a call
// per code costs as much as a short copy) except for the periods CopyPeriodic writes.
VANDREL_ALWAYS_INLINE void WildCopyMatch(std::uint8_t* op, std::size_t distance, std::size_t length) {
  const std::uint8_t* from = op - distance;
  if (VANDREL_LIKELY(distance >= kChunk)) {
    Copy16(op, from);
    if (VANDREL_UNLIKELY(length > kChunk)) {
      std::uint8_t* d = op + kChunk;
      std::uint8_t* const end = op + length;
      from += kChunk;
      do {
        Copy16(d, from);
        d += kChunk;
        from += kChunk;
      } while (d < end);
    }
    return;
  }
  if (distance == 1) {
    // A run of one byte. Where chunks overlap they hold the same bytes, so a run of up to six
    // chunks is written in a fixed number of stores whatever its length (no loop to mispredict).
    const Chunk16 run = Splat16(*from);
    if (length <= 2 * kChunk) {
      Store16(op, run);
      Store16(op + kChunk, run);
      return;
    }
    if (length <= 6 * kChunk) {
      Store16(op, run);
      Store16(op + kChunk, run);
      Store16(op + 2 * kChunk, run);
      Store16(op + 3 * kChunk, run);
      Store16(op + length - 2 * kChunk, run);
      Store16(op + length - kChunk, run);
      return;
    }
    std::uint8_t* d = op;
    do {
      Store16(d, run);
      d += kChunk;
    } while (d < op + length);
    return;
  }
  CopyPeriodic(op, distance, length);
}

// For periods of 2 to 7 bytes: the multiplier that lays a period's bytes over a word (its copies
// do not overlap, so nothing carries).
struct PeriodRepeats {
  std::uint64_t repeat[8] = {};
  constexpr PeriodRepeats() {
    for (unsigned d = 1; d < 8; ++d)
      for (unsigned k = 0; 8 * d * k < 64; ++k) repeat[d] |= std::uint64_t{1} << (8 * d * k);
  }
};
constexpr PeriodRepeats kPeriodRepeats;

// The low `count` bytes of a word (count below 8).
constexpr std::uint64_t LowBytes(std::size_t count) { return (std::uint64_t{1} << (8 * count)) - 1; }

struct RunEnd {
  const std::uint8_t* ip;
  std::uint8_t* op;
};

// A two-byte code whose copy repeats a period of 2 to 7 bytes that ends with its literals and
// starts in the output before them, and the codes after it with the same two bytes (text sets
// hold long runs of them). Each next code's period is the last bytes of this one's copy followed
// by its own literals: it follows from this one's period by a rotation, in a register, instead of
// from the output just written (a read that waits for the stores before it).
//
// The first code has been checked by the caller; each further one is checked here, and the run
// ends at the first code that differs or does not fit the fast limits.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
RunEnd CopyShortOverlap(const std::uint8_t* ip, std::uint8_t* op, const std::uint8_t* fastInEnd,
                        std::uint8_t* fastOutEnd) {
  const std::uint16_t code = static_cast<std::uint16_t>(ip[0] | (ip[1] << 8));
  const auto [head, literals, length, distance] = ReadTwoByteCode(ip);
  if (distance > 7 || literals >= distance || length + literals < distance) {
    // Not such a period (or one the literals fill): the one code, as any copy.
    Copy16(op, ip + head);
    WildCopyMatch(op + literals, distance, length);
    return {ip + head + literals, op + literals + length};
  }
  const std::size_t kept = distance - literals;  // bytes of each period from the copy before it
  const std::size_t shift = (length + literals) % distance;  // where the kept bytes start in a period
  const std::uint64_t repeat = kPeriodRepeats.repeat[distance];
  const unsigned nextWordShift = static_cast<unsigned>(8 * (8 % distance));
  const unsigned nextWordBack = static_cast<unsigned>(8 * distance) - nextWordShift;
  const std::size_t inStep = head + literals, outStep = literals + length;

  // The first period, read byte by byte from the output once the literals are in place.
  Copy16(op, ip + head);
  const std::uint8_t* const from = op + literals - distance;
  std::uint64_t period = 0;
  for (std::size_t i = 0; i < distance; ++i) period |= static_cast<std::uint64_t>(from[i]) << (8 * i);
  for (;;) {
    std::uint64_t word = period * repeat;
    std::memcpy(op + literals, &word, 8);
    if (length > 8) {
      word = (word >> nextWordShift) | (word << nextWordBack);
      std::memcpy(op + literals + 8, &word, 8);
    }
    ip += inStep;
    op += outStep;
    if (ip + inStep > fastInEnd || op + outStep > fastOutEnd) break;
    if (static_cast<std::uint16_t>(ip[0] | (ip[1] << 8)) != code) break;
    Copy16(op, ip + head);
    const std::uint64_t newLiterals = LoadLE32(ip + head) & LowBytes(literals);
    const std::uint64_t rotated = (period >> (8 * shift)) | (period << (8 * (distance - shift)));
    period = (rotated & LowBytes(kept)) | (newLiterals << (8 * kept));
  }
  return {ip, op};
}

struct Cursor {
  const std::uint8_t* ip;
  const std::uint8_t* iend;
  std::uint8_t* out;
  std::uint8_t* op;
  std::uint8_t* oend;
};

enum class CodeStep { Next, Stop, OutputFull, DataError };

// One code decoded exactly, byte for byte within the input and the output: used near their ends
// and for the codes 0xFC-0xFF. Nothing is consumed or written unless the whole code fits.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
CodeStep DecodeOneExactly(Cursor& k) {
  const std::uint8_t* ip = k.ip;
  const std::uint8_t c = ip[0];
  const std::size_t inLeft = static_cast<std::size_t>(k.iend - ip);
  CopyParams code;
  if (c < kShortCopyEnd) {
    if (inLeft < 2) return CodeStep::DataError;
    code = ReadTwoByteCode(ip);
  } else if (c < kMediumCopyEnd) {
    if (inLeft < 3) return CodeStep::DataError;
    code = ReadThreeByteCode(ip);
  } else if (c < kLongCopyEnd) {
    if (inLeft < 4) return CodeStep::DataError;
    code = ReadFourByteCode(ip);
  } else if (c < kLiteralRunEnd) {
    code = {1, ((c & 0x1Fu) << 2) + 4, 0, 0};  // a literal run copies nothing
  } else if (c == kNoOp) {
    k.ip = ip + 1;
    return CodeStep::Next;
  } else {
    // Stop code: its literals are copied only while input remains.
    if (inLeft > 1) {
      const std::size_t literals = c & 3u;
      if (inLeft - 1 < literals) return CodeStep::DataError;
      if (static_cast<std::size_t>(k.oend - k.op) < literals) return CodeStep::OutputFull;
      std::memcpy(k.op, ip + 1, literals);
      k.op += literals;
      k.ip = ip + 1 + literals;
    } else {
      k.ip = ip + 1;
    }
    return CodeStep::Stop;
  }

  const auto [head, literals, length, distance] = code;
  if (inLeft - head < literals) return CodeStep::DataError;
  if (distance > static_cast<std::size_t>(k.op - k.out) + literals) return CodeStep::DataError;
  if (static_cast<std::size_t>(k.oend - k.op) < literals + length) return CodeStep::OutputFull;
  std::uint8_t* op = k.op;
  std::memcpy(op, ip + head, literals);
  op += literals;
  const std::uint8_t* from = op - distance;
  if (distance >= length) {
    std::memcpy(op, from, length);
  } else {
    for (std::size_t i = 0; i < length; ++i) op[i] = from[i];
  }
  k.op = op + length;
  k.ip = ip + head + literals;
  return CodeStep::Next;
}

// Decodes control codes from `in[inPos..inSize)` into `out[outPos..capacity)`. The fast path may
// load up to `readable` (>= inSize) and write junk up to `writable` (>= capacity); what it loads
// past inSize never reaches the output proper, which never goes past `capacity`. Each code is
// checked whole before anything of it is written, so on OutputFull the positions stand at the
// start of the code that did not fit and decoding can resume there with a larger buffer.
//
// Inlined into the two entry points below: a resource of a few dozen bytes costs little more than
// the call itself.
VANDREL_ALWAYS_INLINE Step DecodeCodes(const std::uint8_t* in, std::size_t inSize, std::size_t readable,
                                       std::size_t& inPos, std::uint8_t* out, std::size_t capacity,
                                       std::size_t writable, std::size_t& outPos) {
  Cursor k{in + inPos, in + inSize, out, out + outPos, out + capacity};
  // Limits of the fast path: a code is taken there when it ends inside the input with two chunks
  // of readable bytes to spare, and its output ends inside the capacity with two chunks of writable
  // bytes to spare. Usually both buffers have that room past their ends, and the limits are the ends.
  std::size_t inLimit = inSize, outLimit = capacity;
  if (VANDREL_UNLIKELY(readable - inSize < kFastInSlack))
    inLimit = readable >= kFastInSlack ? readable - kFastInSlack : 0;
  if (VANDREL_UNLIKELY(writable - capacity < 2 * kChunk))
    outLimit = writable >= 2 * kChunk ? writable - 2 * kChunk : 0;
  const std::uint8_t* const fastInEnd = in + inLimit;
  std::uint8_t* const fastOutEnd = out + outLimit;
  Step result = Step::Finished;
  bool stopped = false;

  for (;;) {
    const std::uint8_t* ip = k.ip;
    std::uint8_t* op = k.op;
    // Fast path for every code but 0xFC-0xFF: whole-chunk copies, and checks that keep each code
    // inside the fast limits before anything of it is written.
    while (ip < fastInEnd) {
      const std::uint8_t c = ip[0];
      if (c >= kLongCopyEnd) {
        if (VANDREL_UNLIKELY(c >= kLiteralRunEnd)) {
          if (c == kNoOp) {
            ++ip;
            continue;
          }
          // A stop code: its 0-3 literals are copied when it is not the input's last byte.
          const std::size_t inLeft = static_cast<std::size_t>(k.iend - ip);
          const std::size_t literals = inLeft > 1 ? (c & 3u) : 0;
          if (VANDREL_UNLIKELY((literals > inLeft - 1) | (op + literals > fastOutEnd))) break;
          Copy16(op, ip + 1);
          k.ip = ip + 1 + literals;
          k.op = op + literals;
          stopped = true;
          break;
        }
        // A literal run, copied two chunks at a time.
        const std::size_t literals = ((c & 0x1Fu) << 2) + 4;
        const std::uint8_t* const lit = ip + 1;
        if (VANDREL_UNLIKELY((lit + literals > fastInEnd) | (op + literals > fastOutEnd))) break;
        std::size_t done = 0;
        do {
          Copy32(op + done, lit + done);
          done += 2 * kChunk;
        } while (done < literals);
        ip = lit + literals;
        op += literals;
        continue;
      }
      if (c < kShortCopyEnd) {
        // The commonest code, on a path of its own: its parameters straight from its two bytes.
        const auto [head, literals, length, distance] = ReadTwoByteCode(ip);
        const std::uint8_t* const lit = ip + head;
        const std::uint8_t* const nextIp = lit + literals;
        std::uint8_t* const matchAt = op + literals;
        if (VANDREL_UNLIKELY(nextIp > fastInEnd)) break;
        if (VANDREL_UNLIKELY(matchAt + length > fastOutEnd)) break;
        const std::uintptr_t fromAt = reinterpret_cast<std::uintptr_t>(matchAt) - distance;
        if (VANDREL_UNLIKELY(fromAt < reinterpret_cast<std::uintptr_t>(out))) break;
        const std::uint8_t* const from = reinterpret_cast<const std::uint8_t*>(fromAt);
        if (literals + length <= distance) {
          // The copy's source lies wholly before the literals: it is read before they are written,
          // so the read does not wait for their store (small records chain many such codes).
          if (length <= 8) {
            std::uint64_t source;
            std::memcpy(&source, from, 8);
            Copy16(op, lit);
            std::memcpy(matchAt, &source, 8);
          } else {
            const Chunk16 source = Load16(from);
            Copy16(op, lit);
            Store16(matchAt, source);
          }
        } else if (distance == 1) {
          Copy16(op, lit);
          WildCopyMatch(matchAt, distance, length);  // a run of one byte
        } else {
          const RunEnd end = CopyShortOverlap(ip, op, fastInEnd, fastOutEnd);
          ip = end.ip;
          op = end.op;
          continue;
        }
        ip = nextIp;
        op = matchAt + length;
        continue;
      }
      // The three- and four-byte codes (ip + 4 <= fastInEnd + kFastInSlack <= readable end).
      const auto [head, literals, length, distance] =
          c < kMediumCopyEnd ? ReadThreeByteCode(ip) : ReadFourByteCode(ip);
      const std::uint8_t* const lit = ip + head;
      const std::uint8_t* const nextIp = lit + literals;
      std::uint8_t* const matchAt = op + literals;
      if (VANDREL_UNLIKELY(nextIp > fastInEnd)) break;
      if (VANDREL_UNLIKELY(matchAt + length > fastOutEnd)) break;
      if (VANDREL_UNLIKELY(distance > static_cast<std::size_t>(matchAt - out))) break;
      Copy16(op, lit);  // the 0-3 literals
      WildCopyMatch(matchAt, distance, length);
      ip = nextIp;
      op = matchAt + length;
    }
    if (stopped) break;
    k.ip = ip;
    k.op = op;
    if (k.ip >= k.iend) break;

    const CodeStep step = DecodeOneExactly(k);
    if (VANDREL_LIKELY(step == CodeStep::Next)) continue;
    if (step == CodeStep::OutputFull) result = Step::OutputFull;
    if (step == CodeStep::DataError) result = Step::DataError;
    break;
  }

  inPos = static_cast<std::size_t>(k.ip - in);
  outPos = static_cast<std::size_t>(k.op - out);
  return result;
}

// The first output buffer: the stated size, but no more than this input plausibly gives, so that
// a forged header cannot make every decode allocate megabytes. Output beyond it grows the buffer.
std::size_t InitialCapacity(std::size_t inSize, std::size_t expectedSize) {
  return std::min(expectedSize, inSize * 16 + 4096);
}

}  // namespace

// Where the processor has 32-byte vector moves, a copy of each entry point (with the decoder inlined)
// that uses them is chosen when the program loads.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define VANDREL_DECODER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VANDREL_DECODER_CLONES
#endif

VANDREL_DECODER_CLONES
QfsResult QfsDecodeInto(ByteSpan codes, std::uint8_t* out, std::size_t capacity, std::size_t& produced,
                        std::size_t writable, std::size_t readablePast) {
  std::size_t inPos = 0;
  produced = 0;
  Step step = DecodeCodes(codes.data(), codes.size(), codes.size() + readablePast, inPos, out, capacity,
                          std::max(capacity, writable), produced);
  if (step != Step::Finished) return QfsResult::DataError;
  return produced == capacity ? QfsResult::Ok : QfsResult::SizeMismatch;
}

VANDREL_DECODER_CLONES
QfsResult QfsDecode(ByteSpan codes, std::uint32_t expectedSize, Bytes& out, std::size_t readablePast) {
  const std::size_t base = out.size();
  std::size_t capacity = InitialCapacity(codes.size(), expectedSize);
  out.resize(base + capacity + kWildSlack);
  std::size_t inPos = 0;
  std::size_t outPos = 0;
  for (;;) {
    Step step = DecodeCodes(codes.data(), codes.size(), codes.size() + readablePast, inPos, out.data() + base,
                            capacity, capacity + kWildSlack, outPos);
    if (step == Step::OutputFull) {
      // More output than the buffer holds: grow it up to the stated size, and past it (the size
      // check then fails below) when the data goes on.
      const std::size_t grown = capacity * 2 + 4096;
      capacity = capacity < expectedSize ? std::min<std::size_t>(grown, expectedSize) : grown;
      out.resize(base + capacity + kWildSlack);
      continue;
    }
    out.resize(base + outPos);
    if (step == Step::DataError) return QfsResult::DataError;
    return outPos == expectedSize ? QfsResult::Ok : QfsResult::SizeMismatch;
  }
}

// ---------------------------------------------------------------------------------------------
// Compressor: greedy LZ77 over hash chains, with one step of lazy matching.

namespace {

constexpr std::size_t kWindow = kLongMaxDistance;  // 131072, a power of two
constexpr int kMaxHashBits = 16;
constexpr int kMaxChain = 48;
constexpr std::size_t kMinMatch = 3;

std::uint32_t Hash3(const std::uint8_t* p, int bits) {
  std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                    (static_cast<std::uint32_t>(p[2]) << 16);
  return (v * 2654435761u) >> (32 - bits);
}

// Tables sized to the input: small inputs get small tables.
int HashBitsFor(std::size_t size) {
  int bits = 8;
  while (bits < kMaxHashBits && (std::size_t{1} << bits) < size) ++bits;
  return bits;
}
std::size_t ChainSizeFor(std::size_t size) {
  std::size_t n = 256;
  while (n < kWindow && n < size) n <<= 1;
  return n;
}

// The longest copy a single code can express at `distance`, and the shortest.
std::size_t MinLengthAt(std::size_t distance) {
  if (distance <= kShortMaxDistance) return kMinMatch;
  if (distance <= kMediumMaxDistance) return kMediumMinLength;
  return kLongMinLength;
}

class Encoder {
 public:
  explicit Encoder(ByteSpan data)
      : data_(data),
        hashBits_(HashBitsFor(data.size())),
        chainMask_(ChainSizeFor(data.size()) - 1),
        head_(std::size_t{1} << hashBits_, -1),
        prev_(chainMask_ + 1, -1) {}

  Bytes Run() {
    out_.resize(kQfsHeaderSize);
    const std::size_t n = data_.size();
    std::size_t pos = 0;
    std::size_t literalStart = 0;
    while (pos < n) {
      std::size_t length = 0, distance = 0;
      FindMatch(pos, length, distance);
      if (length >= kMinMatch && pos + 1 < n) {
        // Lazy step: prefer a clearly longer match starting one byte later.
        Insert(pos);
        std::size_t nextLength = 0, nextDistance = 0;
        FindMatch(pos + 1, nextLength, nextDistance);
        if (nextLength > length + 1) {
          ++pos;
          length = nextLength;
          distance = nextDistance;
        } else {
          // pos already inserted
          EmitMatch(literalStart, pos, length, distance);
          for (std::size_t i = pos + 1; i < pos + length; ++i) Insert(i);
          pos += length;
          literalStart = pos;
          continue;
        }
      }
      if (length >= kMinMatch) {
        EmitMatch(literalStart, pos, length, distance);
        for (std::size_t i = pos; i < pos + length; ++i) Insert(i);
        pos += length;
        literalStart = pos;
      } else {
        Insert(pos);
        ++pos;
      }
    }
    // Remaining literals: runs of four, then the stop code carrying the last 0-3.
    std::size_t pending = FlushLiteralRuns(literalStart, n);
    if (pending == 0) {
      out_.push_back(kNoOp);
    } else {
      out_.push_back(static_cast<std::uint8_t>(kNoOp | pending));
      out_.insert(out_.end(), data_.begin() + static_cast<std::ptrdiff_t>(n - pending), data_.end());
    }
    StoreLE32(out_.data(), static_cast<std::uint32_t>(out_.size()));
    out_[kQfsSignatureOffset] = kQfsSignature0;
    out_[kQfsSignatureOffset + 1] = kQfsSignature1;
    StoreBE24(out_.data() + kQfsSizeOffset, static_cast<std::uint32_t>(n));
    return std::move(out_);
  }

 private:
  void Insert(std::size_t pos) {
    if (pos + kMinMatch > data_.size() || static_cast<std::int64_t>(pos) <= lastInserted_) return;
    lastInserted_ = static_cast<std::int64_t>(pos);
    std::uint32_t h = Hash3(data_.data() + pos, hashBits_);
    prev_[pos & chainMask_] = head_[h];
    head_[h] = static_cast<std::int32_t>(pos);
  }

  void FindMatch(std::size_t pos, std::size_t& bestLength, std::size_t& bestDistance) const {
    bestLength = 0;
    bestDistance = 0;
    const std::size_t n = data_.size();
    if (pos + kMinMatch > n) return;
    const std::size_t maxLength = std::min(kMaxCopyLength, n - pos);
    const std::uint8_t* p = data_.data() + pos;
    std::int64_t candidate = head_[Hash3(p, hashBits_)];
    // The candidate at `pos` itself may already be inserted (lazy step): skip it.
    if (candidate == static_cast<std::int64_t>(pos)) candidate = prev_[pos & chainMask_];
    for (int chain = 0; chain < kMaxChain && candidate >= 0; ++chain) {
      const std::size_t c = static_cast<std::size_t>(candidate);
      if (c >= pos) break;
      const std::size_t distance = pos - c;
      if (distance > kWindow) break;
      const std::uint8_t* q = data_.data() + c;
      if (q[bestLength < maxLength ? bestLength : 0] == p[bestLength < maxLength ? bestLength : 0]) {
        std::size_t length = 0;
        while (length < maxLength && q[length] == p[length]) ++length;
        if (length >= MinLengthAt(distance) && length > bestLength) {
          bestLength = length;
          bestDistance = distance;
          if (length == maxLength) break;
        }
      }
      std::int64_t next = prev_[c & chainMask_];
      if (next >= candidate) break;  // the slot was reused by a newer position
      candidate = next;
    }
  }

  // Writes literal runs of multiples of four for data_[from..to); returns the 0-3 left over.
  std::size_t FlushLiteralRuns(std::size_t from, std::size_t to) {
    std::size_t pending = to - from;
    while (pending >= 4) {
      std::size_t run = std::min(kMaxLiteralRun, pending & ~std::size_t{3});
      out_.push_back(static_cast<std::uint8_t>(kLongCopyEnd | ((run - 4) >> 2)));
      out_.insert(out_.end(), data_.begin() + static_cast<std::ptrdiff_t>(from),
                  data_.begin() + static_cast<std::ptrdiff_t>(from + run));
      from += run;
      pending -= run;
    }
    return pending;
  }

  void EmitMatch(std::size_t literalStart, std::size_t pos, std::size_t length, std::size_t distance) {
    const std::size_t literals = FlushLiteralRuns(literalStart, pos);
    const std::size_t d = distance - 1;
    if (length <= kShortMaxLength && distance <= kShortMaxDistance) {
      out_.push_back(static_cast<std::uint8_t>(((d >> 3) & 0x60) | ((length - 3) << 2) | literals));
      out_.push_back(static_cast<std::uint8_t>(d));
    } else if (length <= kMediumMaxLength && distance <= kMediumMaxDistance) {
      out_.push_back(static_cast<std::uint8_t>(kShortCopyEnd | (length - 4)));
      out_.push_back(static_cast<std::uint8_t>((literals << 6) | (d >> 8)));
      out_.push_back(static_cast<std::uint8_t>(d));
    } else {
      const std::size_t l = length - 5;
      out_.push_back(static_cast<std::uint8_t>(kMediumCopyEnd | ((d >> 12) & 0x10) | ((l >> 6) & 0x0C) | literals));
      out_.push_back(static_cast<std::uint8_t>(d >> 8));
      out_.push_back(static_cast<std::uint8_t>(d));
      out_.push_back(static_cast<std::uint8_t>(l));
    }
    out_.insert(out_.end(), data_.begin() + static_cast<std::ptrdiff_t>(pos - literals),
                data_.begin() + static_cast<std::ptrdiff_t>(pos));
  }

  ByteSpan data_;
  Bytes out_;
  int hashBits_;
  std::size_t chainMask_;  // the chain table holds the last chainMask_ + 1 positions (at most the window)
  std::vector<std::int32_t> head_;
  std::vector<std::int32_t> prev_;
  std::int64_t lastInserted_ = -1;
};

}  // namespace

Bytes QfsEncode(ByteSpan data) { return Encoder(data).Run(); }

std::optional<Bytes> QfsCompress(ByteSpan data) {
  if (data.size() >= kQfsMaxUncompressedSize) return std::nullopt;
  Bytes encoded = QfsEncode(data);
  // A stated size equal to the stored size would read as an uncompressed resource.
  if (encoded.size() == data.size()) return std::nullopt;
  return encoded;
}

}  // namespace vandrel
