/*
 * Checks the built configuration's fixed values, the identifier choice for shipped and development
 * builds, and the compiled-in window icon's size and opacity.
 */
#include "host/host_configuration.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace rungwerk::host {
namespace {

TEST(HostConfiguration, CarriesTheProductIdentityAndTheOneWindow) {
  const HostConfiguration configuration = buildHostConfigurationOnOwnThread();
  EXPECT_EQ(configuration.productName, "Rungwerk");
  EXPECT_EQ(configuration.version, "0.1.0");
  // The plain identifier here means the test build is compiled with an empty development server.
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

// Each case runs through applicationIdentifier and is also checked with GApplication's identifier
// rule, so the ".Devel" suffix keeps a valid name.
TEST(HostConfiguration, ADevelopmentBuildHasAnIdentifierOfItsOwn) {
  const struct {
    const char* developmentServer;
    const char* identifier;
  } cases[] = {
      {"", "com.rungwerk.app"},
      {"http://localhost:5173", "com.rungwerk.app.Devel"},
      {"http://127.0.0.1:8080", "com.rungwerk.app.Devel"},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(applicationIdentifier(each.developmentServer), each.identifier)
        << each.developmentServer;
    // Whatever the build, an identifier GApplication accepts (a D-Bus name).
    EXPECT_TRUE(g_application_id_is_valid(applicationIdentifier(each.developmentServer).c_str()));
  }
}

TEST(HostConfiguration, WindowIconIsAFullyOpaque32By32RgbaImage) {
  const HostConfiguration configuration = buildHostConfiguration();
  ASSERT_EQ(configuration.windowIconSize, 32);
  // 32 x 32 pixels at 4 bytes each gives 4096.
  ASSERT_EQ(configuration.windowIcon.size(), 4096u);
  // The alpha byte is the fourth of every pixel, at offsets 3, 7, … 4095; offset / 4 names the
  // pixel in a failure.
  for (std::size_t alpha = 3; alpha < configuration.windowIcon.size(); alpha += 4) {
    ASSERT_EQ(configuration.windowIcon[alpha], 255) << "pixel " << alpha / 4;
  }
}

}  // namespace
}  // namespace rungwerk::host
