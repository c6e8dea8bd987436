/*
 * Keeps the settings as a key-to-value map in memory and mirrors it to an INI file. load copies
 * the file into the map and adds a few defaults; the getters read the map alone, many with a
 * fallback for an absent or unusable value. Setters compare first, then go through store, which
 * changes the map and writes the file; some emit a signal afterwards. Until load has named a
 * folder, and again after reset, values live in memory only and save does nothing.
 */
#include "zadeeditorsettings.h"

#include "mapsserversettings.h"
#include "protectedtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QSettings>
#include <QtDebug>

namespace {

const QString fileName = QStringLiteral("settings.ini");

// These names are the keys in the file itself. After renaming one, the getter would no longer find
// a value saved under the old name.
const QString localeKey = QStringLiteral("locale");
const QString showHelpKey = QStringLiteral("showHelp");
const QString octaveHostKey = QStringLiteral("octaveServerHost");
const QString octavePortKey = QStringLiteral("octaveServerPort");
const QString octaveAutoStartKey = QStringLiteral("octaveServerAutoStart");
const QString iotDiscoveryPortKey = QStringLiteral("iotDiscoveryPort");
const QString iotServerPortKey = QStringLiteral("iotServerPort");
const QString iotCertificatesKey = QStringLiteral("iotServerCertificates");
const QString viewModeKey = QStringLiteral("objectsListViewMode");
const QString fontSizeKey = QStringLiteral("editorFontSize");
const QString webSearchKey = QStringLiteral("activeWebSearchEngines");
const QString entropyKey = QStringLiteral("dataProtectionEntropy");
const QString staticMapKeyKey = QStringLiteral("staticMapKey");
// Every protected file ever written must be read with the same value, so it changes only
// together with the files; it is not written to the settings file unless set there.
const char *const defaultEntropy = "Lh7qRm2XvT9kWd4NpZc8YbF3sJe";

// A view mode and the name the file keeps it under share an index.
const QStringList viewModeNames = {
    QStringLiteral("2panel"),      QStringLiteral("tree"),        QStringLiteral("list"),
    QStringLiteral("simple tree"), QStringLiteral("simple list"), QStringLiteral("simple 2panel"),
};
// Index 0 pairs "2panel" with 2 (Objects2PanelView), index 3 pairs "simple tree" with 4
// (ObjectsSimpleTreeView). A new mode needs an entry at the same index in both lists.
const QList<int> viewModeValues = {2, 1, 0, 4, 3, 5};

} // namespace

ZADEEditorSettings::ZADEEditorSettings(QObject *parent) : QObject(parent)
{
}

ZADEEditorSettings::~ZADEEditorSettings()
{
    // Does nothing after reset, since the folder is empty by then.
    save();
}

static void saveProcessWideSettings()
{
    // The last save happens while the application object still exists: Qt's settings
    // machinery is gone by the time statics are destroyed. The destructor then has no folder
    // and writes nothing.
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    // Saving comes first: reset clears the folder, and save without a folder returns at once.
    settings->save();
    settings->reset();
}

ZADEEditorSettings *ZADEEditorSettings::instance()
{
    static ZADEEditorSettings settings;
    // The static initialiser runs once, so the routine is registered a single time however often
    // instance is called. The comma expression only gives the call a value to initialise with.
    static const bool saveRegistered = (qAddPostRoutine(saveProcessWideSettings), true);
    Q_UNUSED(saveRegistered)
    return &settings;
}

QString ZADEEditorSettings::normalizedFolder(const QString &path)
{
    // absolutePath also removes "." and ".." parts, so "/a/b/../c" becomes "/a/c" and then
    // "/a/c/". An empty path would come out as the working folder, which is why load tests for it
    // beforehand.
    QString folder = QDir(path).absolutePath();
    // The root folder "/" already ends with the slash and must not get a second one.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString ZADEEditorSettings::filePath() const
{
    return m_settingsDir + fileName;
}

void ZADEEditorSettings::load(const QString &settingsDir)
{
    // A relative folder would follow every later change of the working folder.
    m_settingsDir = settingsDir.isEmpty() ? QString() : normalizedFolder(settingsDir);
    if (m_settingsDir.isEmpty())
        return;
    QSettings file(filePath(), QSettings::IniFormat);
    const QStringList keys = file.allKeys();
    // Keys without an accessor here are copied too, so value() can read them and save writes them
    // back.
    for (const QString &key : keys)
        m_values.insert(key, file.value(key));

    // Defaults for keys the file lacks. They go into the map only and reach the file with the next
    // save. Other settings have no entry here; their getters deal with the absent key.
    const QList<QPair<QString, QVariant>> defaults = {
        {localeKey, QLocale(QLocale::English, QLocale::AnyCountry)},
        {showHelpKey, false},
        {octaveHostKey, QStringLiteral("127.0.0.1")},
        {octavePortKey, 12521},
        {viewModeKey, QStringLiteral("2panel")},
    };
    for (const auto &entry : defaults) {
        if (!file.contains(entry.first))
            m_values.insert(entry.first, entry.second);
    }
}

void ZADEEditorSettings::save()
{
    // Never loaded: there is no folder, and a file beside the working folder would be wrong.
    if (m_settingsDir.isEmpty())
        return;
    QSettings file(filePath(), QSettings::IniFormat);
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        // An invalid QVariant stands for no value; skipping it leaves whatever the file has under
        // that key.
        if (it.value().isValid())
            file.setValue(it.key(), it.value());
    }
    // QSettings may delay writing; sync forces it now, so that the status checked next covers this
    // write.
    file.sync();
    if (file.status() != QSettings::NoError)
        qWarning("ZADEEditorSettings::save: can't write %s", qUtf8Printable(filePath()));
}

void ZADEEditorSettings::reset()
{
    m_values.clear();
    m_settingsDir.clear();
}

QVariant ZADEEditorSettings::value(const QString &key) const
{
    return m_values.value(key);
}

bool ZADEEditorSettings::holdsEqual(const QString &key, const QVariant &value) const
{
    // Looks the key up instead of using value(), so that an absent key is told from one that holds
    // an empty value. An absent key never counts as equal, and setValue then stores even an empty
    // text.
    const auto it = m_values.constFind(key);
    // QVariant's comparison converts, so the text "12521" read from the file equals 12521.
    return it != m_values.cend() && it.value() == value;
}

void ZADEEditorSettings::store(const QString &key, const QVariant &value)
{
    // The map must change before save, which writes the whole map and not just this key.
    m_values.insert(key, value);
    save();
}

void ZADEEditorSettings::setValue(const QString &key, const QVariant &value)
{
    if (holdsEqual(key, value))
        return;
    store(key, value);
}

QLocale ZADEEditorSettings::locale() const
{
    // Only a real QLocale counts. Another type under this key, such as hand-written text, gives
    // English.
    const QVariant stored = m_values.value(localeKey);
    if (stored.userType() == QMetaType::QLocale)
        return stored.toLocale();
    return QLocale(QLocale::English, QLocale::AnyCountry);
}

void ZADEEditorSettings::setLocale(const QLocale &locale)
{
    // Compares with the stored value rather than with locale(), whose fallback would make a first
    // choice of English look already stored.
    const QVariant stored = m_values.value(localeKey);
    if (stored.userType() == QMetaType::QLocale && stored.toLocale() == locale)
        return;
    store(localeKey, locale);
    // Sent after the store, so a receiver that asks locale() gets the new language.
    emit setLocaleSignal(locale);
    // The application object hands a language change on to every top-level widget (those
    // with a native window through it), each of which retranslates its texts.
    if (QCoreApplication *application = QCoreApplication::instance())
        QCoreApplication::postEvent(application, new QEvent(QEvent::LanguageChange));
}

bool ZADEEditorSettings::showHelp() const
{
    // An absent key gives an invalid QVariant, which reads as false.
    return m_values.value(showHelpKey).toBool();
}

void ZADEEditorSettings::setShowHelp(bool show)
{
    if (m_values.value(showHelpKey).toBool() == show)
        return;
    store(showHelpKey, show);
}

QHostAddress ZADEEditorSettings::octaveServerHost() const
{
    return QHostAddress(m_values.value(octaveHostKey).toString());
}

void ZADEEditorSettings::setOctaveServerHost(const QHostAddress &address)
{
    // Addresses are kept and compared as text, the form the file holds.
    const QString text = address.toString();
    if (m_values.value(octaveHostKey).toString() == text)
        return;
    store(octaveHostKey, text);
    emit octaveServerChanged();
}

QByteArray ZADEEditorSettings::dataProtectionEntropy() const
{
    // A value set in the file takes precedence; an absent or empty one leaves the built-in default
    // in force.
    const QByteArray entropy = m_values.value(entropyKey).toString().toUtf8();
    return entropy.isEmpty() ? QByteArray(defaultEntropy) : entropy;
}

unsigned int ZADEEditorSettings::octaveServerPort() const
{
    return m_values.value(octavePortKey).toUInt();
}

void ZADEEditorSettings::setOctaveServerPort(quint16 port)
{
    // The port is stored as an int like the default in load.
    if (holdsEqual(octavePortKey, int(port)))
        return;
    store(octavePortKey, int(port));
    emit octaveServerChanged();
}

bool ZADEEditorSettings::octaveServerAutoStart() const
{
    // Absent means on, so only a stored value that reads as false turns the start off.
    const QVariant stored = m_values.value(octaveAutoStartKey);
    return !stored.isValid() || stored.toBool();
}

void ZADEEditorSettings::setOctaveServerAutoStart(bool autoStart)
{
    // The getter also returns true for an absent key. The contains test lets an explicit "on" be
    // written the first time, so the choice no longer rests on the default.
    if (octaveServerAutoStart() == autoStart && m_values.contains(octaveAutoStartKey))
        return;
    store(octaveAutoStartKey, autoStart);
    emit octaveServerChanged();
}

namespace {

// Returns the value as a port if its text is a whole number from 1 to 65535, otherwise the
// fallback. " 4090 " gives 4090; "0", "70000", "abc" and an absent value give the fallback.
quint16 portOr(const QVariant &value, quint16 fallback)
{
    bool ok = false;
    // Parsed as int, not as a 16-bit number, so that 70000 is seen as out of range and not cut to
    // fit.
    const int port = value.toString().trimmed().toInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : fallback;
}

} // namespace

quint16 ZADEEditorSettings::iotDiscoveryPort() const
{
    return portOr(m_values.value(iotDiscoveryPortKey), 4081);
}

quint16 ZADEEditorSettings::iotServerPort() const
{
    return portOr(m_values.value(iotServerPortKey), 4083);
}

QString ZADEEditorSettings::iotServerCertificatesFile() const
{
    return m_values.value(iotCertificatesKey).toString();
}

ObjectsViewMode ZADEEditorSettings::objectsListViewMode() const
{
    // An absent or unknown name gives index -1 and with it 2, the two-panel view.
    const int index = viewModeNames.indexOf(m_values.value(viewModeKey).toString());
    return ObjectsViewMode(index < 0 ? 2 : viewModeValues.at(index));
}

void ZADEEditorSettings::setObjectsListViewMode(ObjectsViewMode mode)
{
    const int index = viewModeValues.indexOf(int(mode));
    // A mode without a name could not be read back, so it is ignored and the former one stays.
    if (index < 0)
        return;
    const QString name = viewModeNames.at(index);
    if (m_values.value(viewModeKey).toString() == name)
        return;
    store(viewModeKey, name);
    emit objectsListViewModeChanged();
}

int ZADEEditorSettings::editorFontSize() const
{
    const auto it = m_values.constFind(fontSizeKey);
    // Tells an absent key from a stored number, since toInt on an absent value would give 0 and
    // not -1.
    return it == m_values.cend() ? -1 : it.value().toInt();
}

void ZADEEditorSettings::setEditorFontSize(int size)
{
    setValue(fontSizeKey, size);
    // Emitted even when the size is unchanged, because setValue does not report whether it stored
    // anything.
    emit editorFontSizeChanged();
}

QStringList ZADEEditorSettings::activeWebSearchEngines() const
{
    return m_values.value(webSearchKey).toStringList();
}

void ZADEEditorSettings::setActiveWebSearchEngines(const QStringList &ids)
{
    setValue(webSearchKey, ids);
}

QString ZADEEditorSettings::geocodingScheme() const
{
    const QString scheme = m_values.value(QStringLiteral("geocodingScheme")).toString();
    return scheme.isEmpty() ? QStringLiteral("https") : scheme;
}

QString ZADEEditorSettings::geocodingHost() const
{
    return m_values.value(QStringLiteral("geocodingHost")).toString();
}

QString ZADEEditorSettings::geocodingKey() const
{
    return m_values.value(QStringLiteral("geocodingKey")).toString();
}

QString ZADEEditorSettings::tileServerUrl() const
{
    const QString url = m_values.value(QStringLiteral("tileServerUrl")).toString();
    // Storing an empty address therefore brings the default tile server back.
    return url.isEmpty() ? OSMaps::MapsServerSettings::defaultTileServerUrl() : url;
}

void ZADEEditorSettings::setTileServerUrl(const QString &url)
{
    setValue(QStringLiteral("tileServerUrl"), url);
}

QString ZADEEditorSettings::staticMapUrl() const
{
    return m_values.value(QStringLiteral("staticMapUrl")).toString();
}

void ZADEEditorSettings::setStaticMapUrl(const QString &url)
{
    setValue(QStringLiteral("staticMapUrl"), url);
}

QString ZADEEditorSettings::staticMapKey() const
{
    // The stored text may be empty, clear or protected. The prefix decides: without it the text is
    // returned as it stands, which covers the empty case too.
    const QString stored = m_values.value(staticMapKeyKey).toString();
    // An older file's clear key reads as it is; start-up writes it back protected.
    if (!ProtectedText::hasPrefix(stored))
        return stored;
    QByteArray plain;
    QString error;
    if (!ProtectedText::unprotect(stored.toLatin1(), plain, &error)) {
        qWarning().noquote() << "ZADEEditorSettings: the static-map key can't be read ("
                                    + error + "); the static map stays off until it is set again";
        return QString();
    }
    const QString key = QString::fromUtf8(plain);
    ProtectedText::wipe(plain);
    return key;
}

void ZADEEditorSettings::setStaticMapKey(const QString &key)
{
    // An empty key is stored as an empty text without the protection layer, so the key can be
    // removed even when that layer refuses to work.
    if (key.isEmpty()) {
        setValue(staticMapKeyKey, QString());
        return;
    }
    QByteArray plain = key.toUtf8();
    QByteArray text;
    QString error;
    if (ProtectedText::protect(plain, text, &error))
        setValue(staticMapKeyKey, QString::fromLatin1(text));
    else
        // Never written in the clear; what the file held stays.
        qWarning().noquote() << "ZADEEditorSettings: the static-map key is not saved, "
                                "protection refused: " + error;
    ProtectedText::wipe(plain);
}

bool ZADEEditorSettings::protectClearSecrets()
{
    const QString stored = m_values.value(staticMapKeyKey).toString();
    // Nothing to convert: no key is held, or it already has the protected form.
    if (stored.isEmpty() || ProtectedText::hasPrefix(stored))
        return true;
    setStaticMapKey(stored);
    // setStaticMapKey returns no result, so success is read from the stored text: on refusal the
    // old text without the prefix is still there.
    return ProtectedText::hasPrefix(m_values.value(staticMapKeyKey).toString());
}

quint16 ZADEEditorSettings::iotAgentPort() const
{
    bool ok = false;
    // Text that is no number, or a negative one, clears ok, and 70000 fails the range test; both
    // give 0, which the header defines as unset.
    const uint port = m_values.value(QStringLiteral("iotAgentPort")).toUInt(&ok);
    return ok && port <= 65535 ? quint16(port) : 0;
}

void ZADEEditorSettings::setIotAgentPort(quint16 port)
{
    setValue(QStringLiteral("iotAgentPort"), uint(port));
}

QString ZADEEditorSettings::iotChannelHost() const
{
    return m_values.value(QStringLiteral("iotChannelHost")).toString();
}

void ZADEEditorSettings::setIotChannelHost(const QString &host)
{
    setValue(QStringLiteral("iotChannelHost"), host);
}

QString ZADEEditorSettings::iotServiceCookieDomain() const
{
    return m_values.value(QStringLiteral("iotServiceCookieDomain")).toString();
}

void ZADEEditorSettings::setIotServiceCookieDomain(const QString &domain)
{
    setValue(QStringLiteral("iotServiceCookieDomain"), domain);
}

QString ZADEEditorSettings::publicDocumentsUrl(const QString &fallback) const
{
    const QString url = m_values.value(QStringLiteral("publicDocumentsUrl")).toString();
    return url.isEmpty() ? fallback : url;
}
