// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result of an operation that can fail with a message for the user:
// either its value or a Russian text saying what went wrong. [[nodiscard]],
// so a failure is never dropped unread. QtCore only and header-only, so the
// readers without a display use it as well as the windows.
//
//   platform::Outcome<QByteArray> Read(const QString& path);
//   ...
//   if (!bytes) return platform::Failure(bytes.error());
//   Use(*bytes);
//
// Outcome<> (of void) is for operations that only succeed or fail.

#include <QString>

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// Why an operation failed, in words for the user; becomes any Outcome.
struct Failure {
  explicit Failure(QString text) : message(std::move(text)) {}
  QString message;
};

template <class T = void>
class [[nodiscard]] Outcome {
  static_assert(!std::is_reference_v<T>, "an Outcome holds its value");

 public:
  Outcome(T value) : value_(std::move(value)) {}
  Outcome(Failure failure) : error_(std::move(failure.message)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & {
    assert(ok());
    return *value_;
  }
  const T& value() const& {
    assert(ok());
    return *value_;
  }
  T&& value() && {
    assert(ok());
    return std::move(*value_);
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The message; empty when ok().
  const QString& error() const { return error_; }

 private:
  std::optional<T> value_;
  QString error_;
};

template <>
class [[nodiscard]] Outcome<void> {
 public:
  // Success.
  Outcome() = default;
  Outcome(Failure failure) : failed_(true), error_(std::move(failure.message)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // The message; empty when ok().
  const QString& error() const { return error_; }

 private:
  bool failed_ = false;
  QString error_;
};

}  // namespace platform
