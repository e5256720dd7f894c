// A small streaming JSON writer for the --json output of the commands.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel::cli {

// Writes JSON straight to the given stream as the calls arrive, without whitespace. Each key,
// value and opening bracket first goes through Separate, which places commas using a stack with
// one flag per open container and a note that a key was just written. Callers must pair each Begin
// with its matching End and, inside an object, write a key before each value.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& os) : os_(os) {}

  JsonWriter& BeginObject() { return Open('{'); }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray() { return Open('['); }
  JsonWriter& EndArray() { return Close(']'); }

  JsonWriter& Key(std::string_view key) {
    Separate();
    WriteString(key);
    os_ << ':';
    afterKey_ = true;
    return *this;
  }
  JsonWriter& String(std::string_view v) { return Value([&] { WriteString(v); }); }
  JsonWriter& Int(long long v) { return Value([&] { os_ << v; }); }
  JsonWriter& UInt(unsigned long long v) { return Value([&] { os_ << v; }); }
  JsonWriter& Bool(bool v) { return Value([&] { os_ << (v ? "true" : "false"); }); }
  JsonWriter& Null() { return Value([&] { os_ << "null"; }); }

  // Shorthands for "key": value.
  JsonWriter& Field(std::string_view k, std::string_view v) { return Key(k).String(v); }
  // Without this overload a string literal would pick the bool one, since pointer to bool is a
  // standard conversion, and come out as true.
  JsonWriter& Field(std::string_view k, const char* v) { return Key(k).String(v); }
  JsonWriter& Field(std::string_view k, long long v) { return Key(k).Int(v); }
  JsonWriter& Field(std::string_view k, int v) { return Key(k).Int(v); }
  JsonWriter& Field(std::string_view k, unsigned v) { return Key(k).UInt(v); }
  JsonWriter& Field(std::string_view k, unsigned long v) { return Key(k).UInt(v); }
  JsonWriter& Field(std::string_view k, unsigned long long v) { return Key(k).UInt(v); }
  JsonWriter& Field(std::string_view k, bool v) { return Key(k).Bool(v); }

  // Ends the document with a newline.
  void Finish() { os_ << '\n'; }

 private:
  template <class F>
  JsonWriter& Value(F&& write) {
    Separate();
    write();
    return *this;
  }
  JsonWriter& Open(char c) {
    Separate();
    os_ << c;
    first_.push_back(true);
    return *this;
  }
  // Needs an open container, because popping an empty vector is undefined.
  JsonWriter& Close(char c) {
    os_ << c;
    first_.pop_back();
    return *this;
  }
  void Separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    // The first element clears its container's flag, so later ones get a comma: 1, 2 in an array
    // gives [1,2]. At top level nothing is separated.
    if (!first_.empty()) {
      if (!first_.back()) os_ << ',';
      first_.back() = false;
    }
  }
  void WriteString(std::string_view s) {
    os_ << '"';
    for (unsigned char c : s) {
      switch (c) {
        case '"': os_ << "\\\""; break;
        case '\\': os_ << "\\\\"; break;
        case '\n': os_ << "\\n"; break;
        case '\r': os_ << "\\r"; break;
        case '\t': os_ << "\\t"; break;
        default:
          if (c < 0x20) {
            static const char* hex = "0123456789abcdef";
            os_ << "\\u00" << hex[c >> 4] << hex[c & 15];
          } else {
            os_ << static_cast<char>(c);
          }
      }
    }
    os_ << '"';
  }

  std::ostream& os_;
  std::vector<bool> first_;
  bool afterKey_ = false;
};

}  // namespace vandrel::cli
