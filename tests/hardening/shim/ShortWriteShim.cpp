// Preloaded into a test child: write() to the one descriptor target named by
// NIVRA_SHORT_WRITE_TARGET (a /dev/pts node) takes only 1 to 7 bytes per call, as a driver
// with a small transmit buffer may. Every other write passes through untouched.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);

WriteFn RealWrite() {
    static WriteFn real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
    return real;
}

bool IsTarget(int fd) {
    const char* target = std::getenv("NIVRA_SHORT_WRITE_TARGET");
    if (target == nullptr || *target == '\0') {
        return false;
    }
    char link[64];
    char path[256];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) {
        return false;
    }
    path[n] = '\0';
    return std::strcmp(path, target) == 0;
}

unsigned NextLength() {
    static unsigned state = 12345;
    state = state * 1103515245u + 12345u;
    return 1 + (state >> 16) % 7;
}

} // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    if (count > 1 && IsTarget(fd)) {
        const size_t shortCount = NextLength();
        if (shortCount < count) {
            count = shortCount;
        }
    }
    return RealWrite()(fd, buffer, count);
}
