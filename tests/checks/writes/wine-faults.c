// SPDX-License-Identifier: MIT
// Runs a command, such as a Windows program under Wine, with the writes to
// this tool's own standard output cut short and failing, as a pipe, a full
// disk or a reader that has gone would make them:
//
//   wine-faults MOST FAULTS COMMAND [ARGUMENT...]
//
// Every write(2) that the command or any process it starts makes to the file
// that is this tool's standard output, by whatever descriptor (Wine writes
// through one of its own), writes at most MOST bytes (0: as many as asked
// for). FAULTS, such as "2=EINTR,3+=EIO" ("-" for none), makes the Nth such
// write fail with that errno, without writing anything; N+ the Nth and every
// later one, as a full disk or a reader that has gone does. Other descriptors
// are left alone: Wine's own pipes and the shell's command substitutions.
// The tool exits with the command's status, or 128 + the signal that ended
// it. x86_64 Linux only: it reads and sets the system call's registers.
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef __x86_64__
#error "wine-faults sets x86_64 registers"
#endif

// The errors FAULTS may name.
// name, errno
static const struct {
    const char *name;
    int value;
} errors[] = {
    {"EINTR", EINTR}, {"EAGAIN", EAGAIN}, {"EIO", EIO}, {"EPIPE", EPIPE}, {"ENOSPC", ENOSPC},
    {"EFBIG", EFBIG}, {"ECONNRESET", ECONNRESET}, {"EBADF", EBADF},
};

enum { most_faults = 16 };
// The faults asked for: write number, whether every later write fails too, errno.
static struct {
    long write;
    int later;
    int error;
} faults[most_faults];
static int fault_count;

static void die(const char *what)
{
    fprintf(stderr, "wine-faults: %s\n", what);
    exit(2);
}

static void read_faults(char *text)
{
    if (strcmp(text, "-") == 0)
        return;
    for (char *item = strtok(text, ","); item; item = strtok(NULL, ",")) {
        char *name = strchr(item, '=');
        if (!name || fault_count == most_faults)
            die("FAULTS is a list such as 2=EINTR,3+=EIO, of at most 16");
        *name++ = '\0';
        char *end;
        faults[fault_count].write = strtol(item, &end, 10);
        faults[fault_count].later = strcmp(end, "+") == 0;
        if (*end && !faults[fault_count].later)
            faults[fault_count].write = 0;
        faults[fault_count].error = 0;
        for (size_t i = 0; i < sizeof errors / sizeof errors[0]; i++) {
            if (strcmp(errors[i].name, name) == 0)
                faults[fault_count].error = errors[i].value;
        }
        if (faults[fault_count].write < 1 || faults[fault_count].error == 0)
            die("a fault is N=ERROR or N+=ERROR, N from 1, ERROR one of EINTR EAGAIN EIO EPIPE ENOSPC EFBIG ECONNRESET EBADF");
        fault_count++;
    }
}

// Whether descriptor FD of process PID is the file OUTPUT.
static int is_output(pid_t pid, unsigned long long fd, const struct stat *output)
{
    char path[64];
    struct stat file;
    snprintf(path, sizeof path, "/proc/%d/fd/%llu", (int)pid, fd);
    return stat(path, &file) == 0 && file.st_dev == output->st_dev && file.st_ino == output->st_ino;
}

// The processes whose write to the output is skipped now, and the errno
// that the write's exit gets.
// process, errno
enum { most_processes = 256 };
static struct {
    pid_t pid;
    int error;
} failing[most_processes];

// The row of PID in failing, or -1; with ADD, a free row is given to PID.
static int failing_row(pid_t pid, int add)
{
    for (int i = 0; i < most_processes; i++) {
        if (failing[i].pid == pid)
            return i;
    }
    for (int i = 0; add && i < most_processes; i++) {
        if (failing[i].pid == 0) {
            failing[i].pid = pid;
            return i;
        }
    }
    if (add)
        die("more than 256 processes fail a write at once");
    return -1;
}

int main(int argc, char **argv)
{
    if (argc < 4)
        die("usage: wine-faults MOST FAULTS COMMAND [ARGUMENT...]");
    unsigned long long most = strtoull(argv[1], NULL, 10);
    read_faults(argv[2]);
    struct stat output;
    if (fstat(1, &output) != 0)
        die("standard output is closed");

    pid_t child = fork();
    if (child == -1)
        die("cannot fork");
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, NULL, NULL);
        raise(SIGSTOP);
        execvp(argv[3], argv + 3);
        perror("wine-faults: exec");
        _exit(127);
    }
    int status;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        die("the command did not stop for tracing");
    long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE |
                   PTRACE_O_TRACEEXEC;
    if (ptrace(PTRACE_SETOPTIONS, child, NULL, (void *)options) != 0)
        die("cannot trace the command");
    ptrace(PTRACE_SYSCALL, child, NULL, NULL);

    long writes = 0;
    for (;;) {
        pid_t pid = waitpid(-1, &status, __WALL);
        if (pid == -1) {
            if (errno == EINTR)
                continue;
            die("waitpid failed");
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            int row = failing_row(pid, 0);
            if (row >= 0)
                failing[row].pid = 0;
            // Wine leaves services running (services.exe, winedevice.exe), started by the command and
            // traced with it: the command's end is the end, which leaves them untraced.
            if (pid == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            continue;
        }
        if (!WIFSTOPPED(status))
            continue;
        int signal = WSTOPSIG(status);
        int deliver = 0;
        if (signal == (SIGTRAP | 0x80)) {
            struct __ptrace_syscall_info info;
            if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, (void *)sizeof info, &info) <= 0)
                die("PTRACE_GET_SYSCALL_INFO failed");
            struct user_regs_struct regs;
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_write &&
                is_output(pid, info.entry.args[0], &output)) {
                writes++;
                ptrace(PTRACE_GETREGS, pid, NULL, &regs);
                int error = 0;
                for (int i = 0; i < fault_count; i++) {
                    if (faults[i].write == writes || (faults[i].later && faults[i].write < writes))
                        error = faults[i].error;
                }
                if (error) {
                    // No such system call: the kernel skips it, and its exit gets the errno.
                    regs.orig_rax = (unsigned long long)-1;
                    failing[failing_row(pid, 1)].error = error;
                } else if (most > 0 && regs.rdx > most) {
                    regs.rdx = most;
                }
                ptrace(PTRACE_SETREGS, pid, NULL, &regs);
            } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
                int row = failing_row(pid, 0);
                if (row >= 0) {
                    ptrace(PTRACE_GETREGS, pid, NULL, &regs);
                    regs.rax = (unsigned long long)-failing[row].error;
                    ptrace(PTRACE_SETREGS, pid, NULL, &regs);
                    failing[row].pid = 0;
                }
            }
        } else if (signal == SIGTRAP && (status >> 16) != 0) {
            // A fork, clone or exec event: the new process is traced already.
        } else if (signal != SIGSTOP) {
            // A new process's first stop is a SIGSTOP, not passed on (nothing else here sends one).
            deliver = signal;
        }
        ptrace(PTRACE_SYSCALL, pid, NULL, (void *)(long)deliver);
    }
}
