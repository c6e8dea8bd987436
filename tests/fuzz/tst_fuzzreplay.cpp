#include "fuzztargets.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

// Every input the fuzzers ever found a fault with (data/<target>/) and the seeds they start
// from (corpus/<target>/), run through their target in every test run.
class TestFuzzReplay : public QObject
{
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
    void everyTargetHasSeeds();
};

void TestFuzzReplay::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    const QDir root(QStringLiteral(LUMENHALL_FUZZ_DIR));
    for (const char *kind : {"data", "corpus"}) {
        for (const FuzzTarget &target : fuzzTargets()) {
            const QDir dir(root.filePath(QLatin1String(kind) + QLatin1Char('/')
                                         + QLatin1String(target.name)));
            const QStringList names = dir.entryList(QDir::Files, QDir::Name);
            for (const QString &name : names) {
                QTest::addRow("%s/%s/%s", kind, target.name, qPrintable(name))
                    << QString::fromLatin1(target.name) << dir.filePath(name);
            }
        }
    }
}

void TestFuzzReplay::replay()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const FuzzTarget *found = findFuzzTarget(qPrintable(target));
    QVERIFY(found);
    // Passing is getting here: a fault found by the fuzzer crashed or hung in this call.
    found->run(file.readAll());
}

void TestFuzzReplay::everyTargetHasSeeds()
{
    const QDir root(QStringLiteral(LUMENHALL_FUZZ_DIR "/corpus"));
    for (const FuzzTarget &target : fuzzTargets()) {
        QVERIFY2(!QDir(root.filePath(QLatin1String(target.name))).entryList(QDir::Files).isEmpty(),
                 target.name);
    }
}

LUMENHALL_TEST_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
