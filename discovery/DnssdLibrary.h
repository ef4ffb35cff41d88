#pragma once
// Avahi's client library, loaded when a DNS-SD search first starts instead of
// with the program: it brings libdbus, libsystemd and their crypto and
// compression libraries, which every start without that search would map and
// bind for nothing. Loaded once, never unloaded.

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

#include <string>

struct DnssdLibrary {
    decltype(&avahi_threaded_poll_new) threadedPollNew;
    decltype(&avahi_threaded_poll_get) threadedPollGet;
    decltype(&avahi_threaded_poll_start) threadedPollStart;
    decltype(&avahi_threaded_poll_stop) threadedPollStop;
    decltype(&avahi_threaded_poll_free) threadedPollFree;
    decltype(&avahi_client_new) clientNew;
    decltype(&avahi_client_free) clientFree;
    decltype(&avahi_client_errno) clientErrno;
    decltype(&avahi_strerror) strError;
    decltype(&avahi_service_browser_new) serviceBrowserNew;
    decltype(&avahi_service_resolver_new) serviceResolverNew;
    decltype(&avahi_service_resolver_free) serviceResolverFree;
    decltype(&avahi_address_snprint) addressSnprint;
    decltype(&avahi_string_list_get_next) stringListGetNext;
    decltype(&avahi_string_list_get_text) stringListGetText;
    decltype(&avahi_string_list_get_size) stringListGetSize;
};

// The library's functions, or nullptr when it or one of them cannot be
// loaded; error then says why. The first call loads it.
const DnssdLibrary* LoadDnssdLibrary(std::string& error);
