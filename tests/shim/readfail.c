/* A read(2) that fails part-way, preloaded by the read-error cases of the
   end-to-end tables. Descriptors whose target (as /proc/self/fd names it)
   contains READFAIL_NAME deliver READFAIL_BYTES bytes in all, then every
   further read of them fails with EIO, as a bad disk or a lost network
   file system would. Other descriptors read as usual. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static long long delivered;

static int watched(int fd) {
    const char *name = getenv("READFAIL_NAME");
    if (name == NULL || *name == '\0')
        return 0;
    char path[64], target[4096];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    ssize_t k = readlink(path, target, sizeof target - 1);
    if (k <= 0)
        return 0;
    target[k] = '\0';
    return strstr(target, name) != NULL;
}

ssize_t read(int fd, void *buf, size_t n) {
    if (!watched(fd))
        return syscall(SYS_read, fd, buf, n);
    const char *b = getenv("READFAIL_BYTES");
    long long limit = b ? atoll(b) : 0;
    if (delivered >= limit) {
        errno = EIO;
        return -1;
    }
    if ((long long)n > limit - delivered)
        n = (size_t)(limit - delivered);
    ssize_t r = syscall(SYS_read, fd, buf, n);
    if (r > 0)
        delivered += r;
    return r;
}
