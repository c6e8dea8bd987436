#pragma once

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

class IotServerConnection;

enum IotServerPolicyFlag {
    ReadStorages = 1,    // "r"
    SetupStorages = 2,   // "m"
    ReadState = 4,       // "s"
    ExecCommands = 8,    // "e"
};
Q_DECLARE_FLAGS(IotServerPolicyFlags, IotServerPolicyFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(IotServerPolicyFlags)

// The letters of the set bits in the order r, m, s, e.
QByteArray policyFlagsToString(IotServerPolicyFlags flags);
// Letters in any order and repetition; any other character makes the text invalid.
bool policyFlagsFromString(const QByteArray &text, IotServerPolicyFlags &flags);

struct IotServerUser
{
    qint32 id = -1;
    QByteArray name;
};

struct IotServerUsersGroup
{
    qint32 id = -1;
    qint32 secondId = -1;
    QByteArray name;
    QSet<qint32> members;
};

struct IotServerPolicyRule
{
    bool targetType = true;   // true: a user, false: a group
    QByteArray targetName;
    IotServerPolicyFlags policy;
};

// The server's access policy: the devices under it, their rules and owners, the server's users
// and groups and the user's password. Every operation is one "apm" command call.
class IotServerAccessPolicyCommands : public QObject
{
    Q_OBJECT
public:
    class Users
    {
    public:
        explicit Users(IotServerAccessPolicyCommands *owner) : owner(owner) {}
        bool listUsers(QList<IotServerUser> &out);
        bool changeUserPassword(const QByteArray &oldPassword, const QByteArray &newPassword);

    private:
        IotServerAccessPolicyCommands *owner;
    };

    class Groups
    {
    public:
        explicit Groups(IotServerAccessPolicyCommands *owner) : owner(owner) {}
        bool listGroups(QList<IotServerUsersGroup> &out);

    private:
        IotServerAccessPolicyCommands *owner;
    };

    class Devices
    {
    public:
        explicit Devices(IotServerAccessPolicyCommands *owner) : owner(owner) {}
        bool listDevices(QList<QUuid> &out);
        bool listDeviceRules(const QUuid &deviceId, QList<IotServerPolicyRule> &out);
        bool setDeviceRule(const QUuid &deviceId, const IotServerPolicyRule &rule);
        // Without a new owner the logged-in user takes the device.
        bool changeDeviceOwner(const QUuid &deviceId, const QByteArray &newOwner = QByteArray());

    private:
        IotServerAccessPolicyCommands *owner;
    };

    IotServerAccessPolicyCommands(IotServerConnection *connection, QObject *parent);

    Users *users() { return &userCommands; }
    Groups *groups() { return &groupCommands; }
    Devices *devs() { return &devCommands; }

    // Record readers, false for a record the server must not send.
    static bool parseRuleRecord(const QByteArrayList &v, IotServerPolicyRule &rule);
    static bool parseUserRecord(const QByteArrayList &v, IotServerUser &user);
    static bool parseGroupRecord(const QByteArrayList &v, IotServerUsersGroup &group);

private:
    friend class Users;
    friend class Groups;
    friend class Devices;

    IotServerConnection *connection;
    Users userCommands;
    Groups groupCommands;
    Devices devCommands;
};
