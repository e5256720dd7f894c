// A success-or-message result for operations that can fail for reasons the user must read.
//
// A failure carries a kind, so callers can act on what went wrong without reading the message, and a
// message that names the thing concerned and the cause. A Status must be looked at: dropping one
// silently is a compile warning.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace vandrel {

enum class StatusKind {
  Ok,
  NotFound,   // a file, folder, record or value that was asked for is not there
  Damaged,    // the data is there but cannot be read as what it should be
  Io,         // reading or writing failed (permissions, full disk, ...)
  Refused,    // the request is not allowed (out of range, not editable, unsafe)
  Cancelled,  // the person said no
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Ok() { return {}; }
  static Status Error(StatusKind kind, std::string message) {
    Status s;
    s.kind_ = kind == StatusKind::Ok ? StatusKind::Io : kind;
    s.message_ = std::move(message);
    return s;
  }
  static Status NotFound(std::string message) { return Error(StatusKind::NotFound, std::move(message)); }
  static Status Damaged(std::string message) { return Error(StatusKind::Damaged, std::move(message)); }
  static Status Io(std::string message) { return Error(StatusKind::Io, std::move(message)); }
  static Status Refused(std::string message) { return Error(StatusKind::Refused, std::move(message)); }
  static Status Cancelled(std::string message) { return Error(StatusKind::Cancelled, std::move(message)); }

  bool ok() const { return kind_ == StatusKind::Ok; }
  explicit operator bool() const { return ok(); }
  StatusKind kind() const { return kind_; }
  const std::string& message() const { return message_; }

  // The same failure with `context` put in front of its message ("context: message").
  Status WithContext(std::string_view context) const {
    if (ok()) return *this;
    Status s = *this;
    s.message_ = std::string(context) + ": " + message_;
    return s;
  }

  // Marks a status as deliberately not acted on (the caller reports nothing on failure).
  void IgnoreError() const {}

 private:
  StatusKind kind_ = StatusKind::Ok;
  std::string message_;
};

}  // namespace vandrel
