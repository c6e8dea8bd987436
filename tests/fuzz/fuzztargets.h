#pragma once

#include <QByteArray>
#include <QList>

// The readers of outside bytes, each wrapped as one fuzz target: read the bytes as the program
// does, then write what was read out again as the program would (where Qt crashes on values
// a reader should have refused). The libFuzzer executables and the replay test share them.
struct FuzzTarget
{
    const char *name;   // also the folder of its corpus and crash fixtures
    void (*run)(const QByteArray &bytes);
};

const QList<FuzzTarget> &fuzzTargets();
const FuzzTarget *findFuzzTarget(const char *name);
