// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into a dynamically linked program: each write(2) to
// standard output writes at most LETTER_CODES_SHORT_WRITE bytes (default
// 100), as a pipe, socket or terminal may, so that a program that writes its
// output in one call needs a second and a third. Each is a real system call,
// which strace sees and can make fail. With LETTER_CODES_CLOSE_FAILS set,
// closing standard output fails with EIO, as a network file system may
// report a write that failed only then. With LETTER_CODES_WRITE_NOTHING=N,
// the Nth write to standard output writes nothing and returns 0, as a full
// device may.
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

int close(int fd)
{
    if (fd == 1 && getenv("LETTER_CODES_CLOSE_FAILS")) {
        syscall(SYS_close, fd);
        errno = EIO;
        return -1;
    }
    return (int)syscall(SYS_close, fd);
}

ssize_t write(int fd, const void *data, size_t size)
{
    static unsigned long writes;
    const char *nothing = getenv("LETTER_CODES_WRITE_NOTHING");
    if (fd == 1 && nothing && ++writes == strtoul(nothing, NULL, 10))
        return 0;
    const char *limit = getenv("LETTER_CODES_SHORT_WRITE");
    size_t most = limit ? (size_t)strtoul(limit, NULL, 10) : 100;
    if (fd == 1 && most > 0 && size > most)
        size = most;
    return syscall(SYS_write, fd, data, size);
}
