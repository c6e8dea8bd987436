#pragma once

#include <QByteArrayList>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

// A pty pair made by socat in a test's folder with the scripted firmware (Debian's python3 with
// python3-serial) on one end; a device opens the other end by its "pts/N" name. The firmware
// answers from its configuration, takes fault commands and records what it receives. Both
// processes are ended by their pid.
class PtyFirmware
{
public:
    explicit PtyFirmware(const QString &folder);
    ~PtyFirmware();
    PtyFirmware(const PtyFirmware &) = delete;
    PtyFirmware &operator=(const PtyFirmware &) = delete;

    // Starts socat and the firmware; false with the reason in errorString().
    bool start(const QJsonObject &config = {});
    QString errorString() const { return m_error; }

    QString portName() const { return m_portName; }   // "pts/N", for the device
    QString firmwareEnd() const;                       // the link of the firmware's end

    // One fault command (see the script); returns once the firmware has it in force.
    void command(const QByteArray &line);
    // Every message the firmware received so far, title first.
    QList<QByteArrayList> received() const;
    QList<QByteArrayList> receivedTitled(const QByteArray &title) const;
    // Ends socat: the device's end hangs up as when a USB port is pulled.
    void hangUp();
    void stop();

    // The same firmware with a config that answers identify with this id and name.
    static QJsonObject deviceConfig(const QByteArray &id, const QByteArray &name);
    // The fault command that makes the firmware send one message of these fields, escaped.
    static QByteArray sendMessageCommand(const QByteArrayList &fields);

private:
    bool waitFor(const std::function<bool()> &condition, int ms);
    void endProcess(QProcess &process);

    QString m_folder;
    QString m_portName;
    QString m_error;
    QProcess m_socat;
    QProcess m_firmware;
};
