// SPDX-License-Identifier: GPL-3.0-or-later
// Runs on a display of its own (xvfb-run, QT_QPA_PLATFORM=xcb) under openbox,
// which the suite starts: what a real window manager is told about, and makes
// of, a window that asks for a title and a border only.
#include "platform/window_frame.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

Display* QtDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// A property of format 32 as the server holds it; empty when absent.
std::vector<unsigned long> Property(Window window, const char* name, Atom* type = nullptr) {
  Display* display = QtDisplay();
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, atom, 0, 64, False, AnyPropertyType, &actualType, &format, &count, &after,
                         &data) != Success)
    return {};
  std::vector<unsigned long> values;
  // Format 32 comes back as longs whatever the machine's width.
  if (format == 32 && data)
    values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
  if (data) XFree(data);
  if (type) *type = actualType;
  return values;
}

// openbox claims the root window and names its theme before its event loop
// runs; a window mapped in between can stay unmapped for good. The manager is
// ready once it has framed a probe window of its own.
bool ManagerFramesAWindow() {
  Display* display = QtDisplay();
  const Window root = DefaultRootWindow(display);
  if (Property(root, "_NET_SUPPORTING_WM_CHECK").empty()) return false;
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(display, probe);
  XFlush(display);
  const bool framed = QTest::qWaitFor([&] { return !Property(probe, "WM_STATE").empty(); }, 1000);
  XDestroyWindow(display, probe);
  XFlush(display);
  return framed;
}

constexpr long kIconicState = 3, kNormalState = 1;

class UnderOpenbox : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) return;
    manager_ = new QProcess;
    manager_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager_->start(openbox, {QStringLiteral("--sm-disable")});
    if (manager_->waitForStarted()) started_ = QTest::qWaitFor([] { return ManagerFramesAWindow(); }, 15000);
  }

  static void TearDownTestSuite() {
    if (!manager_) return;
    manager_->terminate();
    manager_->waitForFinished(5000);
    delete manager_;
    manager_ = nullptr;
  }

  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(manager_) << "openbox is not installed; ./kvarto installs it with the test packages";
    ASSERT_TRUE(started_) << "openbox did not start";
    Make(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint, &UseTitleOnlyFrame);
  }

  void Make(Qt::WindowFlags flags, void (*frame)(QWidget*)) {
    window_ = std::make_unique<QWidget>(nullptr, flags);
    window_->setWindowTitle(QStringLiteral("Рамка"));
    window_->setFixedSize(320, 200);
    frame(window_.get());
  }

  void ShowManaged() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 10000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return WmState() == kNormalState; }, 5000));
  }

  Window Id() const { return Window(window_->winId()); }
  long WmState() const {
    const std::vector<unsigned long> state = Property(Id(), "WM_STATE");
    return state.empty() ? 0 : long(state.front());
  }

  static std::vector<unsigned long> Expected() {
    const MotifWmHints h = TitleOnlyFrameHints();
    return {h.flags, h.functions, h.decorations, h.inputMode, h.status};
  }

  static inline QProcess* manager_ = nullptr;
  static inline bool started_ = false;
  std::unique_ptr<QWidget> window_;
};

TEST_F(UnderOpenbox, TheHintsAskForBorderAndTitleOnlyAndOutlastQtShowingTheWindowAgain) {
  // Functions and decorations both: moving only; a border and a title, no
  // window menu, no minimise or maximise button.
  EXPECT_EQ(Expected(), (std::vector<unsigned long>{0x3, 0x4, 0x2 | 0x8, 0, 0}));
  ShowManaged();
  Atom type = None;
  EXPECT_TRUE(QTest::qWaitFor([&] { return Property(Id(), "_MOTIF_WM_HINTS", &type) == Expected(); }, 5000));
  EXPECT_EQ(type, XInternAtom(QtDisplay(), "_MOTIF_WM_HINTS", False));
  // The manager keeps the title bar: its frame is taller at the top.
  const std::vector<unsigned long> extents = Property(Id(), "_NET_FRAME_EXTENTS");
  ASSERT_EQ(extents.size(), 4u);
  EXPECT_GT(extents[2], extents[3]);

  window_->hide();
  ShowManaged();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Property(Id(), "_MOTIF_WM_HINTS") == Expected(); }, 5000))
      << "Qt's own hints were left after showing the window again";
}

// openbox draws its minimise button whatever the hints say; minimising from
// the frame or a key must not take the window away.
TEST_F(UnderOpenbox, AWindowTheManagerMinimisesComesStraightBack) {
  ShowManaged();
  bool minimised = false;
  struct Watch : QObject {
    bool* seen;
    explicit Watch(bool* s) : seen(s) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::WindowStateChange && (static_cast<QWidget*>(o)->windowState() & Qt::WindowMinimized))
        *seen = true;
      return false;
    }
  } watch(&minimised);
  window_->installEventFilter(&watch);
  ASSERT_TRUE(XIconifyWindow(QtDisplay(), Id(), DefaultScreen(QtDisplay())));
  XFlush(QtDisplay());
  EXPECT_TRUE(QTest::qWaitFor([&] { return minimised; }, 5000)) << "the manager did not minimise the window";
  EXPECT_TRUE(QTest::qWaitFor([&] { return WmState() == kNormalState && !window_->isMinimized(); }, 5000))
      << "WM_STATE " << WmState();
  EXPECT_NE(WmState(), kIconicState);
  window_->removeEventFilter(&watch);
}

// --- The close-only frame of a fixed-size dialog ------------------------------

struct FrameCase {
  const char* name;
  Qt::WindowFlags flags;
  void (*frame)(QWidget*);
  MotifWmHints (*hints)();
  std::vector<unsigned long> expected;  // flags, functions, decorations, input mode, status
};

class FrameUnderOpenbox : public UnderOpenbox, public ::testing::WithParamInterface<FrameCase> {
 protected:
  void SetUp() override {
    UnderOpenbox::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Make(GetParam().flags, GetParam().frame);
  }
  std::vector<unsigned long> Hints() const {
    const MotifWmHints h = GetParam().hints();
    return {h.flags, h.functions, h.decorations, h.inputMode, h.status};
  }
};

TEST_P(FrameUnderOpenbox, TheHintsReachTheManagerAndTheTitleBarStays) {
  EXPECT_EQ(Hints(), GetParam().expected);
  ShowManaged();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Property(Id(), "_MOTIF_WM_HINTS") == Hints(); }, 5000));
  const std::vector<unsigned long> extents = Property(Id(), "_NET_FRAME_EXTENTS");
  ASSERT_EQ(extents.size(), 4u);
  EXPECT_GT(extents[2], extents[3]);
}

// The modal scheme window minimised took the whole program off a desktop
// without a taskbar.
TEST_P(FrameUnderOpenbox, MinimisedOrMaximisedFromOutsideItComesStraightBack) {
  ShowManaged();
  const QSize size = window_->size();
  ASSERT_TRUE(XIconifyWindow(QtDisplay(), Id(), DefaultScreen(QtDisplay())));
  XFlush(QtDisplay());
  EXPECT_TRUE(QTest::qWaitFor([&] { return WmState() == kNormalState && !window_->isMinimized(); }, 5000))
      << "WM_STATE " << WmState();
  // Asked as a pager or a key binding asks: _NET_WM_STATE, add both maximised states.
  Display* display = QtDisplay();
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = Id();
  message.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;
  message.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  message.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  message.xclient.data.l[3] = 1;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display);
  QTest::qWait(300);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isMaximized() && window_->size() == size; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameUnderOpenbox,
                         ::testing::Values(FrameCase{"TitleOnly",
                                                     Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
                                                     &UseTitleOnlyFrame,
                                                     &TitleOnlyFrameHints,
                                                     {0x3, 0x4, 0x2 | 0x8, 0, 0}},
                                           // Functions: moving and closing; decorations: border and title.
                                           FrameCase{"CloseOnly",
                                                     Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                         Qt::WindowCloseButtonHint,
                                                     &UseCloseOnlyFrame,
                                                     &CloseOnlyFrameHints,
                                                     {0x3, 0x4 | 0x20, 0x2 | 0x8, 0, 0}}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
