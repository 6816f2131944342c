// What both start-up shims do at the first window map request: write the
// process's status (VmHWM is its peak memory so far) where BENCH_STATUS_FILE
// says, then end the process at once, so that a start-up measured under a
// shim covers exactly exec to the first window the person would see.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Whether this process is the one measured: all of them when BENCH_PROCESS
// is unset, else those whose name begins with it (Wine runs helper processes
// beside the program, which must keep their windows).
inline bool IsMeasuredProcess()
{
    const char* wanted = std::getenv("BENCH_PROCESS");
    if (wanted == nullptr || *wanted == '\0')
        return true;
    char name[64] = {};
    const int in = open("/proc/self/comm", O_RDONLY);
    if (in < 0)
        return false;
    const ssize_t got = read(in, name, sizeof name - 1);
    close(in);
    return got > 0 && std::strncmp(name, wanted, std::strlen(wanted)) == 0;
}

inline void CopyFile(const char* from, const char* to)
{
    const int in = open(from, O_RDONLY);
    const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buffer[4096];
    ssize_t got;
    while (in >= 0 && out >= 0 && (got = read(in, buffer, sizeof buffer)) > 0)
        if (write(out, buffer, std::size_t(got)) != got)
            break;
    if (in >= 0)
        close(in);
    if (out >= 0)
        close(out);
}

// BENCH_SMAPS_FILE, when set, gets the memory map with each mapping's
// resident size, to see where the memory goes.
inline void WriteStatus()
{
    if (const char* path = std::getenv("BENCH_STATUS_FILE"))
        CopyFile("/proc/self/status", path);
    if (const char* path = std::getenv("BENCH_SMAPS_FILE"))
        CopyFile("/proc/self/smaps", path);
}
