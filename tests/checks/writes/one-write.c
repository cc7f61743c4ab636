// SPDX-License-Identifier: MIT
// A program that the writes check must find at fault: it copies the file
// LETTER_CODES_TABLE names to standard output in one write(2), and stops
// there, whether that write was interrupted or cut short.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

int main(void)
{
    char table[4096];
    int fd = open(getenv("LETTER_CODES_TABLE"), O_RDONLY);
    ssize_t size = fd == -1 ? -1 : read(fd, table, sizeof table);
    return size > 0 && write(1, table, (size_t)size) == size ? 0 : 1;
}
