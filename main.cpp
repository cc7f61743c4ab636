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

#define LETTER_CODES_LINE_END "\n"
#else
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Windows ends each line with CR LF, as its text files do.
#define LETTER_CODES_LINE_END "\r\n"
#endif

// One line of the table: the code in decimal, in upper-case hexadecimal, and
// the letter.
static const char line_format[] = "%d \t %X \t %c" LETTER_CODES_LINE_END;
// No line is longer than its format: in place of two characters each, %d
// writes at most three digits, %X two and %c one.
static const std::size_t table_size = 26 * sizeof line_format;

// Formats the whole table into TABLE, of table_size bytes, so that it goes
// out in one write in the common case, and a failure leaves no hole in what
// arrived. Returns its length.
static std::size_t format_table(char *table)
{
    std::size_t length = 0;
    for (int i = 97; i <= 122; i++) {
        int line = std::snprintf(table + length, table_size - length, line_format, i, i, i);
        length += static_cast<std::size_t>(line);
    }
    return length;
}

#ifndef _WIN32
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

// Writes the table, then closes the output, as a device may report a failure
// only then (a network file system, say). Returns 0, or the errno of the call
// that failed.
static int write_table()
{
    char table[table_size];
    int reason = write_all(1, table, format_table(table));
    // An interrupted close has still closed the descriptor on Linux: nothing
    // is left to try again.
    if (reason == 0 && close(1) != 0 && errno != EINTR)
        reason = errno;
    return reason;
}
#else
// The errno whose text names the reason of a failed WriteFile, as Linux
// names it. The C runtime's own mapping would say "Invalid argument" for
// most of them. Wine turns a reader that has gone into
// ERROR_PIPE_NOT_CONNECTED, a full disk into ERROR_DISK_FULL, a closed
// descriptor into ERROR_INVALID_HANDLE, Linux's EIO into ERROR_NOT_READY and
// any other failure into ERROR_GEN_FAILURE: those and any other error are an
// input/output error here. The C runtime's texts of these five errnos are
// Linux's.
static int reason_of(DWORD error)
{
    switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    default:
        return EIO;
    }
}

// Writes the table, its CR LF bytes as they are, to the standard output
// handle, past the C runtime, whose text mode would write each line apart and
// whose errno loses the reason of a failure. A partial write goes on where it
// stopped; the first failure stops it, after a prefix of the table. Returns 0,
// or the errno of the failure.
static int write_table()
{
    char table[table_size];
    const char *data = table;
    std::size_t size = format_table(table);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(output, data, static_cast<DWORD>(size), &written, nullptr))
            return reason_of(GetLastError());
        // A write that writes nothing counts as a full device.
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
    }
    return 0;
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
