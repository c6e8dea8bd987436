/*
 * Keeps the description, attributes and export settings of a sensor storage in ini files inside
 * its folder. preCreate() writes the description to database.ini and preOpen() reads the same keys
 * back; both end in makeStorage(), which picks the class for the store mode. FSStorageConfig
 * handles the attributes and, in data_export.ini, one group per export service, and
 * BaseFSSensorStorage forwards to it. Writers and readers rely on the same helpers for keys and
 * values, so a change to one side needs the matching change on the other.
 */
#include "basefssensorstorage.h"

#include "continuousstorage.h"
#include "lastnvaluesstorage.h"
#include "sessionstorage.h"
#include "dataprotection.h"

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>
#include <QtDebug>

// The one export setting whose value is encrypted before it is written and decrypted when it is
// read.
const QByteArray BaseFSSensorStorage::secretExportKey("api_key");

namespace {

// Marks an encrypted value in the file, so that getDataExport() can tell it from one stored as it
// is.
const QByteArray protectedPrefix("!crypted!:");

std::unique_ptr<QSettings> settingsFile(const QString &folder, const QString &name)
{
    // With no folder an object is still made, on the path "/", so references to it hold; the
    // methods of FSStorageConfig check isValid() before they use it.
    auto settings = std::make_unique<QSettings>(
        folder.isEmpty() ? QStringLiteral("/") : folder + QLatin1Char('/') + name,
        QSettings::IniFormat);
    // Set right after construction, before any key is touched. preCreate() and preOpen() set the
    // same codec, as they share database.ini with this object.
    settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
    return settings;
}

// Decoding replaces invalid bytes with U+FFFD, so they do not survive the round trip: the single
// byte FF comes back as EF BF BD and the comparison fails.
bool isUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.constData(), bytes.size()).toUtf8() == bytes;
}

QString text(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

// Texts are kept as text; bytes that are not UTF-8 (a device may name a sensor so) are kept as
// a byte array value, so that they read back as they were.
QVariant settingsValue(const QByteArray &bytes)
{
    return isUtf8(bytes) ? QVariant(text(bytes)) : QVariant(bytes);
}

// The reverse of settingsValue(): a byte array is returned as it is, a text as UTF-8, and a
// missing key as empty bytes.
QByteArray bytes(const QVariant &value)
{
    if (value.userType() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

} // namespace

FSStorageConfig::FSStorageConfig(const QString &folderPath)
{
    // The path is kept only for an existing folder, and as an absolute one, so a later change of
    // the working directory does not move the files.
    const QFileInfo info(folderPath);
    if (!folderPath.isEmpty() && info.isDir())
        m_path = info.absoluteFilePath();
    m_dbSettings = settingsFile(m_path, QStringLiteral("database.ini"));
    m_exportSettings = settingsFile(m_path, QStringLiteral("data_export.ini"));
}

BaseFSSensorStorage::BaseFSSensorStorage(const QString &folderPath, const QUuid &deviceId,
                                         const QByteArray &deviceName, const SensorDef &sensor,
                                         int storeMode, int timestampRule, QObject *parent)
    : ISensorStorage(deviceId, deviceName, sensor, storeMode, timestampRule,
                     ::effectiveValueType(sensor.type, timestampRule), parent)
    , m_codec(timestampRule)
    , m_config(folderPath)
{
}

BaseFSSensorStorage::~BaseFSSensorStorage() = default;

// Makes a name usable as one settings key: QSettings takes '/' as a group separator, so a name
// holding it would end up in a nested group. '%' is escaped first, or the '%' of a fresh "%2F"
// would be escaped again. "a/b%" becomes "a%2Fb%25".
QString BaseFSSensorStorage::settingsKey(const QByteArray &name)
{
    QString key = QString::fromUtf8(name.constData(), name.size());
    key.replace(QLatin1Char('%'), QLatin1String("%25"));
    key.replace(QLatin1Char('/'), QLatin1String("%2F"));
    return key;
}

QByteArray BaseFSSensorStorage::nameFromSettingsKey(const QString &key)
{
    QString name;
    name.reserve(key.size());
    // Undoes settingsKey() in a single pass, so decoded characters are not decoded again: "%252F"
    // gives '%' from "%25", then copies "2F", and ends as "%2F" and not as '/'.
    for (int i = 0; i < key.size(); ++i) {
        if (key.at(i) == QLatin1Char('%')) {
            // Near the end of the key this holds fewer than two characters and matches neither
            // code, so a stray '%' is copied unchanged.
            const QStringRef code = key.midRef(i + 1, 2);
            if (code.compare(QLatin1String("25"), Qt::CaseInsensitive) == 0) {
                name += QLatin1Char('%');
                i += 2;
                continue;
            }
            if (code.compare(QLatin1String("2F"), Qt::CaseInsensitive) == 0) {
                name += QLatin1Char('/');
                i += 2;
                continue;
            }
        }
        name += key.at(i);
    }
    return name.toUtf8();
}

void FSStorageConfig::setAttribute(const QByteArray &name, const QByteArray &value)
{
    if (!isValid() || name.isEmpty())
        return;
    QSettings &settings = dbSettings();
    // The settings object outlives the call, so each beginGroup() needs its endGroup(); a return
    // between them would put later keys under the wrong group.
    settings.beginGroup(QStringLiteral("attributes"));
    settings.setValue(BaseFSSensorStorage::settingsKey(name), settingsValue(value));
    settings.endGroup();
    // Writes the change to disk now instead of leaving it to a later automatic sync.
    settings.sync();
}

QByteArray FSStorageConfig::getAttribute(const QByteArray &name)
{
    if (!isValid() || name.isEmpty())
        return QByteArray();
    QSettings &settings = dbSettings();
    settings.beginGroup(QStringLiteral("attributes"));
    // The key must go through the same escaping as in setAttribute(), or names with '/' or '%'
    // would not be found.
    const QByteArray value = bytes(settings.value(BaseFSSensorStorage::settingsKey(name)));
    settings.endGroup();
    return value;
}

// Replaces the whole configuration of a service instead of merging into it. A null service id is
// ignored, and entries with an empty name are skipped.
void FSStorageConfig::addDataExport(const QUuid &serviceId,
                                        const QMap<QByteArray, QByteArray> &config)
{
    if (!isValid() || serviceId.isNull())
        return;
    QSettings &settings = exportSettings();
    settings.beginGroup(serviceId.toString());
    // An empty key removes everything in the current group, so settings missing from the new
    // configuration do not survive from the old one.
    settings.remove(QString());
    for (auto i = config.constBegin(); i != config.constEnd(); ++i) {
        if (i.key().isEmpty())
            continue;
        if (i.key() != BaseFSSensorStorage::secretExportKey) {
            settings.setValue(BaseFSSensorStorage::settingsKey(i.key()), i.value());
            continue;
        }
        // The channel's write key never reaches the file in clear: when it cannot be
        // protected it is not kept at all.
        QByteArray sealed;
        QString error;
        if (!DataProtection::protect(i.value(), sealed, &error)) {
            qWarning("Can't protect the export key of a storage: %s", qPrintable(error));
            continue;
        }
        // Base64 turns the encrypted bytes into plain ASCII for the ini file; the prefix goes in
        // front and is cut off again before decoding.
        settings.setValue(BaseFSSensorStorage::settingsKey(i.key()),
                          QByteArray(protectedPrefix + sealed.toBase64()));
    }
    settings.endGroup();
    settings.sync();
}

bool FSStorageConfig::hasDataExport(const QUuid &serviceId)
{
    if (!isValid() || serviceId.isNull())
        return false;
    QSettings &settings = exportSettings();
    // Looks for the group from the top level before entering it. A configuration that left no
    // keys, such as an empty one, counts as no export.
    if (!settings.childGroups().contains(serviceId.toString()))
        return false;
    settings.beginGroup(serviceId.toString());
    const bool any = !settings.childKeys().isEmpty();
    settings.endGroup();
    return any;
}

// Reads one service's group back into a map with the original names. An unknown service or an
// invalid folder gives an empty map.
QMap<QByteArray, QByteArray> FSStorageConfig::getDataExport(const QUuid &serviceId)
{
    QMap<QByteArray, QByteArray> config;
    if (!isValid() || serviceId.isNull())
        return config;
    QSettings &settings = exportSettings();
    settings.beginGroup(serviceId.toString());
    for (const QString &key : settings.childKeys()) {
        const QByteArray name = BaseFSSensorStorage::nameFromSettingsKey(key);
        QByteArray value = settings.value(key).toByteArray();
        // Only a value carrying the prefix is decrypted; other settings are returned as read.
        if (name == BaseFSSensorStorage::secretExportKey && value.startsWith(protectedPrefix)) {
            // Decoding stops with an error at the first bad character. The default would skip it
            // and hand altered bytes to unprotect().
            const auto decoded = QByteArray::fromBase64Encoding(
                value.mid(protectedPrefix.size()), QByteArray::AbortOnBase64DecodingErrors);
            QByteArray plain;
            // A key that does not unprotect (another user's, a damaged file) reads empty.
            if (!decoded || !DataProtection::unprotect(decoded.decoded, plain))
                plain.clear();
            value = plain;
        }
        config.insert(name, value);
    }
    settings.endGroup();
    return config;
}

void FSStorageConfig::removeDataExport(const QUuid &serviceId)
{
    if (!isValid() || serviceId.isNull())
        return;
    QSettings &settings = exportSettings();
    settings.beginGroup(serviceId.toString());
    // Clears the service's whole group, after which hasDataExport() returns false for it.
    settings.remove(QString());
    settings.endGroup();
    settings.sync();
}

QList<QUuid> FSStorageConfig::dataExportList()
{
    QList<QUuid> ids;
    if (!isValid())
        return ids;
    for (const QString &group : exportSettings().childGroups()) {
        // QUuid is null for a text that is not a uuid, so groups with other names are left out of
        // the list.
        const QUuid id(group);
        if (!id.isNull())
            ids.append(id);
    }
    return ids;
}

// This and the export methods below forward to m_config, which does the checks for a missing
// folder or an empty name.
void BaseFSSensorStorage::setAttribute(const QByteArray &name, const QByteArray &value)
{
    m_config.setAttribute(name, value);
}

QByteArray BaseFSSensorStorage::getAttribute(const QByteArray &name)
{
    return m_config.getAttribute(name);
}

void BaseFSSensorStorage::addDataExport(const QUuid &serviceId,
                                        const QMap<QByteArray, QByteArray> &config)
{
    m_config.addDataExport(serviceId, config);
}

bool BaseFSSensorStorage::hasDataExport(const QUuid &serviceId)
{
    return m_config.hasDataExport(serviceId);
}

QMap<QByteArray, QByteArray> BaseFSSensorStorage::getDataExport(const QUuid &serviceId)
{
    return m_config.getDataExport(serviceId);
}

void BaseFSSensorStorage::removeDataExport(const QUuid &serviceId)
{
    m_config.removeDataExport(serviceId);
}

QList<QUuid> BaseFSSensorStorage::dataExportList()
{
    return m_config.dataExportList();
}

// Prepares the folder, records the storage's description in it and returns the storage object.
// Null means that the path is not a folder, could not be made, the ini file could not be written,
// or the mode is unknown. In an existing folder the keys set here are overwritten and other keys
// of database.ini remain.
ISensorStorage *BaseFSSensorStorage::preCreate(const QString &folderPath, const QUuid &deviceId,
                                               const QByteArray &deviceName,
                                               const SensorDef &sensor, int storeMode,
                                               int timestampRule)
{
    const QFileInfo info(folderPath);
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // too; such a link is refused instead of being passed to mkpath().
    if ((info.exists() || info.isSymLink()) && !info.isDir())
        return nullptr;
    if (!info.exists() && !QDir().mkpath(folderPath))
        return nullptr;
    {
        // The enclosing block destroys this object before makeStorage() runs, so the description
        // is on disk before a storage is built over the folder.
        QSettings settings(QDir(folderPath).absoluteFilePath(QStringLiteral("database.ini")),
                           QSettings::IniFormat);
        settings.setIniCodec(QTextCodec::codecForName("UTF-8"));
        settings.setValue(QStringLiteral("mode"), text(storeModeToString(storeMode)));
        settings.setValue(QStringLiteral("device_id"), deviceId);
        // Names, titles and units may come from the device as arbitrary bytes, so they go through
        // settingsValue(); the mode, type and rule are texts produced by the program and need just
        // text().
        settings.setValue(QStringLiteral("device_name"), settingsValue(deviceName));
        settings.setValue(QStringLiteral("value_type"), text(sensor.type.toString()));
        settings.setValue(QStringLiteral("sensor_name"), settingsValue(sensor.name));
        settings.setValue(QStringLiteral("sensor_title"), settingsValue(sensor.title));
        settings.setValue(QStringLiteral("sensor_unit"), settingsValue(sensor.unit));
        settings.setValue(QStringLiteral("time_rule"), text(timestampRuleToString(timestampRule)));
        settings.beginGroup(QStringLiteral("sensor_attributes"));
        for (auto i = sensor.attributes.constBegin(); i != sensor.attributes.constEnd(); ++i) {
            // An empty attribute name cannot serve as a settings key.
            if (!i.key().isEmpty())
                settings.setValue(settingsKey(i.key()), settingsValue(i.value()));
        }
        settings.endGroup();
        settings.sync();
        // Checked after sync(), since a failure to write shows up in the status only then.
        if (settings.status() != QSettings::NoError)
            return nullptr;
    }
    return makeStorage(folderPath, deviceId, deviceName, sensor, storeMode, timestampRule);
}

// Rebuilds a storage from the description that preCreate() left in the folder. The mode, sensor
// name, value type, device id and time rule are required, and a folder lacking a usable one gives
// null; the title, unit, device name and attributes may be empty.
ISensorStorage *BaseFSSensorStorage::preOpen(const QString &folderPath)
{
    const QFileInfo info(folderPath);
    if (!info.isDir() || info.isSymLink())
        return nullptr;
    const QFileInfo iniInfo(QDir(folderPath).absoluteFilePath(QStringLiteral("database.ini")));
    // Checked first because QSettings would accept a missing file and simply read it as empty.
    if (!iniInfo.isFile())
        return nullptr;
    QSettings settings(iniInfo.absoluteFilePath(), QSettings::IniFormat);
    settings.setIniCodec(QTextCodec::codecForName("UTF-8"));
    if (settings.status() != QSettings::NoError)
        return nullptr;
    // A mode or, further down, a time rule that comes back as 0 is refused.
    const int mode = storeModeFromString(bytes(settings.value(QStringLiteral("mode"))));
    if (mode == 0)
        return nullptr;
    SensorDef sensor;
    sensor.name = bytes(settings.value(QStringLiteral("sensor_name")));
    // The order matters: fromString() fills sensor.type, and the tests after it look at what it
    // filled. A type with no dimension is refused even if its text was parsed.
    if (sensor.name.isEmpty()
        || !sensor.type.fromString(bytes(settings.value(QStringLiteral("value_type"))))
        || sensor.type.numType == SensorDef::BAD_TYPE || sensor.type.dim == 0)
        return nullptr;
    sensor.title = bytes(settings.value(QStringLiteral("sensor_title")));
    sensor.unit = bytes(settings.value(QStringLiteral("sensor_unit")));
    const QVariant idValue = settings.value(QStringLiteral("device_id"));
    // A missing or unreadable value ends as a null id, which is refused next.
    const QUuid deviceId = idValue.canConvert<QUuid>() ? idValue.toUuid() : QUuid();
    if (deviceId.isNull())
        return nullptr;
    const QByteArray deviceName = bytes(settings.value(QStringLiteral("device_name")));
    const int rule = timestampRuleFromString(bytes(settings.value(QStringLiteral("time_rule"))));
    if (rule == 0)
        return nullptr;
    settings.beginGroup(QStringLiteral("sensor_attributes"));
    // childKeys() lists just the current group, so this must stay between beginGroup() and
    // endGroup(). The names are unescaped to undo what preCreate() did.
    for (const QString &key : settings.childKeys())
        sensor.attributes.insert(nameFromSettingsKey(key), bytes(settings.value(key)));
    settings.endGroup();
    return makeStorage(folderPath, deviceId, deviceName, sensor, mode, rule);
}

// The one place that maps a store mode to a class, shared by creating and opening. No parent is
// passed to the new object, so the caller has to take ownership; an unknown mode gives null.
ISensorStorage *BaseFSSensorStorage::makeStorage(const QString &folderPath, const QUuid &deviceId,
                                                 const QByteArray &deviceName,
                                                 const SensorDef &sensor, int storeMode,
                                                 int timestampRule)
{
    switch (storeMode) {
    case SensorStorageTypes::CONTINUOUS:
        return new ContinuousStorage(folderPath, deviceId, deviceName, sensor, timestampRule);
    // Both session modes use the same class and differ in the flag, which is true for automatic
    // sessions.
    case SensorStorageTypes::MANUAL_SESSIONS:
    case SensorStorageTypes::AUTO_SESSIONS:
        return new SessionStorage(folderPath, storeMode == SensorStorageTypes::AUTO_SESSIONS,
                                  deviceId, deviceName, sensor, timestampRule);
    case SensorStorageTypes::LAST_N_VALUES:
        return new LastNValuesStorage(folderPath, deviceId, deviceName, sensor, timestampRule);
    case SensorStorageTypes::MEMORY:
        return new LastNValuesInMemoryStorage(folderPath, deviceId, deviceName, sensor,
                                              timestampRule);
    default:
        return nullptr;
    }
}

QString BaseFSSensorStorage::folderPathOf(const ISensorStorage *storage)
{
    // The folder is asked for through two casts because SessionStorage is handled apart from
    // BaseFSSensorStorage. A null pointer fails both casts and gives an empty path, as does a
    // storage of another kind.
    if (const auto *fs = dynamic_cast<const BaseFSSensorStorage *>(storage))
        return fs->folderPath();
    if (const auto *sessions = dynamic_cast<const SessionStorage *>(storage))
        return sessions->folderPath();
    return QString();
}
