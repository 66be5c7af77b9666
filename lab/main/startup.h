// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab program from start-up to exit.

#include "lab/session/lab_session.h"

#include <QMetaObject>
#include <QPointer>

namespace lab {

class MainWindow;
class HelpWindow;
class AboutWindow;
class WelcomeWindow;

// The lab program's one session and the four windows that live for the whole
// run: the welcome screen, the main window, the about window and the help
// window, each handed the session. The windows go when the message loop ends
// or with this object, the session with this object.
class KvartoWXP {
 public:
  // The start-up up to, not including, the message loop: the application
  // title and the welcome screen, shown as the loop would show it.
  KvartoWXP();
  // The rest of the start-up, which the message loop does right after the
  // welcome screen's first frame: the main, about and help windows, in that
  // order. Call it to have them at once; later calls do nothing.
  void CompleteStartup();
  ~KvartoWXP();
  KvartoWXP(const KvartoWXP&) = delete;
  KvartoWXP& operator=(const KvartoWXP&) = delete;

  LabSession& Session() { return session_; }

 private:
  void FreeWindows();

  LabSession session_;
  QPointer<WelcomeWindow> welcome_;
  QPointer<MainWindow> main_;
  QPointer<AboutWindow> about_;
  QPointer<HelpWindow> help_;
  QMetaObject::Connection quit_;
};

}  // namespace lab
