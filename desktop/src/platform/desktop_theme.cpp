/*
 * Asks the settings portal over a private session-bus connection for one value, unwraps the reply
 * to an unsigned integer and maps it to a yes or no, with every failure ending as an empty answer.
 */
#include "platform/desktop_theme.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>

namespace desktop_theme {

namespace {

constexpr int kTimeoutMs = 300;

// The portal answers a variant that holds the setting's variant.
std::optional<std::uint32_t> read_uint(DBusMessageIter* it) {
    // The third pass is needed for a doubly wrapped value: depth 0 enters the outer variant, depth
    // 1 the inner one, depth 2 reads the integer. Deeper nesting gives none.
    for (int depth = 0; depth < 3; ++depth) {
        int type = dbus_message_iter_get_arg_type(it);
        if (type == DBUS_TYPE_UINT32) {
            dbus_uint32_t v = 0;
            dbus_message_iter_get_basic(it, &v);
            return v;
        }
        if (type != DBUS_TYPE_VARIANT) return std::nullopt;
        DBusMessageIter inner;
        dbus_message_iter_recurse(it, &inner);
        *it = inner;
    }
    return std::nullopt;
}

}  // namespace

std::optional<bool> prefers_dark() {
    // Without an address libdbus would try to start a bus of its own.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return std::nullopt;
    DBusError err;
    dbus_error_init(&err);
    // Private, because libdbus forbids closing a shared connection, and this one is closed below.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (!bus) {
        dbus_error_free(&err);
        return std::nullopt;
    }
    // Connections from dbus_bus_get_private otherwise end the whole process when the bus goes
    // away.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    std::optional<bool> answer;
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.portal.Desktop",
                                                     "/org/freedesktop/portal/desktop",
                                                     "org.freedesktop.portal.Settings", "Read");
    const char* ns = "org.freedesktop.appearance";
    const char* key = "color-scheme";
    if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &ns, DBUS_TYPE_STRING, &key,
                                         DBUS_TYPE_INVALID)) {
        // Blocks the calling thread until the reply, an error or the timeout; a null reply leaves
        // the answer empty.
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kTimeoutMs, &err);
        if (reply) {
            DBusMessageIter it;
            if (dbus_message_iter_init(reply, &it)) {
                // 1: prefer dark, 2: prefer light, 0: no preference.
                if (auto v = read_uint(&it); v && (*v == 1 || *v == 2)) answer = *v == 1;
            }
            dbus_message_unref(reply);
        }
        dbus_error_free(&err);
    }
    if (call) dbus_message_unref(call);
    // A private connection must be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return answer;
}

}  // namespace desktop_theme
