/*
 * Ends the process at one named point: stopAt stores the name and sets the hook, and stopHere
 * calls _exit, skipping destructors, when names match.
 */
#include "crashpoint.h"

#include <cstring>
#include <string>

#include <unistd.h>

namespace CrashPoints {

std::atomic<Hook> hook{nullptr};

namespace {

std::string &chosen()
{
    static std::string name;
    return name;
}

void stopHere(const char *name)
{
    if (chosen() == name)
        _exit(exitCode);
}

} // namespace

void stopAt(const char *name)
{
    chosen() = name ? name : "";
    hook.store(chosen().empty() ? nullptr : &stopHere, std::memory_order_relaxed);
}

} // namespace CrashPoints
