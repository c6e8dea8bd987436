#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class DiskStoragesController;
class ExtWebSearchEngines;
class IFileUploadPlugin;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The main window's page of application settings: language, help pages, objects view mode,
// editor font size, extra web search engines, proxy, Octave server, extra disk storages and
// the settings of each upload plugin. Most controls write their setting at once.
class ZADEEditorSettingsWidget final : public QWidget
{
    Q_OBJECT
public:
    ZADEEditorSettingsWidget(ExtWebSearchEngines *extEngines, const QString &settingsDir,
                             QWidget *parent = nullptr);
    ~ZADEEditorSettingsWidget() override;

    // Selects the entry of the stored view mode ("2 panels" for a mode not offered).
    void updateViewMode();
    void retranslate();

    // Null while no disk storage manager is registered (the storages rows are left out).
    DiskStoragesController *diskStorages() const { return m_diskStorages; }

public slots:
    void onLangChanged(int index);
    void onShowHelpChanged(bool show);
    void onPluginConfigClicked();
    void onOctaveHostChanged();
    void onOctavePortChanged();
    void onOctaveAutoStartChanged(bool autoStart);
    void onObjectsListViewModeChanged();
    void onEditorFontSizeChanged();
    void onEditorFontSizeChangedFromSettings();
    void onWebSearchCheckClicked();

protected:
    bool event(QEvent *event) override;

private:
    QLabel *m_langLabel;
    QComboBox *m_langBox;
    QCheckBox *m_showHelp;
    QLabel *m_viewModeLabel;
    QComboBox *m_viewModeBox;
    QLabel *m_fontLabel;
    QCheckBox *m_systemFont;
    QSpinBox *m_fontSize;
    QGroupBox *m_enginesGroup;
    QLabel *m_proxyLabel;
    QLabel *m_octaveLabel;
    QLineEdit *m_octaveHost;
    QSpinBox *m_octavePort;
    QCheckBox *m_octaveAutoStart;
    QLabel *m_storagesLabel = nullptr;
    QGroupBox *m_pluginsGroup;

    QList<QPushButton *> m_pluginButtons;
    QList<IFileUploadPlugin *> m_plugins;
    QMap<QString, QCheckBox *> m_engineBoxes;
    DiskStoragesController *m_diskStorages = nullptr;
};
