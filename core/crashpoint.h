#pragma once

#include <atomic>

// Named points on the write paths of the storages, where a test can make the process die as
// a crash would, to check what the next open makes of the files left behind. Unset (always,
// outside those tests) a point costs one relaxed load and a branch.
namespace CrashPoints {

using Hook = void (*)(const char *name);

extern std::atomic<Hook> hook;

// Ends the process with _exit(exitCode) when it passes the point called name; an empty name
// clears it. Only a test driver calls this; nothing in the program does.
void stopAt(const char *name);
constexpr int exitCode = 86;

} // namespace CrashPoints

inline void crashPoint(const char *name)
{
    if (const CrashPoints::Hook hook = CrashPoints::hook.load(std::memory_order_relaxed))
        hook(name);
}
