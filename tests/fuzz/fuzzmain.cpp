// libFuzzer entry of one target; the build names it with LUMENHALL_FUZZ_TARGET.
#include "fuzztargets.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {
const FuzzTarget *target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication app(*argc, *argv);
    // Readers say what they refuse in a debug line: thousands a second would drown the fuzzer.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    target = findFuzzTarget(LUMENHALL_FUZZ_TARGET);
    if (!target)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    target->run(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
