#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away home folder: HOME points into a temporary directory for the life of the
// object and Qt's standard paths are in test mode, so no test touches the real home.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    QString path() const { return m_dir.path(); }
    // A fresh sub-folder of the home (not created).
    QString subPath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

// Runs a QtTest class headless in a throw-away home.
#define LUMENHALL_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char **argv)                                                           \
    {                                                                                         \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                   \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                          \
        TestHome home;                                                                        \
        QApplication app(argc, argv);                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                              \
        TestClass test;                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        return QTest::qExec(&test, argc, argv);                                               \
    }
