#pragma once

#include "engine/platform/SharedLibrary.h"

#include <curl/curl.h>

namespace eng {

// The libcurl functions the picture downloads call, from the library opened at the first download: libcurl
// and its TLS, Kerberos, LDAP, SSH and HTTP/2 libraries are then loaded only by runs that download.
struct CurlCalls {
    CurlCalls()
    {
        library.Bind(GlobalInit, "curl_global_init");
        library.Bind(EasyInit, "curl_easy_init");
        library.Bind(EasySetopt, "curl_easy_setopt");
        library.Bind(EasyPerform, "curl_easy_perform");
        library.Bind(EasyGetinfo, "curl_easy_getinfo");
        library.Bind(EasyCleanup, "curl_easy_cleanup");
        library.Bind(EasyStrerror, "curl_easy_strerror");
        if (library.Ok()) {
            GlobalInit(CURL_GLOBAL_DEFAULT);
        }
    }
    CurlCalls(const CurlCalls&) = delete;
    CurlCalls& operator=(const CurlCalls&) = delete;

    // Opened once for the run, on first use from any thread (curl_global_init must run once, before any
    // other call, and is not safe to run on two threads at once).
    static const CurlCalls& Get()
    {
        static const CurlCalls calls;
        return calls;
    }

    bool Ok() const { return library.Ok(); }

    SharedLibrary library{"libcurl.so.4"};
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_perform) EasyPerform = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_easy_strerror) EasyStrerror = nullptr;
};

} // namespace eng
