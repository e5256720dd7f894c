// A value, or the failure that kept it from being made: what an operation returns when it gives
// something back (Status is for those that give nothing back).
//
// A Result holds exactly one of the two. One made from a Status holds that failure; a Status that
// is ok says nothing about what went wrong, so a Result made from one counts as a failure of its
// own ("no value was made") rather than as a value that is not there. Like a Status, a Result must
// be looked at.
#pragma once

#include <optional>
#include <utility>

#include "base/Status.h"

namespace vandrel {

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Status failure) : status_(std::move(failure)) {
    if (status_.ok()) status_ = Status::Io("no value was made");
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Ok when there is a value; otherwise the failure.
  const Status& status() const { return status_; }

  // The value; only when ok().
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  Status status_;
  std::optional<T> value_;
};

}  // namespace vandrel
