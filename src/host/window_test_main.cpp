// The entry point of the window tests: a home of their own, then GTK on the test display.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <iostream>

#include "host/page_rendering.h"
#include "host/window_test_driver.h"

int main(int argc, char** argv) {
  rungwerk::host::testing::useTestHome();
  ::testing::InitGoogleTest(&argc, argv);
  rungwerk::host::leaveDmaBufRendererOff();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::cerr << "no display: run under Xvfb\n";
    return 1;
  }
  return RUN_ALL_TESTS();
}
