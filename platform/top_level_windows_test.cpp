// SPDX-License-Identifier: GPL-3.0-or-later
// Runs on a display of its own (xvfb-run, QT_QPA_PLATFORM=xcb): windows of
// other processes and other connections, as the lab program sees the test
// program's window. The other process is platform_test_window, which shows
// the caption it is given.
#include "platform/top_level_windows.h"
#include "platform/text/test_printers.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

// The leading space and the closing quote let NearMisses differ from the caption at either end.
const QString kCaption = QStringLiteral(" Тесты по теме \"Анализ и эмпирический синтез цифровых фильтров\"");

// Captions that differ from kCaption by one character.
std::vector<QString> NearMisses() { return {kCaption.mid(1), kCaption + QLatin1Char(' '), kCaption.chopped(1)}; }

class OnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here reads X11 windows, which only the xcb platform exposes.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
  }
};

// --- A window of another process -----------------------------------------------

TEST_F(OnX11, AWindowOfAnotherProcessIsFoundWhileItRunsAndNotAfterItIsKilled) {
  // A leftover window with this caption would make the first check pass for the wrong reason.
  ASSERT_FALSE(TopLevelWindowExists(kCaption)) << "a window with the caption is already open";

  QProcess other;
  other.setProcessChannelMode(QProcess::ForwardedChannels);
  // KVARTO_TEST_WINDOW_PROGRAM is the path of the helper, which gets the caption as its one
  // argument.
  other.start(QStringLiteral(KVARTO_TEST_WINDOW_PROGRAM), {kCaption});
  ASSERT_TRUE(other.waitForStarted()) << other.errorString().toStdString();

  // Polls for up to 10 seconds, since the other process needs time to start and make its window.
  EXPECT_TRUE(QTest::qWaitFor([] { return TopLevelWindowExists(kCaption); }, 10000));
  for (const QString& caption : NearMisses()) EXPECT_FALSE(TopLevelWindowExists(caption)) << caption.toStdString();

  // The process is killed, not closed, so its window goes only because the server destroys the
  // windows of a connection that ends.
  other.kill();
  ASSERT_TRUE(other.waitForFinished());
  EXPECT_TRUE(QTest::qWaitFor([] { return !TopLevelWindowExists(kCaption); }, 10000));
}

// --- Windows of this process ---------------------------------------------------

enum class OwnState { Shown, HiddenAfterShowing, CreatedNeverShown };

class OwnWindow : public OnX11, public ::testing::WithParamInterface<OwnState> {};

TEST_P(OwnWindow, IsFoundMappedOrNotButNotByANearMiss) {
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(kCaption);
  switch (GetParam()) {
    case OwnState::Shown:
      window->show();
      break;
    case OwnState::HiddenAfterShowing:
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
      window->hide();
      break;
    case OwnState::CreatedNeverShown:
      // winId() makes Qt create the native window without mapping it.
      window->winId();  // the X window exists, unmapped
      break;
  }
  EXPECT_TRUE(TopLevelWindowExists(kCaption));
  for (const QString& caption : NearMisses()) EXPECT_FALSE(TopLevelWindowExists(caption)) << caption.toStdString();
  // The poll after destroying the widget gives the server time to see its X window gone.
  window.reset();
  EXPECT_TRUE(QTest::qWaitFor([] { return !TopLevelWindowExists(kCaption); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(States, OwnWindow,
                         ::testing::Values(OwnState::Shown, OwnState::HiddenAfterShowing, OwnState::CreatedNeverShown));

// --- Windows as other clients and window managers leave them -------------------
// A connection of the test's own stands for another process: its windows
// carry only the properties each case sets, exactly as written.

class OtherClient : public OnX11 {
 public:
  void SetUp() override {
    OnX11::SetUp();
    // GTEST_SKIP in OnX11::SetUp only returns from that function, so the skip is checked here
    // before a display is opened.
    if (IsSkipped()) return;
    // A second connection, so these windows belong to a client other than Qt's, as another
    // process's windows would.
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    root_ = DefaultRootWindow(display_);
  }
  void TearDown() override {
    if (!display_) return;
    // The root window outlives this connection, so a client list set on it would stay for the next
    // test; it is removed before closing.
    XDeleteProperty(display_, root_, Intern("_NET_CLIENT_LIST"));
    XCloseDisplay(display_);  // destroys every window it made
  }

  Window Root() const { return root_; }

  ::Atom Intern(const char* name) { return XInternAtom(display_, name, False); }

  // An unmapped 50x50 window with no properties, so only what each case sets on it afterwards is
  // there to find.
  Window Make(Window parent) { return XCreateSimpleWindow(display_, parent, 0, 0, 50, 50, 0, 0, 0); }

  // Writes bytes in format 8, replacing any earlier value; the type atom is whatever the case
  // names, right or wrong.
  void Set(Window window, const char* property, const char* type, const std::string& bytes) {
    XChangeProperty(display_, window, Intern(property), Intern(type), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  }

  void MarkAsClient(Window window) {
    // A WM_STATE of two longs, normal state and no icon window; the search only asks whether the
    // property exists.
    const long state[2] = {NormalState, None};
    XChangeProperty(display_, window, Intern("WM_STATE"), Intern("WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
  }

  void ListClients(const std::vector<Window>& clients) {
    // Format 32 is handed over as longs.
    std::vector<long> ids(clients.begin(), clients.end());
    XChangeProperty(display_, root_, Intern("_NET_CLIENT_LIST"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(ids.data()), static_cast<int>(ids.size()));
  }

  // Everything asked so far has reached the server before Qt's connection
  // looks.
  void Sync() { XSync(display_, False); }

  Display* display_ = nullptr;
  Window root_ = 0;
};

// toStdString encodes as UTF-8, the bytes a UTF8_STRING property holds.
std::string Utf8(const QString& text) { return text.toStdString(); }

// Compound text: ASCII as it is, Cyrillic as the right half of ISO 8859-5,
// announced once by its escape sequence.
std::string CompoundText(const QString& text) {
  std::string bytes;
  bool announced = false;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      bytes += static_cast<char>(u);
    } else {
      // Only Cyrillic letters have a place in the arithmetic below. Any other non-ASCII character
      // fails the test but is still written.
      EXPECT_TRUE(u >= 0x410 && u <= 0x44F) << "not in the test's table";
      if (!announced) bytes += "\x1b\x2d\x4c";
      announced = true;
      // Letters keep their order: U+0410 becomes 0xB0 and U+044F becomes 0xEF.
      bytes += static_cast<char>(0xB0 + (u - 0x410));
    }
  }
  return bytes;
}

struct PlacedCase {
  const char* what;
  // Builds the windows; they go with the fixture's connection.
  std::function<void(OtherClient&, const QString&)> place;
  bool found;
};

// Lets gtest print a case by its label instead of by the bytes of its function.
void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.what; }

class PlacedWindow : public OtherClient, public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(PlacedWindow, IsFoundExactlyWhenItIsATopLevelWindowNamedSo) {
  const PlacedCase& c = GetParam();
  c.place(*this, kCaption);
  // Without the sync, this connection's requests might not have reached the server when Qt's
  // connection searches.
  Sync();
  EXPECT_EQ(TopLevelWindowExists(kCaption), c.found);
  // Even where the window is found, no near miss may be, since captions match only exactly.
  for (const QString& caption : NearMisses()) EXPECT_FALSE(TopLevelWindowExists(caption)) << caption.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacedWindow,
    ::testing::Values(PlacedCase{"NetWmNameOnly",
                                 [](OtherClient& p, const QString& caption) {
                                   p.Set(p.Make(p.Root()), "_NET_WM_NAME", "UTF8_STRING", Utf8(caption));
                                 },
                                 true},
                      PlacedCase{"WmNameInUtf8",
                                 [](OtherClient& p, const QString& caption) {
                                   p.Set(p.Make(p.Root()), "WM_NAME", "UTF8_STRING", Utf8(caption));
                                 },
                                 true},
                      PlacedCase{"WmNameInCompoundText",
                                 [](OtherClient& p, const QString& caption) {
                                   // The type is neither STRING nor UTF8_STRING, so the search
                                   // must go through Xlib's conversion of compound text.
                                   p.Set(p.Make(p.Root()), "WM_NAME", "COMPOUND_TEXT", CompoundText(caption));
                                 },
                                 true},
                      PlacedCase{"NetWmNameOfAnotherTypeIsNoName",
                                 [](OtherClient& p, const QString& caption) {
                                   // _NET_WM_NAME is read only when its type is UTF8_STRING, and
                                   // this window has no WM_NAME, so it carries no name.
                                   p.Set(p.Make(p.Root()), "_NET_WM_NAME", "STRING", Utf8(caption));
                                 },
                                 false},
                      PlacedCase{"ClientInsideAFrame",
                                 [](OtherClient& p, const QString& caption) {
                                   // A frame under the root with a client inside. The frame lacks
                                   // WM_STATE, so the search looks one level down and finds the
                                   // marked client.
                                   const Window client = p.Make(p.Make(p.Root()));
                                   p.MarkAsClient(client);
                                   p.Set(client, "_NET_WM_NAME", "UTF8_STRING", Utf8(caption));
                                 },
                                 true},
                      PlacedCase{"ChildWindowThatIsNoClient",
                                 [](OtherClient& p, const QString& caption) {
                                   // The same shape without WM_STATE on the inner window: a plain
                                   // child window, which the search must pass over.
                                   p.Set(p.Make(p.Make(p.Root())), "_NET_WM_NAME", "UTF8_STRING", Utf8(caption));
                                 },
                                 false},
                      PlacedCase{"ClientDeepInsideAFrameListedByTheManager",
                                 [](OtherClient& p, const QString& caption) {
                                   // Three levels down, beyond the frame scan, so only the
                                   // manager's client list leads to this window.
                                   const Window client = p.Make(p.Make(p.Make(p.Root())));
                                   p.Set(client, "WM_NAME", "UTF8_STRING", Utf8(caption));
                                   p.ListClients({client});
                                 },
                                 true},
                      PlacedCase{"ClientListWithAWindowThatIsGone",
                                 [](OtherClient& p, const QString& caption) {
                                   const Window gone = p.Make(p.Root());
                                   // The listed window is already destroyed, so asking for its
                                   // names raises BadWindow. The search must swallow that error
                                   // and go on to the client.
                                   XDestroyWindow(p.display_, gone);
                                   const Window client = p.Make(p.Make(p.Make(p.Root())));
                                   p.Set(client, "_NET_WM_NAME", "UTF8_STRING", Utf8(caption));
                                   p.ListClients({gone, client});
                                 },
                                 true}),
    [](const ::testing::TestParamInfo<PlacedCase>& info) { return std::string(info.param.what); });

// Latin-1 WM_NAME, the ICCCM's STRING, cannot hold the Cyrillic caption.
TEST_F(OtherClient, AWmNameInLatin1IsReadAsLatin1) {
  const QString caption = QStringLiteral("Caf\u00e9 \u00bd");
  // STRING holds Latin-1 bytes, one per character, so é and ½ are single bytes here.
  Set(Make(root_), "WM_NAME", "STRING", caption.toLatin1().toStdString());
  Sync();
  EXPECT_TRUE(TopLevelWindowExists(caption));
  // This is the caption's UTF-8 bytes taken as Latin-1. The name must not come out so, which would
  // mean the text was stored or read through UTF-8.
  EXPECT_FALSE(TopLevelWindowExists(QStringLiteral("Caf\u00c3\u00a9 \u00c2\u00bd")));
}

TEST_F(OtherClient, AWindowDestroyedBeforeTheSearchIsNotFound) {
  const Window window = Make(root_);
  Set(window, "_NET_WM_NAME", "UTF8_STRING", Utf8(kCaption));
  // The window is destroyed before the sync, so the server no longer has it when the search runs.
  XDestroyWindow(display_, window);
  Sync();
  EXPECT_FALSE(TopLevelWindowExists(kCaption));
}

}  // namespace
}  // namespace platform
