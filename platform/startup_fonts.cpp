// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/startup_fonts.h"

#include <dlfcn.h>

#include <thread>

namespace platform {
namespace {

// Joined at the latest when the program ends, so no reading outlives it.
struct Reader {
  std::thread thread;
  ~Reader() {
    if (thread.joinable()) thread.join();
  }
};

Reader& TheReader() {
  static Reader reader;
  return reader;
}

}  // namespace

void StartReadingFontConfiguration() {
  // QtGui loads fontconfig, so the program has it without linking it itself;
  // its initialisation may run on any thread, and a later caller finds it
  // done.
  using Init = int (*)();
  const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
  Reader& reader = TheReader();
  if (!init || reader.thread.joinable()) return;
  reader.thread = std::thread([init] { init(); });
}

void FinishReadingFontConfiguration() {
  Reader& reader = TheReader();
  if (reader.thread.joinable()) reader.thread.join();
}

}  // namespace platform
