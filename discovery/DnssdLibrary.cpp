/*
 * Loads Avahi's client library at run time with dlopen and fills a DnssdLibrary with one pointer
 * per needed function. Load makes a single attempt. LoadDnssdLibrary keeps that attempt's result
 * in a function-local static, so every later call returns the same table, or nullptr with the same
 * error, without retrying.
 */
#include "discovery/DnssdLibrary.h"

#include <dlfcn.h>

namespace {

// The outcome of the one load attempt; ok is true only when every function was bound.
struct Loaded {
    DnssdLibrary functions{};
    std::string error;
    bool ok = false;
};

// The soname the headers were written for; libavahi-common comes with it.
constexpr const char* kSoname = "libavahi-client.so.3";

template <typename Function>
bool Bind(void* handle, const char* name, Function& function, std::string& error) {
    // On a missing symbol, error names it, so the caller learns which function the installed
    // library lacks.
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr)
        error = std::string(kSoname) + " has no " + name;
    return function != nullptr;
}

Loaded Load() {
    Loaded loaded;
    // RTLD_NOW makes unresolved dependencies fail here rather than at a first call. RTLD_LOCAL
    // keeps the library's symbols out of the global namespace.
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.error = why != nullptr ? why : kSoname;
        return loaded;
    }
    DnssdLibrary& f = loaded.functions;
    std::string& e = loaded.error;
    // The && chain stops at the first missing function, so error names that one and the remaining
    // pointers stay null.
    loaded.ok = Bind(handle, "avahi_threaded_poll_new", f.threadedPollNew, e) &&
                Bind(handle, "avahi_threaded_poll_get", f.threadedPollGet, e) &&
                Bind(handle, "avahi_threaded_poll_start", f.threadedPollStart, e) &&
                Bind(handle, "avahi_threaded_poll_stop", f.threadedPollStop, e) &&
                Bind(handle, "avahi_threaded_poll_free", f.threadedPollFree, e) &&
                Bind(handle, "avahi_client_new", f.clientNew, e) &&
                Bind(handle, "avahi_client_free", f.clientFree, e) &&
                Bind(handle, "avahi_client_errno", f.clientErrno, e) && Bind(handle, "avahi_strerror", f.strError, e) &&
                Bind(handle, "avahi_service_browser_new", f.serviceBrowserNew, e) &&
                Bind(handle, "avahi_service_resolver_new", f.serviceResolverNew, e) &&
                Bind(handle, "avahi_service_resolver_free", f.serviceResolverFree, e) &&
                Bind(handle, "avahi_address_snprint", f.addressSnprint, e) &&
                Bind(handle, "avahi_string_list_get_next", f.stringListGetNext, e) &&
                Bind(handle, "avahi_string_list_get_text", f.stringListGetText, e) &&
                Bind(handle, "avahi_string_list_get_size", f.stringListGetSize, e);
    // A library without every function is of no use; its pages are not worth keeping.
    if (!loaded.ok)
        dlclose(handle);
    return loaded;
}

} // namespace

const DnssdLibrary* LoadDnssdLibrary(std::string& error) {
    // Static initialisation runs once, even when several threads make the first call together. A
    // failure is remembered for the life of the process.
    static const Loaded loaded = Load();
    error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}
