// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting a program and opening a document by a file name relative to the
// current folder, as a desktop shell does, routed through a hook that tests
// can replace so no window test ever spawns a process.

#include "platform/text/outcome.h"

#include <QString>

#include <functional>

namespace platform {

enum class ShellVerb { StartProgram, OpenDocument };

// Starts the program without arguments and without waiting for it; nothing of
// it is kept. The programs name their executables with a ".exe" suffix, which
// is dropped here (any case) because Linux executables carry none. Fails,
// with a message naming the file, if the process did not start.
Outcome<> StartProgram(const QString& file);
// Opens the document with the desktop's default handler for its type. Fails,
// with a message naming the file, if the file is missing or no handler could
// be started.
Outcome<> OpenDocument(const QString& file);

// Why the program or document at the absolute `path` did not start or open:
// the file is missing, or it is there and could not be run or had nothing to
// open it.
QString NotStartedMessage(const QString& path);
QString NotOpenedMessage(const QString& path);

// Receives the verb and the resolved absolute path instead of the real shell,
// and answers for it. An empty hook restores the real shell. Returns the hook
// it replaced.
using ShellHook = std::function<bool(ShellVerb verb, const QString& path)>;
ShellHook SetShellHook(ShellHook hook);

// The absolute path StartProgram would start for the name, ".exe" handled.
QString ResolveProgram(const QString& file);

}  // namespace platform
