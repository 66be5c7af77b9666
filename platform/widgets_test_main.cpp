// SPDX-License-Identifier: GPL-3.0-or-later
// The main of test binaries that create windows: one QApplication for all
// their tests, on the offscreen platform unless a display is asked for, with
// Qt's own texts in Russian as in the programs.
#include "platform/qt_texts.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::InstallRussianQtTexts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
