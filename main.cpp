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
    // A parent may have made standard output non-blocking (a pipe it shares,
    // a terminal), and that mode belongs to the parent. There a write to a
    // full pipe fails at once instead of waiting. So the whole table is kept
    // for one write at the end, made only once the output can take it.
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
    // Wait until a write can go through. A pipe takes a write of up to
    // PIPE_BUF bytes (at least 512) whole or not at all, and the table is
    // 335 bytes, so it then goes in one piece. Should another writer fill
    // the pipe first, the write fails and is reported: the stream may have
    // dropped the table, so it is never written again.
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
