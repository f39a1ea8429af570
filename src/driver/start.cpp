// The start of a process: the interpreter runs on a thread with a large
// stack, so that deeply recursive programs and deeply nested expressions
// have room. The reservation is only address space; pages are touched as
// used.
#include "awk.h"

#include <pthread.h>
#include <sys/resource.h>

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

constexpr size_t MiB = size_t(1) << 20;

// The stack asked for, from the limits in force: 1 GiB, or a larger stack
// limit (ulimit -s) when one is set. Under a limit on address space (ulimit
// -v) the reservation counts against what the program's data may use, so
// it is then at most an eighth of that limit: a 2 GiB limit leaves the
// data 1.75 GiB rather than 1 GiB.
size_t stacksize() {
    size_t size = 1024 * MiB;
    rlimit rl;
    if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur > size)
        size = rl.rlim_cur;
    if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && size > rl.rlim_cur / 8)
        size = rl.rlim_cur / 8;
    return size < 8 * MiB ? 8 * MiB : size;
}

} // namespace

int startawk(int argc, char **argv) {
    MainArgs m = {argc, argv, 0};
    // Halve the request while the thread cannot be had (little address
    // space left); below 8 MiB the process's own stack serves.
    for (size_t sz = stacksize(); sz >= 8 * MiB; sz /= 2) {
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
