// SPDX-License-Identifier: GPL-3.0-or-later
// kvarto-testbase: make, read and check the test files of KvartoTests.
#include "quiz/base/testbase_tool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout), err(stderr);
  return quiz::RunTestbaseTool(QCoreApplication::arguments().mid(1), out, err);
}
