// Rungwerk as `cmake --install` leaves it in a prefix: the files a desktop needs to list and
// show it, and the installed executable started from there under a real X server (the test
// command runs this under Xvfb and a session bus of its own).

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/gobject_ptr.h"
#include "host/host_configuration.h"
#include "host/window_test_driver.h"

// Xlib's macros (None, Bool) would break GoogleTest's headers: include it last.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace rungwerk::host {
namespace {

namespace fs = std::filesystem;
using testing::runUntil;

const fs::path kPrefix = RUNGWERK_INSTALL_PREFIX;

struct WindowClass {
  std::string name;
  std::string className;
  bool hasIcon = false;
};

// The class of every mapped top-level window on the display (no window manager reparents them).
std::vector<WindowClass> mappedWindows() {
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  // A window may go away while it is looked at: that is no error here.
  gdk_x11_display_error_trap_push(gdkDisplay);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<WindowClass> found;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return found;
  }
  const Atom iconAtom = XInternAtom(display, "_NET_WM_ICON", False);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    XClassHint hint;
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable || XGetClassHint(display, children[i], &hint) == 0) {
      continue;
    }
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* icon = nullptr;
    XGetWindowProperty(display, children[i], iconAtom, 0, 2, False, XA_CARDINAL, &type, &format,
                       &items, &remaining, &icon);
    found.push_back({hint.res_name, hint.res_class, items == 2});
    if (icon != nullptr) XFree(icon);
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  if (children != nullptr) XFree(children);
  gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
  return found;
}

// A started copy of the installed executable; `exited` holds once it has ended.
struct Launch {
  GPid pid = 0;
  bool exited = false;
  int waitStatus = 0;

  explicit Launch(const fs::path& executable) {
    const std::string path = executable.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                       &error)) {
      ADD_FAILURE() << "cannot start " << path << ": " << error->message;
      g_error_free(error);
      exited = true;
      return;
    }
    g_child_watch_add(
        pid,
        [](GPid child, int status, gpointer data) {
          auto* self = static_cast<Launch*>(data);
          self->waitStatus = status;
          self->exited = true;
          g_spawn_close_pid(child);
        },
        this);
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;
  ~Launch() {
    if (!exited) {
      kill(pid, SIGTERM);
      runUntil([&] { return exited; });
    }
  }
};

TEST(InstalledApplication, HasADesktopEntryMetadataAndAnIconForEverySize) {
  const std::string identifier = buildHostConfiguration().identifier;
  const fs::path entryPath = kPrefix / "share/applications" / (identifier + ".desktop");
  const auto entry =
      GObjectPtr<GDesktopAppInfo>::adopt(g_desktop_app_info_new_from_filename(entryPath.c_str()));
  ASSERT_TRUE(entry) << entryPath;
  EXPECT_STREQ(g_app_info_get_executable(G_APP_INFO(entry.get())), "rungwerk");
  EXPECT_STREQ(g_desktop_app_info_get_startup_wm_class(entry.get()), identifier.c_str());
  const GCharPtr icon(g_desktop_app_info_get_string(entry.get(), "Icon"));
  EXPECT_STREQ(icon.get(), identifier.c_str());
  EXPECT_TRUE(fs::exists(kPrefix / "share/metainfo" / (identifier + ".metainfo.xml")));
  EXPECT_TRUE(fs::exists(kPrefix / "bin/rungwerk"));

  for (const int size : {32, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const fs::path path = kPrefix / "share/icons/hicolor" / folder / "apps" / (identifier + ".png");
    int width = 0;
    int height = 0;
    ASSERT_NE(gdk_pixbuf_get_file_info(path.c_str(), &width, &height), nullptr) << path;
    EXPECT_EQ(std::pair(width, height), std::pair(size, size)) << path;
  }
}

TEST(InstalledApplication, StartsFromThePrefixAsOneInstanceTheDesktopEntryMatches) {
  const std::string identifier = buildHostConfiguration().identifier;
  const auto entry = GObjectPtr<GDesktopAppInfo>::adopt(g_desktop_app_info_new_from_filename(
      (kPrefix / "share/applications" / (identifier + ".desktop")).c_str()));
  ASSERT_TRUE(entry);
  const std::string wmClass = g_desktop_app_info_get_startup_wm_class(entry.get());
  const auto ours = [&] {
    std::vector<WindowClass> windows = mappedWindows();
    std::erase_if(windows, [&](const WindowClass& w) { return w.className != wmClass; });
    return windows;
  };
  ASSERT_TRUE(ours().empty());

  const Launch first(kPrefix / "bin/rungwerk");
  ASSERT_TRUE(runUntil([&] { return !ours().empty() || first.exited; }, std::chrono::minutes(1)));
  ASSERT_FALSE(first.exited) << "the installed executable ended with wait status "
                             << first.waitStatus;
  ASSERT_EQ(ours().size(), 1u);
  EXPECT_EQ(ours().front().name, wmClass);
  EXPECT_TRUE(ours().front().hasIcon) << "the window carries no icon";

  // A second launch hands over to the first and ends without a window of its own.
  const Launch second(kPrefix / "bin/rungwerk");
  ASSERT_TRUE(runUntil([&] { return second.exited; }, std::chrono::minutes(1)));
  GError* error = nullptr;
  EXPECT_TRUE(g_spawn_check_wait_status(second.waitStatus, &error))
      << (error != nullptr ? error->message : "");
  if (error != nullptr) g_error_free(error);
  EXPECT_EQ(ours().size(), 1u);
  EXPECT_FALSE(first.exited);
}

}  // namespace
}  // namespace rungwerk::host
