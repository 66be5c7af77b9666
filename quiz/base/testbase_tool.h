// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kvarto-testbase: teachers make, read and check test files with it. The
// command line lives here, apart from main(), so the tests drive it directly;
// the source formats are in test_source.h, the checker in test_check.h.

#include <QStringList>
#include <QTextStream>

namespace quiz {

// The whole command line after the program's name; returns the exit status.
int RunTestbaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace quiz
