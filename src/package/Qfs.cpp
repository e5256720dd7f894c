#include "package/Qfs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__GNUC__) || defined(__clang__)
#define VANDREL_LIKELY(x) __builtin_expect(!!(x), 1)
#define VANDREL_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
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

// Slack that lets the decoder copy in whole 16-byte chunks: a code is handled on the fast path when
// at least this many bytes of input and output remain beyond what it needs.
constexpr std::size_t kWildSlack = 16;

enum class Step { Finished, OutputFull, DataError };

// Decodes control codes from `in[inPos..)` into `out[outPos..capacity)`. Each code is checked whole
// before anything of it is written, so on OutputFull the positions stand at the start of the code
// that did not fit and decoding can resume there with a larger buffer.
Step DecodeCodes(const std::uint8_t* in, std::size_t inSize, std::size_t& inPos, std::uint8_t* out,
                 std::size_t capacity, std::size_t& outPos) {
  const std::uint8_t* ip = in + inPos;
  const std::uint8_t* const iend = in + inSize;
  std::uint8_t* op = out + outPos;
  std::uint8_t* const oend = out + capacity;
  Step result = Step::Finished;

  while (ip < iend) {
    const std::uint8_t c = ip[0];
    std::size_t head, literals, length, distance;
    const std::size_t inLeft = static_cast<std::size_t>(iend - ip);
    if (c < kShortCopyEnd) {
      if (VANDREL_UNLIKELY(inLeft < 2)) { result = Step::DataError; break; }
      head = 2;
      literals = c & 3u;
      length = ((c & 0x1Cu) >> 2) + 3;
      distance = ((c & 0x60u) << 3) + ip[1] + 1;
    } else if (c < kMediumCopyEnd) {
      if (VANDREL_UNLIKELY(inLeft < 3)) { result = Step::DataError; break; }
      head = 3;
      literals = (ip[1] >> 6) & 3u;
      length = (c & 0x3Fu) + 4;
      distance = ((ip[1] & 0x3Fu) << 8) + ip[2] + 1;
    } else if (c < kLongCopyEnd) {
      if (VANDREL_UNLIKELY(inLeft < 4)) { result = Step::DataError; break; }
      head = 4;
      literals = c & 3u;
      length = ((c & 0x0Cu) << 6) + ip[3] + 5;
      distance = ((c & 0x10u) << 12) + (static_cast<std::size_t>(ip[1]) << 8) + ip[2] + 1;
    } else if (c < kLiteralRunEnd) {
      head = 1;
      literals = ((c & 0x1Fu) << 2) + 4;
      length = 0;
      distance = 0;
    } else if (c == kNoOp) {
      ++ip;
      continue;
    } else {
      // Stop code: its literals are copied only while input remains.
      ++ip;
      if (ip < iend) {
        literals = c & 3u;
        if (VANDREL_UNLIKELY(static_cast<std::size_t>(iend - ip) < literals)) { result = Step::DataError; break; }
        if (VANDREL_UNLIKELY(static_cast<std::size_t>(oend - op) < literals)) {
          --ip;
          result = Step::OutputFull;
          break;
        }
        std::memcpy(op, ip, literals);
        op += literals;
        ip += literals;
      }
      break;
    }

    const std::size_t outLeft = static_cast<std::size_t>(oend - op);
    if (VANDREL_UNLIKELY(inLeft - head < literals)) { result = Step::DataError; break; }
    if (VANDREL_UNLIKELY(distance > static_cast<std::size_t>(op - out) + literals)) { result = Step::DataError; break; }
    if (VANDREL_UNLIKELY(outLeft < literals + length)) { result = Step::OutputFull; break; }

    const std::uint8_t* lit = ip + head;
    ip = lit + literals;
    if (VANDREL_LIKELY(inLeft - head >= kWildSlack && outLeft - literals - length >= kWildSlack)) {
      // Fast path: whole-chunk copies may run up to 15 bytes past the exact end, inside the buffers.
      if (literals <= 4) {
        std::memcpy(op, lit, 4);
      } else {
        std::memcpy(op, lit, literals);
      }
      op += literals;
      if (length == 0) continue;
      const std::uint8_t* from = op - distance;
      if (distance >= kWildSlack) {
        std::uint8_t* d = op;
        std::uint8_t* const end = op + length;
        do {
          std::memcpy(d, from, 16);
          d += 16;
          from += 16;
        } while (d < end);
      } else if (distance == 1) {
        std::memset(op, *from, length);
      } else if (distance >= 8) {
        std::uint8_t* d = op;
        std::uint8_t* const end = op + length;
        do {
          std::memcpy(d, from, 8);
          d += 8;
          from += 8;
        } while (d < end);
      } else {
        // Short period: lay down one period, then double the copied block until it covers the run.
        std::uint8_t* d = op;
        for (std::size_t i = 0; i < distance; ++i) d[i] = from[i];
        std::size_t done = distance;
        while (done < length) {
          std::size_t chunk = std::min(done, length - done);
          std::memcpy(d + done, d, chunk);
          done += chunk;
        }
      }
      op += length;
    } else {
      // Near either end: exact copies only.
      std::memcpy(op, lit, literals);
      op += literals;
      if (length == 0) continue;
      const std::uint8_t* from = op - distance;
      if (distance >= length) {
        std::memcpy(op, from, length);
      } else {
        for (std::size_t i = 0; i < length; ++i) op[i] = from[i];
      }
      op += length;
    }
  }

  inPos = static_cast<std::size_t>(ip - in);
  outPos = static_cast<std::size_t>(op - out);
  return result;
}

// The most output any input of `inSize` bytes can produce: the longest copy (1028 bytes) costs four
// input bytes. Used to keep a forged header from sizing a huge buffer.
std::size_t MaxOutputFor(std::size_t inSize) { return inSize / 4 * (kMaxCopyLength + 3) + 1031; }

}  // namespace

QfsResult QfsDecodeInto(ByteSpan codes, std::uint8_t* out, std::size_t capacity, std::size_t& produced) {
  std::size_t inPos = 0;
  produced = 0;
  Step step = DecodeCodes(codes.data(), codes.size(), inPos, out, capacity, produced);
  if (step != Step::Finished) return QfsResult::DataError;
  return produced == capacity ? QfsResult::Ok : QfsResult::SizeMismatch;
}

QfsResult QfsDecode(ByteSpan codes, std::uint32_t expectedSize, Bytes& out) {
  const std::size_t base = out.size();
  std::size_t capacity = std::min<std::size_t>(expectedSize, MaxOutputFor(codes.size()));
  out.resize(base + capacity);
  std::size_t inPos = 0;
  std::size_t outPos = 0;
  for (;;) {
    Step step = DecodeCodes(codes.data(), codes.size(), inPos, out.data() + base, capacity, outPos);
    if (step == Step::OutputFull) {
      // More output than stated: keep decoding into a larger buffer; the size check fails below.
      capacity = std::max<std::size_t>(capacity * 2, capacity + 4096);
      out.resize(base + capacity);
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
constexpr int kHashBits = 16;
constexpr int kMaxChain = 48;
constexpr std::size_t kMinMatch = 3;

std::uint32_t Hash3(const std::uint8_t* p) {
  std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                    (static_cast<std::uint32_t>(p[2]) << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

// The longest copy a single code can express at `distance`, and the shortest.
std::size_t MinLengthAt(std::size_t distance) {
  if (distance <= kShortMaxDistance) return kMinMatch;
  if (distance <= kMediumMaxDistance) return kMediumMinLength;
  return kLongMinLength;
}

class Encoder {
 public:
  explicit Encoder(ByteSpan data) : data_(data), head_(std::size_t{1} << kHashBits, -1), prev_(kWindow, -1) {}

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
    std::uint32_t h = Hash3(data_.data() + pos);
    prev_[pos & (kWindow - 1)] = head_[h];
    head_[h] = static_cast<std::int64_t>(pos);
  }

  void FindMatch(std::size_t pos, std::size_t& bestLength, std::size_t& bestDistance) const {
    bestLength = 0;
    bestDistance = 0;
    const std::size_t n = data_.size();
    if (pos + kMinMatch > n) return;
    const std::size_t maxLength = std::min(kMaxCopyLength, n - pos);
    const std::uint8_t* p = data_.data() + pos;
    std::int64_t candidate = head_[Hash3(p)];
    // The candidate at `pos` itself may already be inserted (lazy step): skip it.
    if (candidate == static_cast<std::int64_t>(pos)) candidate = prev_[pos & (kWindow - 1)];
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
      std::int64_t next = prev_[c & (kWindow - 1)];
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
  std::vector<std::int64_t> head_;
  std::vector<std::int64_t> prev_;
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
