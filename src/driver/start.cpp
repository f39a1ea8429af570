// The start of a process: the interpreter runs on a thread with a very
// large stack, so that deeply recursive programs and deeply nested
// expressions have room. The reservation is only address space; pages are
// touched as used.
#include "awk.h"

#include <pthread.h>

namespace {

struct MainArgs {
    int argc;
    char **argv;
    int status;
};

void *awkthread(void *p) {
    MainArgs *m = static_cast<MainArgs *>(p);
    m->status = awkmain(m->argc, m->argv);
    return nullptr;
}

} // namespace

int startawk(int argc, char **argv) {
    MainArgs m = {argc, argv, 0};
    // Try a generous stack first and fall back when the address space is limited.
    static const size_t sizes[] = {size_t(1) << 30, size_t(256) << 20, size_t(64) << 20};
    for (size_t sz : sizes) {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0) break;
        pthread_t t;
        bool started = pthread_attr_setstacksize(&attr, sz) == 0 &&
                       pthread_create(&t, &attr, awkthread, &m) == 0;
        pthread_attr_destroy(&attr);
        if (started) {
            pthread_join(t, nullptr);
            return m.status;
        }
    }
    return awkmain(argc, argv);
}
