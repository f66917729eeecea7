/*
 * Serves the page's app-scheme requests from an in-memory asset table. WebKit calls the registered
 * handler for each request, the handler looks up the path in the table, and the request ends
 * either with a 200 response carrying the asset's bytes and media type or with a GIO error.
 * Registration also marks the scheme secure and CORS-enabled on the context's security manager.
 */
#include "host/scheme_handler.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>
#include <variant>

#include "host/gobject_ptr.h"

namespace rungwerk::host {
namespace {

void finishWithAsset(WebKitURISchemeRequest* request, Asset asset) {
  // GBytes takes the decompressed buffer over without copying it.
  auto* buffer = new std::vector<std::uint8_t>(std::move(asset.bytes));
  // The lambda captures nothing, so it converts to the plain free function GBytes calls when the
  // last holder lets go, and the vector is deleted there.
  GBytes* bytes = g_bytes_new_with_free_func(
      buffer->data(), buffer->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, buffer);
  const auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  // The memory stream keeps its own reference to the bytes, so dropping this one leaves the data
  // alive; the length was read first.
  g_bytes_unref(bytes);

  const auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), length));
  const std::string mediaType(asset.mediaType);
  webkit_uri_scheme_response_set_content_type(response.get(), mediaType.c_str());
  // The content type above only steers WebKit; the page's fetch() sees the headers.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", mediaType.c_str());
  soup_message_headers_replace(headers, "Content-Length", std::to_string(length).c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finishWithError(WebKitURISchemeRequest* request, AssetError error) {
  // Only NotFound is reported as missing; any other lookup error is reported as damaged data.
  const bool missing = error == AssetError::NotFound;
  GError* failure =
      g_error_new(G_IO_ERROR, missing ? G_IO_ERROR_NOT_FOUND : G_IO_ERROR_INVALID_DATA,
                  missing ? "%s is not part of the application" : "%s is damaged",
                  webkit_uri_scheme_request_get_path(request));
  webkit_uri_scheme_request_finish_error(request, failure);
  g_error_free(failure);
}

void serveRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const AssetTable*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is looked up as the empty path rather than handing null to the table.
  AssetLookup found = assets.lookup(path != nullptr ? path : "");
  if (auto* asset = std::get_if<Asset>(&found)) {
    finishWithAsset(request, std::move(*asset));
  } else {
    finishWithError(request, std::get<AssetError>(found));
  }
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, const AssetTable& assets) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, serveRequest,
                                         const_cast<AssetTable*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace rungwerk::host
