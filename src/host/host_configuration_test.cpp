#include "host/host_configuration.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rungwerk::host {
namespace {

TEST(HostConfiguration, CarriesTheProductIdentityAndTheOneWindow) {
  const HostConfiguration configuration = buildHostConfigurationOnOwnThread();
  EXPECT_EQ(configuration.productName, "Rungwerk");
  EXPECT_EQ(configuration.version, "0.1.0");
  EXPECT_EQ(configuration.identifier, "com.rungwerk.app");
  EXPECT_EQ(configuration.description, "Rungwerk Professional Tool");
  EXPECT_EQ(configuration.window.label, "main");
  EXPECT_EQ(configuration.window.title, "Rungwerk");
  EXPECT_EQ(configuration.window.startPage, "index.html");
  EXPECT_EQ(configuration.window.width, 1200);
  EXPECT_EQ(configuration.window.height, 800);
  EXPECT_EQ(configuration.bundleIcons[0], "icons/32x32.png");
  EXPECT_EQ(configuration.bundleIcons[4], "icons/icon.ico");
}

TEST(HostConfiguration, WindowIconIsAFullyOpaque32By32RgbaImage) {
  const HostConfiguration configuration = buildHostConfiguration();
  ASSERT_EQ(configuration.windowIconSize, 32);
  ASSERT_EQ(configuration.windowIcon.size(), 4096u);
  for (std::size_t alpha = 3; alpha < configuration.windowIcon.size(); alpha += 4) {
    ASSERT_EQ(configuration.windowIcon[alpha], 255) << "pixel " << alpha / 4;
  }
}

}  // namespace
}  // namespace rungwerk::host
