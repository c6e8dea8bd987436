/*
 * Builds the "apm" commands and checks what comes back before it reaches the caller. The users,
 * groups and devices helpers hold a pointer to their owner and send through its connection,
 * blocking until the command has ended. Users, groups and rules arrive record by record through a
 * callback that runs a static parser, while listDevices reads the ids from the final reply. The
 * record parsers and the flag reader fill their output only once the whole input has proved valid.
 */
#include "iotserveraccesspolicycommands.h"

#include "iotserverconnection.h"

namespace {

const QByteArray apm = QByteArrayLiteral("apm");

bool readDecimal(const QByteArray &text, qint32 &value)
{
    // Plain decimal digits with an optional minus: no blanks, no plus sign.
    const int start = text.startsWith('-') ? 1 : 0;
    // Turns away an empty text and a lone "-".
    if (text.size() <= start)
        return false;
    for (int i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    bool ok = false;
    // The loop does not bound the number: 2147483648 passes it, and toInt then reports failure
    // because it exceeds 32 bits.
    value = text.toInt(&ok, 10);
    return ok;
}

} // namespace

QByteArray policyFlagsToString(IotServerPolicyFlags flags)
{
    QByteArray text;
    // For example ReadStorages | ExecCommands, 1 + 8 = 9, gives "re".
    if (flags & ReadStorages)
        text += 'r';
    if (flags & SetupStorages)
        text += 'm';
    if (flags & ReadState)
        text += 's';
    if (flags & ExecCommands)
        text += 'e';
    return text;
}

bool policyFlagsFromString(const QByteArray &text, IotServerPolicyFlags &flags)
{
    // Gathered apart so that flags stays untouched when a later letter is refused; an empty text
    // is valid and gives no flags.
    IotServerPolicyFlags read;
    for (char c : text) {
        switch (c) {
        case 'r': read |= ReadStorages; break;
        case 'm': read |= SetupStorages; break;
        case 's': read |= ReadState; break;
        case 'e': read |= ExecCommands; break;
        default: return false;
        }
    }
    flags = read;
    return true;
}

IotServerAccessPolicyCommands::IotServerAccessPolicyCommands(IotServerConnection *connection, QObject *parent)
    : QObject(parent), connection(connection), userCommands(this), groupCommands(this), devCommands(this)
{
}

bool IotServerAccessPolicyCommands::parseRuleRecord(const QByteArrayList &v, IotServerPolicyRule &rule)
{
    // A record is the kind, the name and the flag letters: "u", "guest", "rs" becomes a user rule
    // with ReadStorages and ReadState.
    if (v.size() != 3 || (v[0] != "u" && v[0] != "g") || v[1].isEmpty())
        return false;
    IotServerPolicyFlags flags;
    if (!policyFlagsFromString(v[2], flags))
        return false;
    rule.targetType = v[0] == "u";
    rule.targetName = v[1];
    rule.policy = flags;
    return true;
}

bool IotServerAccessPolicyCommands::parseUserRecord(const QByteArrayList &v, IotServerUser &user)
{
    qint32 id = -1;
    if (v.size() != 2 || !readDecimal(v[0], id) || id < 0 || v[1].isEmpty())
        return false;
    user.id = id;
    user.name = v[1];
    return true;
}

bool IotServerAccessPolicyCommands::parseGroupRecord(const QByteArrayList &v, IotServerUsersGroup &group)
{
    qint32 id = -1;
    qint32 secondId = -1;
    // The group's own id may not be negative, while secondId may be any 32-bit number.
    if (v.size() != 4 || !readDecimal(v[0], id) || id < 0 || v[1].isEmpty() || !readDecimal(v[2], secondId))
        return false;
    QSet<qint32> members;
    // "4,7,4" gives the set {4, 7}. An empty text splits into one empty piece, which readDecimal
    // refuses, so a group without members fails here.
    for (const QByteArray &piece : v[3].split(',')) {
        qint32 member = -1;
        if (!readDecimal(piece, member) || member < 0)
            return false;
        members.insert(member);
    }
    group.id = id;
    group.name = v[1];
    group.secondId = secondId;
    group.members = members;
    return true;
}

bool IotServerAccessPolicyCommands::Users::listUsers(QList<IotServerUser> &out)
{
    out.clear();
    return owner->connection->execCommand(apm, {"user", "list"}, [&out](const QByteArrayList &v) {
        IotServerUser u;
        // Returning false ends the call with ok() still false; out then keeps the users read
        // before the bad record.
        if (!parseUserRecord(v, u))
            return false;
        out.append(u);
        return true;
    });
}

bool IotServerAccessPolicyCommands::Users::changeUserPassword(const QByteArray &oldPassword,
                                                              const QByteArray &newPassword)
{
    return owner->connection->execCommand(apm, {"user", "passwd", oldPassword, newPassword});
}

bool IotServerAccessPolicyCommands::Groups::listGroups(QList<IotServerUsersGroup> &out)
{
    out.clear();
    return owner->connection->execCommand(apm, {"grp", "list"}, [&out](const QByteArrayList &v) {
        IotServerUsersGroup g;
        if (!parseGroupRecord(v, g))
            return false;
        out.append(g);
        return true;
    });
}

bool IotServerAccessPolicyCommands::Devices::listDevices(QList<QUuid> &out)
{
    out.clear();
    QByteArrayList retVal;
    if (!owner->connection->execCommand(apm, {"dev", "list"}, retVal))
        return false;
    for (const QByteArray &text : retVal) {
        const QUuid id(text);
        // QUuid turns malformed text into the null id, so one bad entry fails the listing, with
        // the ids before it left in out.
        if (text.isEmpty() || id.isNull())
            return false;
        out.append(id);
    }
    return true;
}

bool IotServerAccessPolicyCommands::Devices::listDeviceRules(const QUuid &deviceId,
                                                             QList<IotServerPolicyRule> &out)
{
    out.clear();
    return owner->connection->execCommand(apm, {"dev", "list_rules", deviceId.toByteArray()},
                                          [&out](const QByteArrayList &v) {
                                              IotServerPolicyRule r;
                                              if (!parseRuleRecord(v, r))
                                                  return false;
                                              out.append(r);
                                              return true;
                                          });
}

bool IotServerAccessPolicyCommands::Devices::setDeviceRule(const QUuid &deviceId, const IotServerPolicyRule &rule)
{
    return owner->connection->execCommand(apm, {"dev", "set_rule", deviceId.toByteArray(),
                                                rule.targetType ? "u" : "g", rule.targetName,
                                                policyFlagsToString(rule.policy)});
}

bool IotServerAccessPolicyCommands::Devices::changeDeviceOwner(const QUuid &deviceId, const QByteArray &newOwner)
{
    QByteArrayList args{"dev", "chown", deviceId.toByteArray()};
    // The argument is left out, not sent empty, when no owner is given.
    if (!newOwner.isEmpty())
        args.append(newOwner);
    return owner->connection->execCommand(apm, args);
}
