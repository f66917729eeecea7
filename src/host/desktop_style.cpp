#include "host/desktop_style.h"

#include <gtk/gtk.h>

#include <cstring>
#include <string>

namespace rungwerk::host {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
constexpr const char* kContrast = "contrast";
constexpr int kReadTimeoutMs = 2000;

DesktopAppearance fromGtkSettings() {
  DesktopAppearance appearance;
  gboolean preferDark = FALSE;
  char* theme = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &preferDark,
               "gtk-theme-name", &theme, nullptr);
  const GCharPtr owned(theme);
  appearance.gtkPrefersDark = preferDark != FALSE;
  appearance.gtkThemeName = theme != nullptr ? theme : "";
  return appearance;
}

// A session bus to ask, if the session has one. Without one, GIO would start a bus of its own
// through X11 autolaunch, which would outlive us and answer nothing useful.
bool sessionBusExists() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
  const GCharPtr socket(g_build_filename(g_get_user_runtime_dir(), "bus", nullptr));
  return g_file_test(socket.get(), G_FILE_TEST_EXISTS);
}

// The portal wraps a setting's value in one variant (ReadOne) or two (the older Read).
std::optional<std::uint32_t> portalNumber(GVariant* value) {
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  std::optional<std::uint32_t> number;
  if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) number = g_variant_get_uint32(inner);
  g_variant_unref(inner);
  return number;
}

struct PendingRead {
  DesktopStyle* style;
  std::string key;
  bool older;  // asked through Read, after ReadOne was unknown
};

}  // namespace

DesktopStyle::DesktopStyle()
    : appearance_(fromGtkSettings()),
      cancellable_(GObjectPtr<GCancellable>::adopt(g_cancellable_new())) {
  apply();
  if (sessionBusExists()) g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), &onBus, this);
}

DesktopStyle::~DesktopStyle() {
  // Replies still on their way find the operation cancelled and this object untouched.
  g_cancellable_cancel(cancellable_.get());
  if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
  // GTK's settings as the desktop had them, for whatever window the process opens next.
  setGtkSettings({appearance_.gtkPrefersDark, appearance_.gtkThemeName});
}

void DesktopStyle::onBus(GObject*, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    // Cancelled with its owner gone, or no bus after all: GTK's settings stay in charge.
    g_error_free(error);
    return;
  }
  auto* style = static_cast<DesktopStyle*>(self);
  style->bus_ = GObjectPtr<GDBusConnection>::adopt(bus);
  style->subscription_ = g_dbus_connection_signal_subscribe(
      bus, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kAppearance,
      G_DBUS_SIGNAL_FLAGS_NONE, &onChanged, style, nullptr);
  style->read(kColorScheme);
  style->read(kContrast);
}

void DesktopStyle::read(const char* key) {
  auto* pending = new PendingRead{this, key, false};
  g_dbus_connection_call(bus_.get(), kPortalName, kPortalPath, kSettingsInterface, "ReadOne",
                         g_variant_new("(ss)", kAppearance, key), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, kReadTimeoutMs, cancellable_.get(), &onRead,
                         pending);
}

void DesktopStyle::onRead(GObject* source, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<PendingRead*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) {
    GVariant* value = g_variant_get_child_value(reply, 0);
    pending->style->take(pending->key.c_str(), value);
    g_variant_unref(value);
    g_variant_unref(reply);
  } else if (!pending->older && g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
    // A portal from before ReadOne: the same question through Read.
    g_dbus_connection_call(G_DBUS_CONNECTION(source), kPortalName, kPortalPath, kSettingsInterface,
                           "Read", g_variant_new("(ss)", kAppearance, pending->key.c_str()),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kReadTimeoutMs,
                           pending->style->cancellable_.get(), &onRead,
                           new PendingRead{pending->style, pending->key, true});
  }
  // Any other failure (no portal, no such key, cancelled) leaves the setting unsaid.
  if (error != nullptr) g_error_free(error);
  delete pending;
}

void DesktopStyle::onChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                             GVariant* parameters, gpointer self) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const char* space = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  if (std::strcmp(space, kAppearance) == 0) static_cast<DesktopStyle*>(self)->take(key, value);
  g_variant_unref(value);
}

void DesktopStyle::take(const char* key, GVariant* value) {
  const std::optional<std::uint32_t> number = portalNumber(value);
  if (std::strcmp(key, kColorScheme) == 0) {
    appearance_.portalColorScheme = number;
  } else if (std::strcmp(key, kContrast) == 0) {
    appearance_.portalContrast = number;
  } else {
    return;
  }
  apply();
}

void DesktopStyle::apply() const { setGtkSettings(gtkSettingsFor(current(), appearance_)); }

void DesktopStyle::setGtkSettings(const GtkStyleSettings& wanted) {
  const DesktopAppearance now = fromGtkSettings();
  GtkSettings* settings = gtk_settings_get_default();
  // Set only what differs: a theme set again is a theme loaded again.
  if (now.gtkPrefersDark != wanted.preferDark) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", wanted.preferDark ? TRUE : FALSE,
                 nullptr);
  }
  if (now.gtkThemeName != wanted.themeName && !wanted.themeName.empty()) {
    g_object_set(settings, "gtk-theme-name", wanted.themeName.c_str(), nullptr);
  }
}

}  // namespace rungwerk::host
