// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows' tests find controls by their object names, the names the
// programs' users and the teacher's notes know them by. QtCore only
// (findChild is QObject's), so the tests of both programs use it.
//
//   auto* code = platform::FindChild<QLineEdit>(report, "Edit4");

#include <QObject>
#include <QString>

namespace platform {

// The child of `parent`, at any depth, named `name`; null when there is none
// or no parent.
template <class T>
T* FindChild(const QObject* parent, const char* name) {
  return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace platform
