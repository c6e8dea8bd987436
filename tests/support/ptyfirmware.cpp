/*
 * Joins two pseudo-terminals with socat, runs the scripted firmware on one and offers the name of
 * the other to a device. start() brings socat up first, because the firmware is given the link
 * that socat makes. After that, command() talks to the firmware over its standard input and
 * output, while received() reads the messages back from a file in the test's folder. A failed
 * start may leave socat running until stop() or the destructor ends it.
 */
#include "ptyfirmware.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <functional>

PtyFirmware::PtyFirmware(const QString &folder) : m_folder(folder) {}

PtyFirmware::~PtyFirmware()
{
    stop();
}

QString PtyFirmware::firmwareEnd() const
{
    return m_folder + QStringLiteral("/fw");
}

QJsonObject PtyFirmware::deviceConfig(const QByteArray &id, const QByteArray &name)
{
    QJsonObject config;
    config.insert(QStringLiteral("info"),
                  QJsonArray{QString::fromLatin1(id), QString::fromLatin1(name)});
    return config;
}

// Joins the fields with "|" after escaping the characters that would break the message apart, then
// writes the whole line in hex so that its newline cannot end the command early. The fields "a|b"
// and "c" become a\|b|c with a newline, sent as "send 615c7c627c630a".
QByteArray PtyFirmware::sendMessageCommand(const QByteArrayList &fields)
{
    QByteArray line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            line += '|';
        for (const char c : fields.at(i)) {
            switch (c) {
            case '\\': line += "\\\\"; break;
            case '|': line += "\\|"; break;
            case '\n': line += "\\n"; break;
            case '\0': line += "\\0"; break;
            default: line += c;
            }
        }
    }
    return "send " + (line + '\n').toHex();
}

// Polls until the condition holds or ms have passed. Events are processed between checks so that
// the processes' output and objects living in this thread move on; slots may therefore run during
// the wait. A condition that already holds returns at once.
bool PtyFirmware::waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

bool PtyFirmware::start(const QJsonObject &config)
{
    const QString deviceLink = m_folder + QStringLiteral("/dev");
    // Links left by an earlier run would satisfy the wait below before socat has made the new
    // pair.
    QFile::remove(deviceLink);
    QFile::remove(firmwareEnd());
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("pty,raw,echo=0,link=") + deviceLink,
                   QStringLiteral("pty,raw,echo=0,link=") + firmwareEnd()});
    if (!m_socat.waitForStarted(10000)) {
        m_error = QStringLiteral("socat did not start: ") + m_socat.errorString();
        return false;
    }
    if (!waitFor([&] { return QFileInfo::exists(deviceLink) && QFileInfo::exists(firmwareEnd()); }, 10000)) {
        m_error = QStringLiteral("socat made no pty pair");
        return false;
    }
    // The link leads to the real terminal: "/dev/pts/3" becomes the port name "pts/3" once the
    // five characters of "/dev/" are cut off.
    const QString target = QFileInfo(deviceLink).symLinkTarget();
    if (!target.startsWith(QLatin1String("/dev/"))) {
        m_error = QStringLiteral("unexpected pty: ") + target;
        return false;
    }
    m_portName = target.mid(5);

    m_firmware.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_firmware.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(SCRIPTED_FIRMWARE_PATH), QStringLiteral("--port"), firmwareEnd(),
                      QStringLiteral("--config"),
                      QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)),
                      QStringLiteral("--record"), m_folder + QStringLiteral("/received.jsonl")});
    if (!m_firmware.waitForStarted(10000)) {
        m_error = QStringLiteral("the firmware did not start: ") + m_firmware.errorString();
        return false;
    }
    // The wait also ends when the firmware dies, so a failed start is reported without using up
    // the 20 seconds; the line read is then not "ready".
    if (!waitFor([&] { return m_firmware.canReadLine() || m_firmware.state() != QProcess::Running; }, 20000)
        || !m_firmware.readLine().startsWith("ready")) {
        m_error = QStringLiteral("the firmware did not get ready");
        return false;
    }
    return true;
}

void PtyFirmware::command(const QByteArray &line)
{
    // Other output lines are skipped until "done" arrives. The wait gives up when the firmware
    // ends or stays silent for 20 seconds, and the caller is not told which of these happened.
    m_firmware.write(line + '\n');
    m_firmware.waitForBytesWritten(5000);
    // Until the firmware has taken it, what the test asks next could still see the old state.
    while (waitFor([&] { return m_firmware.canReadLine() || m_firmware.state() != QProcess::Running; }, 20000)
           && m_firmware.canReadLine()) {
        if (m_firmware.readLine().startsWith("done"))
            return;
    }
}

QList<QByteArrayList> PtyFirmware::received() const
{
    QList<QByteArrayList> messages;
    QFile file(m_folder + QStringLiteral("/received.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // Each line of the file is one message as a JSON array. An incomplete line does not parse
        // and gives an empty array.
        const QJsonArray fields = QJsonDocument::fromJson(line).array();
        if (fields.isEmpty())
            continue;   // a line the firmware is still writing
        QByteArrayList message;
        // Characters up to U+00FF become the single byte of the same value, the reverse of
        // fromLatin1 in deviceConfig().
        for (const auto &field : fields)
            message.append(field.toString().toLatin1());
        messages.append(message);
    }
    return messages;
}

QList<QByteArrayList> PtyFirmware::receivedTitled(const QByteArray &title) const
{
    QList<QByteArrayList> matching;
    const auto all = received();
    for (const auto &message : all) {
        // first() needs a message with at least one field, which received() ensures by skipping
        // empty arrays.
        if (message.first() == title)
            matching.append(message);
    }
    return matching;
}

void PtyFirmware::endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();   // SIGTERM to this process's own pid
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

void PtyFirmware::hangUp()
{
    // The firmware process is not ended here; stop() does that later.
    endProcess(m_socat);
}

void PtyFirmware::stop()
{
    if (m_firmware.state() != QProcess::NotRunning) {
        // The firmware is first asked to quit, and its input is closed so that it sees the end of
        // the commands; signals follow only if it is still there after 3 seconds.
        m_firmware.write("quit\n");
        m_firmware.closeWriteChannel();
        if (!m_firmware.waitForFinished(3000))
            endProcess(m_firmware);
    }
    // Outside the check above, because socat may be running although the firmware never started.
    endProcess(m_socat);
}
