// The desktop's dark style and high-contrast setting reach the page in the real window under
// Xvfb, on a session bus of the test's own (dbus-run-session) where the test plays the desktop's
// settings portal: the page's media queries and its theme tokens follow what the portal says,
// at start and while running, and GTK's own dark preference where the portal says nothing.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host/asset_table.h"
#include "host/gobject_ptr.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/window_test_driver.h"

namespace rungwerk::host {
namespace {

using testing::evaluate;
using testing::runUntil;

// Declares both Read and ReadOne with the same signature; whether ReadOne answers is decided in
// call.
constexpr const char* kPortalXml = R"(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>)";

// The desktop's settings portal as the test wants it: org.freedesktop.portal.Desktop on the
// test's session bus, through a connection of its own, answering for the appearance keys it is
// given and "not found" for the others, as the real one does.
class TestSettingsPortal {
 public:
  // `readOne`: whether the portal knows ReadOne, or is one from before it (Read only).
  explicit TestSettingsPortal(bool readOne) : readOne_(readOne) {
    GError* error = nullptr;
    // Resolves the session bus address from the environment that dbus-run-session sets.
    const GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (address == nullptr) {
      ADD_FAILURE() << "no session bus: run under dbus-run-session (" << error->message << ")";
      g_error_free(error);
      return;
    }
    // Authenticates and registers with the message bus, which the connection needs before it can
    // own a well-known name.
    bus_ = GObjectPtr<GDBusConnection>::adopt(g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    if (!bus_) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
    // Method calls only; the interface has no properties.
    static const GDBusInterfaceVTable vtable = {&TestSettingsPortal::call, nullptr, nullptr, {}};
    registration_ =
        g_dbus_connection_register_object(bus_.get(), "/org/freedesktop/portal/desktop",
                                          node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    // The acquired callback sets named_. The constructor then runs the main loop until it is set,
    // so a window opened afterwards already finds the portal on the bus.
    owner_ = g_bus_own_name_on_connection(
        bus_.get(), "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_REPLACE,
        +[](GDBusConnection*, const char*, gpointer self) {
          static_cast<TestSettingsPortal*>(self)->named_ = true;
        },
        nullptr, this, nullptr);
    EXPECT_TRUE(runUntil([&] { return named_; })) << "the test portal did not get its name";
  }
  // Gives up the name before removing the object, so no client reaches the path without its owner.
  ~TestSettingsPortal() {
    if (owner_ != 0) g_bus_unown_name(owner_);
    if (registration_ != 0) g_dbus_connection_unregister_object(bus_.get(), registration_);
  }
  TestSettingsPortal(const TestSettingsPortal&) = delete;
  TestSettingsPortal& operator=(const TestSettingsPortal&) = delete;

  // Sets an appearance key, telling whoever listens as the portal does.
  void set(const std::string& key, std::uint32_t value) {
    // Stored before the signal goes out, so a Read arriving after the signal sees the new value.
    values_[key] = value;
    g_dbus_connection_emit_signal(bus_.get(), nullptr, "/org/freedesktop/portal/desktop",
                                  "org.freedesktop.portal.Settings", "SettingChanged",
                                  g_variant_new("(ssv)", "org.freedesktop.appearance", key.c_str(),
                                                g_variant_new_uint32(value)),
                                  nullptr);
    // Flushed so the signal is on the bus before set returns; the caller then polls the page for
    // its effect.
    g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
  }

 private:
  static void call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                   GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* portal = static_cast<TestSettingsPortal*>(data);
    const std::string name = method;
    // Plays a portal from before ReadOne. DesktopStyle matches this UnknownMethod error and asks
    // again through Read.
    if (name == "ReadOne" && !portal->readOne_) {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.UnknownMethod", "No such method ReadOne");
      return;
    }
    const char* space = nullptr;
    const char* key = nullptr;
    g_variant_get(parameters, "(&s&s)", &space, &key);
    const auto found = portal->values_.find(key);
    // Another namespace or a key never set answers NotFound, which DesktopStyle treats as the
    // setting being unsaid.
    if (std::string(space) != "org.freedesktop.appearance" || found == portal->values_.end()) {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.portal.Error.NotFound", "Requested setting not found");
      return;
    }
    GVariant* value = g_variant_new_uint32(found->second);
    // Read wraps the value once more than ReadOne.
    if (name == "Read") value = g_variant_new_variant(value);
    // g_variant_new consumes the floating value, and the invocation takes the reply.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
  }

  bool readOne_;
  GObjectPtr<GDBusConnection> bus_;
  guint registration_ = 0;
  guint owner_ = 0;
  bool named_ = false;
  std::map<std::string, std::uint32_t> values_;
};

// Field order matters for the tests' brace initialisation, as in {1, 1, false}. An empty optional
// means the portal has no such key.
struct Desktop {
  std::optional<std::uint32_t> colorScheme;
  std::optional<std::uint32_t> contrast;
  bool gtkPrefersDark = false;
  bool portalKnowsReadOne = true;
};

class DesktopStyleInWindow : public ::testing::Test {
 protected:
  void open(const Desktop& desktop) {
    // The portal and its values come before the window, so the first reads find them. The
    // SettingChanged signals sent here have no listener yet.
    portal_.emplace(desktop.portalKnowsReadOne);
    if (desktop.colorScheme) portal_->set("color-scheme", *desktop.colorScheme);
    if (desktop.contrast) portal_->set("contrast", *desktop.contrast);
    // Set before the window so it is the fallback GTK preference when the portal says nothing.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 desktop.gtkPrefersDark ? TRUE : FALSE, nullptr);
    window_.emplace(nullptr, configuration_, assets_);
    ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(view()); }));
  }
  // Restores GTK's dark preference and theme so the next test starts from the same settings.
  void TearDown() override {
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
    portal_.reset();
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE,
                 "gtk-theme-name", themeBefore_.get(), nullptr);
  }

  WebKitWebView* view() const { return window_->webView(); }
  std::string matches(const char* query) {
    // String() turns the boolean into "true" or "false" for comparison.
    return evaluate(view(), std::string("String(matchMedia('") + query + "').matches)");
  }
  // Waits until the page reports the media query `query` as `wanted`.
  bool pageReports(const char* query, bool wanted) {
    // Polls, since a portal answer or change reaches the page asynchronously.
    return runUntil([&] { return matches(query) == (wanted ? "true" : "false"); });
  }
  std::string panelColour() {
    return evaluate(view(), "getComputedStyle(document.querySelector('.header')).backgroundColor");
  }

  static constexpr const char* kDark = "(prefers-color-scheme: dark)";
  static constexpr const char* kMore = "(prefers-contrast: more)";

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  // Captured when the fixture is built, before any test changes the theme.
  const GCharPtr themeBefore_ = [] {
    char* theme = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &theme, nullptr);
    return GCharPtr(theme);
  }();
  std::optional<TestSettingsPortal> portal_;
  std::optional<MainWindow> window_;
};

TEST_F(DesktopStyleInWindow, LightDesktopKeepsTheLightPage) {
  open({0, 0, false});
  EXPECT_TRUE(pageReports(kDark, false));
  EXPECT_TRUE(pageReports(kMore, false));
  EXPECT_EQ(panelColour(), "rgb(255, 255, 255)");
}

// Both keys answer NotFound, so the GTK dark preference set in open decides.
TEST_F(DesktopStyleInWindow, GtkDarkPreferenceWhereThePortalSaysNothing) {
  open({std::nullopt, std::nullopt, true});
  EXPECT_TRUE(pageReports(kDark, true));
  EXPECT_EQ(panelColour(), "rgb(34, 44, 54)");
}

TEST_F(DesktopStyleInWindow, PortalDarkAndHighContrastThenChangesWhileRunning) {
  // Color scheme 1 asks for dark and contrast 1 for more; the dark high-contrast panel is expected
  // darker than the plain dark one checked at the end.
  open({1, 1, false});
  EXPECT_TRUE(pageReports(kDark, true));
  EXPECT_TRUE(pageReports(kMore, true));
  EXPECT_EQ(panelColour(), "rgb(11, 15, 19)");

  // Switching to light leaves the contrast setting in force, and the panel turns white.
  portal_->set("color-scheme", 2);
  EXPECT_TRUE(pageReports(kDark, false));
  EXPECT_TRUE(pageReports(kMore, true));
  EXPECT_EQ(panelColour(), "rgb(255, 255, 255)");

  portal_->set("contrast", 0);
  EXPECT_TRUE(pageReports(kMore, false));
  portal_->set("color-scheme", 1);
  EXPECT_TRUE(pageReports(kDark, true));
  EXPECT_EQ(panelColour(), "rgb(34, 44, 54)");
}

TEST_F(DesktopStyleInWindow, PortalPreferringLightOverridesGtkDarkPreference) {
  // Color scheme 2 asks for light and must win over GTK's dark preference.
  open({2, std::nullopt, true});
  EXPECT_TRUE(pageReports(kDark, false));
}

TEST_F(DesktopStyleInWindow, OlderPortalIsReadThroughRead) {
  // ReadOne fails as unknown, so the value comes through Read with its extra variant, which
  // portalNumber unwraps.
  open({1, std::nullopt, false, false});
  EXPECT_TRUE(pageReports(kDark, true));
}

TEST_F(DesktopStyleInWindow, ClosingTheWindowGivesGtkItsSettingsBack) {
  open({1, 1, false});
  ASSERT_TRUE(pageReports(kMore, true));
  gtk_widget_destroy(GTK_WIDGET(window_->window()));
  window_.reset();
  gboolean preferDark = TRUE;
  char* theme = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &preferDark,
               "gtk-theme-name", &theme, nullptr);
  const GCharPtr owned(theme);
  // The test expects the dark preference to be false again, as open set it, and the theme name to
  // be the one from before the test.
  EXPECT_FALSE(preferDark);
  EXPECT_STREQ(theme, themeBefore_.get());
}

}  // namespace
}  // namespace rungwerk::host
