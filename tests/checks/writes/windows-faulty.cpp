// SPDX-License-Identifier: MIT
// Windows programs that the Windows writes check must find at fault, each
// printing the table with CR LF line ends in a way that loses part of it:
//
//   windows-faulty.exe line-by-line   printf a line at a time in text mode, where each line is its own
//                                     write, going on after a line that failed (a hole); the reason is
//                                     the C runtime's errno
//   windows-faulty.exe one-call       one WriteFile of the whole table, which stops there, however much
//                                     of it was written
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "one-call") == 0) {
        char table[512];
        int length = 0;
        for (int i = 97; i <= 122; i++)
            length += std::snprintf(table + length, sizeof table - length, "%d \t %X \t %c\r\n", i, i, i);
        DWORD written = 0;
        return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), table, length, &written, nullptr) ? 0 : 1;
    }
    for (int i = 97; i <= 122; i++)
        std::printf("%d \t %X \t %c\n", i, i, i);
    bool failed = std::ferror(stdout) != 0;
    int reason = errno;
    if (std::fclose(stdout) != 0 || failed) {
        std::fprintf(stderr, "letter-codes: write error: %s\n", std::strerror(reason ? reason : errno));
        return 1;
    }
    return 0;
}
