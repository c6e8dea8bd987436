#pragma once

#include "objectsviewmode.h"

#include <QHostAddress>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

// The application-wide settings of the user interface, kept in "settings.ini" in the settings
// folder. Every change is written at once; changes that others follow are announced.
class ZADEEditorSettings final : public QObject
{
    Q_OBJECT
public:
    explicit ZADEEditorSettings(QObject *parent = nullptr);
    ~ZADEEditorSettings() override;   // saves once more

    // The process-wide settings, created on first use.
    static ZADEEditorSettings *instance();

    // The absolute, clean form of a folder path, ending with exactly one "/".
    static QString normalizedFolder(const QString &path);

    // Reads the file of that folder; values already held are kept unless the file has them.
    void load(const QString &settingsDir);
    // Writes every value; keys of the file that this object does not hold stay as they are.
    void save();
    // Forgets the folder and every value, as if just created; nothing is written.
    void reset();

    QString settingsDir() const { return m_settingsDir; }
    QString filePath() const;

    QVariant value(const QString &key) const;
    // Stores and saves, unless the key already holds an equal value.
    void setValue(const QString &key, const QVariant &value);

    QLocale locale() const;
    void setLocale(const QLocale &locale);
    bool showHelp() const;
    void setShowHelp(bool show);
    // Handed to the data-protection layer at start-up; the stores of protected data use it.
    QByteArray dataProtectionEntropy() const;
    QHostAddress octaveServerHost() const;
    void setOctaveServerHost(const QHostAddress &address);
    unsigned int octaveServerPort() const;
    void setOctaveServerPort(quint16 port);
    // Whether a math editor that finds nothing listening at a loopback Octave address starts
    // the server that ships with the program (on unless turned off).
    bool octaveServerAutoStart() const;
    void setOctaveServerAutoStart(bool autoStart);
    // The remote IoT servers' announcement and service ports, handed to the IoT module at
    // start-up; the defaults stand for an absent or unusable value.
    quint16 iotDiscoveryPort() const;
    quint16 iotServerPort() const;
    // A PEM file of certificates the IoT server links trust besides the system's roots (a
    // test CA, a self-signed server); empty: none.
    QString iotServerCertificatesFile() const;
    ObjectsViewMode objectsListViewMode() const;
    void setObjectsListViewMode(ObjectsViewMode mode);
    int editorFontSize() const;   // -1: the system's default size
    void setEditorFontSize(int size);
    QStringList activeWebSearchEngines() const;
    void setActiveWebSearchEngines(const QStringList &ids);
    // The place search's geocoding service: scheme ("https" unless set), host (with an
    // optional ":port") and the client key; host and key are empty until configured.
    QString geocodingScheme() const;
    QString geocodingHost() const;
    QString geocodingKey() const;
    // The map sources, handed to the maps module at start-up: the tile server's base URL
    // (the public tile server unless set), the static-map service's base URL and its key
    // (both empty until configured).
    QString tileServerUrl() const;
    void setTileServerUrl(const QString &url);
    QString staticMapUrl() const;
    void setStaticMapUrl(const QString &url);
    // The key is kept in the file only in the protected form of the data-protection layer.
    QString staticMapKey() const;
    void setStaticMapKey(const QString &key);
    // Writes a secret that an older file still holds in the clear back in the protected form;
    // false (with a warning, the clear value left as it was) when the layer refuses. Needs the
    // data-protection entropy to have been given.
    bool protectClearSecrets();
    // Where the IoT module sends measurement exports, handed to it at start-up: the local
    // agent's UDP port (0 while unset or not a port), the channel service's HTTPS host and the
    // service's cookie domain (both empty while unset). Unset values keep the module's defaults.
    quint16 iotAgentPort() const;
    void setIotAgentPort(quint16 port);
    QString iotChannelHost() const;
    void setIotChannelHost(const QString &host);
    QString iotServiceCookieDomain() const;
    void setIotServiceCookieDomain(const QString &domain);
    // The prefix of the public documents' requests and links; `fallback` while unset.
    QString publicDocumentsUrl(const QString &fallback) const;

signals:
    void setLocaleSignal(QLocale locale);
    void octaveServerChanged();
    void objectsListViewModeChanged();
    void editorFontSizeChanged();

private:
    bool holdsEqual(const QString &key, const QVariant &value) const;
    void store(const QString &key, const QVariant &value);   // sets and saves

    QMap<QString, QVariant> m_values;
    QString m_settingsDir;
};
