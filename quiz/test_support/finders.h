// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window tests find controls by their object names, as the program's
// users and the lab program know them.

#include "platform/text/test_finders.h"

#include <QObject>

#include <gtest/gtest.h>

namespace quiz::test_support {

// The child of `parent` named `name`; fails the test when there is none.
template <class T>
T* FindChild(const QObject& parent, const char* name) {
  T* child = platform::FindChild<T>(&parent, name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace quiz::test_support
