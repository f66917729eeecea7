// The page reaches the desktop's accessibility bus: the real window with the accessibility
// bridge on (the other window tests turn it off), and its tree read from another process through
// AT-SPI, as a screen reader reads it. Run on a session bus of its own (dbus-run-session), which
// starts the accessibility bus when the bridge asks for it.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/page_rendering.h"
#include "host/window_test_driver.h"

namespace rungwerk::host {
namespace {

struct Reader {
  std::string output;
  bool exited = false;
  int status = -1;
};

// Runs the AT-SPI reader on this process while the window keeps answering the bus.
Reader readAccessibleTree(const std::string& prefix) {
  Reader reader;
  const std::string pid = std::to_string(getpid());
  const char* argv[] = {
      "/usr/bin/python3", RUNGWERK_ATSPI_TREE, pid.c_str(), prefix.c_str(), "60", nullptr};
  GPid child = 0;
  int out = -1;
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &child, nullptr, &out,
                                nullptr, &error)) {
    reader.output = error->message;
    g_error_free(error);
    return reader;
  }
  g_child_watch_add(
      child,
      [](GPid exited, gint status, gpointer data) {
        auto* done = static_cast<Reader*>(data);
        done->exited = true;
        done->status = status;
        g_spawn_close_pid(exited);
      },
      &reader);
  GIOChannel* channel = g_io_channel_unix_new(out);
  g_io_channel_set_close_on_unref(channel, TRUE);
  testing::runUntil([&] { return reader.exited; }, std::chrono::seconds(90));
  gchar* text = nullptr;
  gsize length = 0;
  if (g_io_channel_read_to_end(channel, &text, &length, nullptr) == G_IO_STATUS_NORMAL) {
    reader.output.assign(text, length);
  }
  g_free(text);
  g_io_channel_unref(channel);
  return reader;
}

TEST(AccessibleTree, NamesAnInstructionOfBranchDemo) {
  const HostConfiguration configuration = buildHostConfigurationOnOwnThread();
  const AssetTable assets{compiledAssets()};
  MainWindow window(nullptr, configuration, assets);
  ASSERT_TRUE(testing::loadedWithLitPlates(window.webView()));

  const Reader reader = readAccessibleTree("Normally open contact I:0/0, rung 1");
  ASSERT_TRUE(reader.exited);
  // What a screen reader finds, for the log.
  std::cout << reader.output;
  EXPECT_TRUE(g_spawn_check_wait_status(reader.status, nullptr)) << reader.output;
  EXPECT_NE(reader.output.find(": Normally open contact I:0/0, rung 1"), std::string::npos)
      << reader.output;
  gtk_widget_destroy(GTK_WIDGET(window.window()));
}

}  // namespace
}  // namespace rungwerk::host

int main(int argc, char** argv) {
  rungwerk::host::testing::useTestHome();
  // The bridge is what this test reads through.
  unsetenv("NO_AT_BRIDGE");
  ::testing::InitGoogleTest(&argc, argv);
  rungwerk::host::leaveDmaBufRendererOff();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::cerr << "no display: run under Xvfb\n";
    return 1;
  }
  return RUN_ALL_TESTS();
}
