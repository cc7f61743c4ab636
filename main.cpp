// SPDX-License-Identifier: MIT
// letter-codes: print the character code of each letter from "a" to "z",
// in decimal and in upper-case hexadecimal, followed by the letter itself.

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#endif

int main()
{
#ifndef _WIN32
    // A parent that shares standard output may have made it non-blocking,
    // and that mode is the parent's to keep: a write to a full pipe then
    // fails at once. There the table is kept whole for one write at the end.
    int mode = fcntl(1, F_GETFL);
    bool nonblocking = mode != -1 && (mode & O_NONBLOCK) != 0;
    if (nonblocking)
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
#endif

    for (int i = 97; i <= 122; i++)
        std::printf("%d \t %X \t %c\n", i, i, i);

    // The stream remembers a write that failed, and closing it writes out
    // whatever is still buffered, so one check here covers every line.
    // Keep the reason of an earlier failure: a successful close may change
    // errno.
    bool failed = std::ferror(stdout) != 0;
    int reason = errno;
#ifndef _WIN32
    // Wait until the output can take the table: a pipe takes a write of up
    // to PIPE_BUF bytes (at least 512; the table has 335) whole or not at
    // all. Should another writer fill it first, the failed write is reported,
    // and the table not written again, as the stream may have dropped it.
    if (nonblocking && !failed) {
        pollfd output = {};
        output.fd = 1;
        output.events = POLLOUT;
        while (poll(&output, 1, -1) == -1 && errno == EINTR) {
        }
    }
#endif
    if (std::fclose(stdout) != 0) {
        failed = true;
        reason = errno;
    }
    if (failed) {
        std::fprintf(stderr, "letter-codes: write error: %s\n", std::strerror(reason));
        return 1;
    }
    return 0;
}
