#include "platform/LibraryOnDemand.h"

#include <dlfcn.h>

bool LibraryOnDemand::load() {
    std::call_once(opened_, [this] {
        // Never closed: its functions may be in use on any thread until exit.
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) error_ = QString::fromLocal8Bit(dlerror());
    });
    return handle_ != nullptr;
}

void* LibraryOnDemand::address(const char* name) {
    if (!load()) return nullptr;
    dlerror();
    void* found = dlsym(handle_, name);
    if (!found)
        error_ = QStringLiteral("%1: no %2").arg(QLatin1String(soname_), QLatin1String(name));
    return found;
}

QString LibraryOnDemand::whyNot() const { return error_; }
