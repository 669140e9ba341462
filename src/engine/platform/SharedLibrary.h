#pragma once

#include <dlfcn.h>

#include <string>

namespace eng {

// A shared library opened by its run-time name when a run first needs it, rather than by the dynamic loader
// at start, so that runs which never need it (headless runs and sound, pictures that are all drawings, no
// download) do not pay for loading it and everything it depends on. Once opened it stays mapped to the end
// of the process, as a library linked at start would: what it keeps (SDL's state, a decoder's tables) still
// has a name in a leak report, and nothing it registered can be called after its code is gone. The loader
// counts opens, so every holder may open its own.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname)
        : handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
    {
        if (!handle) {
            const char* why = dlerror();
            error = why ? why : std::string("cannot open ") + soname;
        }
    }
    ~SharedLibrary()
    {
        if (handle) {
            dlclose(handle);
        }
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Points `function` at the library's function of that name (null when missing, and Ok() turns false).
    template <class Function>
    void Bind(Function& function, const char* name)
    {
        function = handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
        if (!function && error.empty()) {
            error = std::string("no ") + name + " in the library";
        }
    }

    // Opened, with every function bound so far found.
    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

private:
    void* handle;
    std::string error;
};

} // namespace eng
