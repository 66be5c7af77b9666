// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/top_level_windows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {
namespace {

TopLevelWindowFinder& Finder() {
  static TopLevelWindowFinder finder;
  return finder;
}

// A window may vanish between being listed and being asked for its name;
// its BadWindow must not reach the default handler, which ends the process.
// Every request made meanwhile waits for its reply, so errors arrive inside
// the scope and are answered by the failed call's own result.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class XErrorsIgnored {
 public:
  XErrorsIgnored() : previous_(XSetErrorHandler(IgnoreXError)) {}
  ~XErrorsIgnored() { XSetErrorHandler(previous_); }
  XErrorsIgnored(const XErrorsIgnored&) = delete;
  XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

 private:
  XErrorHandler previous_;
};

struct XFreeDeleter {
  void operator()(void* data) const {
    if (data) XFree(data);
  }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

class X11WindowSearch {
 public:
  explicit X11WindowSearch(Display* display)
      : display_(display),
        net_wm_name_(XInternAtom(display, "_NET_WM_NAME", False)),
        utf8_string_(XInternAtom(display, "UTF8_STRING", False)),
        net_client_list_(XInternAtom(display, "_NET_CLIENT_LIST", False)),
        wm_state_(XInternAtom(display, "WM_STATE", False)) {}

  bool Find(const QString& caption) {
    for (int screen = 0; screen < ScreenCount(display_); ++screen) {
      const Window root = RootWindow(display_, screen);
      for (Window client : ClientList(root)) {
        if (Named(client, caption)) return true;
      }
      for (Window child : Children(root)) {
        if (Named(child, caption)) return true;
        // A frame of a manager that keeps no client list: its client, marked
        // by WM_STATE, sits one level down.
        if (HasProperty(child, wm_state_)) continue;
        for (Window inner : Children(child)) {
          if (HasProperty(inner, wm_state_) && Named(inner, caption)) return true;
        }
      }
    }
    return false;
  }

 private:
  bool Named(Window window, const QString& caption) {
    if (!seen_.insert(window).second) return false;
    return NetWmName(window) == caption || WmName(window) == caption;
  }

  std::vector<Window> Children(Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return {};
    std::vector<Window> result(children, children + count);
    if (children) XFree(children);
    return result;
  }

  // One property as the server holds it; an empty `data` when it is absent
  // or the request failed.
  struct Property {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    XData data;
  };
  Property Get(Window window, Atom name, long length, Atom wanted) {
    Property p;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(display_, window, name, 0, length, False, wanted, &p.type, &p.format, &p.count, &after,
                           &raw) == Success)
      p.data.reset(raw);
    return p;
  }

  std::vector<Window> ClientList(Window root) {
    const Property list = Get(root, net_client_list_, kLongs, XA_WINDOW);
    if (list.type != XA_WINDOW || list.format != 32 || !list.data) return {};
    // Format 32 comes back as an array of longs whatever the machine's width.
    const auto* windows = reinterpret_cast<const unsigned long*>(list.data.get());
    return std::vector<Window>(windows, windows + list.count);
  }

  bool HasProperty(Window window, Atom property) { return Get(window, property, 0, AnyPropertyType).type != None; }

  // An absent name is a null QString, which never equals a caption.
  QString NetWmName(Window window) {
    const Property name = Get(window, net_wm_name_, kLongs, utf8_string_);
    if (name.type != utf8_string_ || name.format != 8 || !name.data) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(name.data.get()), static_cast<qsizetype>(name.count));
  }

  QString WmName(Window window) {
    XTextProperty text{};
    if (!XGetWMName(display_, window, &text)) return {};
    XData data(text.value);
    if (!data || text.format != 8) return {};
    const auto* bytes = reinterpret_cast<const char*>(data.get());
    const auto size = static_cast<qsizetype>(text.nitems);
    if (text.encoding == XA_STRING) return QString::fromLatin1(bytes, size);
    if (text.encoding == utf8_string_) return QString::fromUtf8(bytes, size);
    // Compound text and the like: Xlib knows their character sets.
    char** list = nullptr;
    int parts = 0;
    if (Xutf8TextPropertyToTextList(display_, &text, &list, &parts) < Success || !list) return {};
    QString name;
    for (int i = 0; i < parts; ++i) name += QString::fromUtf8(list[i]);
    XFreeStringList(list);
    return name;
  }

  // Enough for any caption or client list; lengths are in 32-bit units.
  static constexpr long kLongs = 1L << 16;

  Display* display_;
  Atom net_wm_name_, utf8_string_, net_client_list_, wm_state_;
  std::unordered_set<Window> seen_;
};

QGuiApplication* GuiApp() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()); }

Display* QtDisplay() {
  auto* x11 = GuiApp() ? GuiApp()->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

bool ExistsOnX11(const QString& caption) {
  // Qt's own connection, so the windows of this process are seen exactly as
  // far as Qt has told the server about them; a connection of our own only
  // if Qt has none to lend.
  std::unique_ptr<Display, int (*)(Display*)> own(nullptr, XCloseDisplay);
  Display* display = QtDisplay();
  if (!display) {
    own.reset(XOpenDisplay(nullptr));
    display = own.get();
  }
  if (!display) return false;
  XErrorsIgnored ignored;
  return X11WindowSearch(display).Find(caption);
}

bool ExistsInThisProcess(const QString& caption) {
  for (const QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->title() == caption) return true;
  }
  // A widget that was never shown has no window yet, but it is a window all
  // the same to the program that made it.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->windowTitle() == caption) return true;
    }
  }
  return false;
}

}  // namespace

bool TopLevelWindowExists(const QString& caption) {
  if (Finder()) return Finder()(caption);
  if (caption.isEmpty() || !GuiApp()) return false;
  // This process's own windows first, so one that Qt has not yet made on the
  // display counts the same on every platform.
  if (ExistsInThisProcess(caption)) return true;
  return QGuiApplication::platformName() == QLatin1String("xcb") && ExistsOnX11(caption);
}

TopLevelWindowFinder SetTopLevelWindowFinder(TopLevelWindowFinder finder) {
  return std::exchange(Finder(), std::move(finder));
}

}  // namespace platform
