// SPDX-License-Identifier: MIT
// letter-codes: print the character code of each letter from "a" to "z",
// in decimal and in upper-case hexadecimal, followed by the letter itself.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>

// Writes all SIZE bytes of DATA to FD, in as many calls as it takes: a call
// interrupted by a signal is made again, a partial write goes on where it
// stopped, and an output in non-blocking mode (the parent's choice, left as
// it is) that is full is waited for, however long its reader takes. Returns
// 0, or the errno of the first failure, before which what was written is a
// prefix of DATA. A write that writes nothing counts as a full device.
static int write_all(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
        } else if (written == 0) {
            return ENOSPC;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd output = {};
            output.fd = fd;
            output.events = POLLOUT;
            while (poll(&output, 1, -1) == -1) {
                if (errno != EINTR)
                    return errno;
            }
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Formats the whole table into one buffer, so that it goes out in one write
// in the common case, and a failure leaves no hole in what arrived; then
// closes the output, as a device may report a failure only then (a network
// file system, say). Returns 0, or the errno of the call that failed.
static int write_table()
{
    char table[26 * sizeof "122 \t 7A \t z\n"];
    std::size_t length = 0;
    for (int i = 97; i <= 122; i++) {
        int line = std::snprintf(table + length, sizeof table - length, "%d \t %X \t %c\n", i, i, i);
        length += static_cast<std::size_t>(line);
    }
    int reason = write_all(1, table, length);
    // An interrupted close has still closed the descriptor on Linux: nothing
    // is left to try again.
    if (reason == 0 && close(1) != 0 && errno != EINTR)
        reason = errno;
    return reason;
}
#else
// Windows: the text-mode stream ends each line with CR LF. It remembers a
// failed write, and closing it writes out whatever is still buffered, so one
// check at the end covers every line. Returns 0, or the errno of the failure.
static int write_table()
{
    for (int i = 97; i <= 122; i++)
        std::printf("%d \t %X \t %c\n", i, i, i);
    // A successful close may change errno: keep an earlier failure's reason.
    bool failed = std::ferror(stdout) != 0;
    int reason = errno != 0 ? errno : EIO;
    if (std::fclose(stdout) != 0)
        return errno != 0 ? errno : EIO;
    return failed ? reason : 0;
}
#endif

int main()
{
    int reason = write_table();
    if (reason != 0) {
        std::fprintf(stderr, "letter-codes: write error: %s\n", std::strerror(reason));
        return 1;
    }
    return 0;
}
