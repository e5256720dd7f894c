// Byte buffers and fixed-width little/big-endian encoding helpers used by every reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

inline std::uint16_t LoadLE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadLE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint32_t LoadBE24(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}
inline std::uint32_t LoadBE32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}
inline void StoreLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreLE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void StoreBE24(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 16);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v);
}

inline void AppendU8(Bytes& out, std::uint8_t v) { out.push_back(v); }
inline void AppendLE16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void AppendLE32(Bytes& out, std::uint32_t v) {
  std::uint8_t b[4];
  StoreLE32(b, v);
  out.insert(out.end(), b, b + 4);
}
inline void AppendBytes(Bytes& out, ByteSpan data) { out.insert(out.end(), data.begin(), data.end()); }
inline void AppendText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

inline ByteSpan AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string ToString(ByteSpan data) { return {data.begin(), data.end()}; }

// A bounds-checked cursor over a byte span. Every read past the end sets a sticky failure flag
// and yields zero / empty values; callers test `ok()` (or the bool conversion) once after a group
// of reads. Nothing ever reads outside the span.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(ByteSpan data) : data_(data) {}

  explicit operator bool() const { return ok_; }
  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }

  std::size_t size() const { return data_.size(); }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  ByteSpan data() const { return data_; }

  // Moves to an absolute position; a position past the end fails.
  bool Seek(std::size_t position) {
    if (position > data_.size()) return Fail(), false;
    pos_ = position;
    return ok_;
  }
  bool Skip(std::size_t count) {
    if (count > remaining()) return Fail(), false;
    pos_ += count;
    return ok_;
  }
  bool Has(std::size_t count) const { return ok_ && count <= remaining(); }

  std::uint8_t U8() {
    if (!Has(1)) return Fail(), 0;
    return data_[pos_++];
  }
  std::uint16_t U16() {
    if (!Has(2)) return Fail(), 0;
    auto v = LoadLE16(data_.data() + pos_);
    pos_ += 2;
    return v;
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    if (!Has(4)) return Fail(), 0;
    auto v = LoadLE32(data_.data() + pos_);
    pos_ += 4;
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::uint32_t BE24() {
    if (!Has(3)) return Fail(), 0;
    auto v = LoadBE24(data_.data() + pos_);
    pos_ += 3;
    return v;
  }
  std::uint32_t BE32() {
    if (!Has(4)) return Fail(), 0;
    auto v = LoadBE32(data_.data() + pos_);
    pos_ += 4;
    return v;
  }
  // A view of the next `count` bytes; empty (and failed) when fewer remain.
  ByteSpan Block(std::size_t count) {
    if (!Has(count)) return Fail(), ByteSpan{};
    ByteSpan v = data_.subspan(pos_, count);
    pos_ += count;
    return v;
  }
  std::string Text(std::size_t count) { return ToString(Block(count)); }
  // Bytes up to (not including) the next zero byte, which is consumed. Fails when no zero follows.
  std::string CString() {
    if (!ok_) return {};
    const auto* begin = data_.data() + pos_;
    const auto* end = data_.data() + data_.size();
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(begin, 0, static_cast<std::size_t>(end - begin)));
    if (!zero) return Fail(), std::string{};
    std::string v(begin, zero);
    pos_ += v.size() + 1;
    return v;
  }

 private:
  ByteSpan data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace vandrel
