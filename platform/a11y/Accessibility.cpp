#include "platform/a11y/Accessibility.h"

#include "platform/a11y/AtkObjects.h"
#include "platform/a11y/GLibLoop.h"
#include "platform/ui/Backend.h"

#include <gio/gio.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace platform::a11y {

namespace {

// The bridge library GTK loads the same way; its entry point.
constexpr const char* kBridgeLibrary = "libatk-bridge-2.0.so.0";
using BridgeInit = int (*)(int*, char***);

struct Session {
    std::string appName;
    GLibLoop loop;
    GDBusConnection* bus = nullptr;
    bool started = false;
};

Session& TheSession() {
    static Session session;
    return session;
}

// The launcher's status properties: assistive technology wanted, a screen reader on.
bool AnyWanted(GVariant* properties) {
    gboolean on = FALSE;
    for (const char* key : {"IsEnabled", "ScreenReaderEnabled"}) {
        if (g_variant_lookup(properties, key, "b", &on) && on) {
            return true;
        }
    }
    return false;
}

void OnStatusChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     gpointer) {
    GVariant* changed = nullptr;
    g_variant_get(parameters, "(&s@a{sv}@as)", nullptr, &changed, nullptr);
    if (changed && AnyWanted(changed)) {
        StartNow(TheSession().appName);
    }
    if (changed) {
        g_variant_unref(changed);
    }
}

void OnStatus(GObject* source, GAsyncResult* result, gpointer) {
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply) {
        return; // no launcher runs: no screen reader either, until one starts it
    }
    GVariant* properties = nullptr;
    g_variant_get(reply, "(@a{sv})", &properties);
    if (AnyWanted(properties)) {
        StartNow(TheSession().appName);
    }
    g_variant_unref(properties);
    g_variant_unref(reply);
}

void OnBus(GObject*, GAsyncResult* result, gpointer) {
    Session& session = TheSession();
    session.bus = g_bus_get_finish(result, nullptr);
    if (!session.bus) {
        return; // no session bus: no screen reader can reach us
    }
    constexpr const char* kLauncher = "org.a11y.Bus";
    constexpr const char* kPath = "/org/a11y/bus";
    g_dbus_connection_signal_subscribe(session.bus, kLauncher, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                       kPath, "org.a11y.Status", G_DBUS_SIGNAL_FLAGS_NONE, OnStatusChanged, nullptr,
                                       nullptr);
    // Asking must not start the launcher: a desktop without one has no screen reader.
    g_dbus_connection_call(session.bus, kLauncher, kPath, "org.freedesktop.DBus.Properties", "GetAll",
                           g_variant_new("(s)", "org.a11y.Status"), G_VARIANT_TYPE("(a{sv})"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, OnStatus, nullptr);
}

bool TurnedOff() {
    const char* off = std::getenv("NO_AT_BRIDGE");
    return off && std::strcmp(off, "1") == 0;
}

// A session bus named in the environment or at its usual place. Without one no screen
// reader can reach us, and asking GIO would start a bus of its own (autolaunch).
bool HasSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS);
}

void UseGLibLoop() {
    if (Backend* backend = Backend::Current()) {
        backend->SetLoopSource(&TheSession().loop);
    }
}

} // namespace

void StartWhenAsked(std::string appName) {
    Backend* backend = Backend::Current();
    if (!backend || TurnedOff() || !HasSessionBus()) {
        return;
    }
    TheSession().appName = std::move(appName);
    backend->PostIdle([] {
        UseGLibLoop();
        g_bus_get(G_BUS_TYPE_SESSION, nullptr, OnBus, nullptr);
    });
}

bool StartNow(std::string appName) {
    Session& session = TheSession();
    if (session.started) {
        return true;
    }
    session.started = true;
    UseGLibLoop();
    InstallAtkObjects(std::move(appName));
    void* library = dlopen(kBridgeLibrary, RTLD_NOW | RTLD_LOCAL);
    auto init = library ? reinterpret_cast<BridgeInit>(dlsym(library, "atk_bridge_adaptor_init")) : nullptr;
    if (!init || init(nullptr, nullptr) != 0) {
        std::cerr << "nimbrel: screen readers cannot be served: "
                  << (library ? "the ATK bridge did not start" : dlerror()) << "\n";
        return false;
    }
    return true;
}

} // namespace platform::a11y
