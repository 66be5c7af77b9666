// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes through the rich-text reader and the layout the help window
// would do. Finds crashes, hangs and memory errors; the result is not judged.

#include "platform/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

// The font library keeps its caches until the process ends; they are not
// ours and not leaks of the reader.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Layout needs fonts, and fonts need a GUI application; no display is used.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QTextDocument document;
  if (platform::ReadRtf(bytes, document)) {
    // The help view's width; laying out at it runs every format the reader set.
    document.setTextWidth(712);
    document.documentLayout()->documentSize();
    document.toPlainText();
  }
  return 0;
}
