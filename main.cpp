// SPDX-License-Identifier: MIT
// letter-codes: print the character code of each letter from "a" to "z",
// in decimal and in upper-case hexadecimal, followed by the letter itself.

#include <cerrno>
#include <cstdio>
#include <cstring>

int main()
{
    for (int i = 97; i <= 122; i++)
        std::printf("%d \t %X \t %c\n", i, i, i);

    // The stream remembers a write that failed, and closing it writes out
    // whatever is still buffered, so one check here covers every line.
    // Keep the reason of an earlier failure: a successful close may change
    // errno.
    bool failed = std::ferror(stdout) != 0;
    int reason = errno;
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
