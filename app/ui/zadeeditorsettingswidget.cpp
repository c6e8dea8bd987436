/*
 * Builds a settings page whose controls are filled from the ZADEEditorSettings singleton and write
 * back to it through slots as the user changes them. The constructor creates the controls without
 * most of their captions, loads the stored values, connects the signals and then calls
 * retranslate(), which supplies the missing texts and runs again on a language change. Values
 * mostly flow from control to settings; the editor font size also flows back, through a signal of
 * the settings. To keep that from looping, code that merely displays a value either blocks signals
 * or relies on signals that fire for user actions alone.
 */
#include "zadeeditorsettingswidget.h"

#include "diskstoragescontroller.h"
#include "extwebsearchengines.h"
#include "fileuploadpluginsmanager.h"
#include "idiskstoragemanager.h"
#include "ifileuploadplugin.h"
#include "iwebsearchengine.h"
#include "proxyconfigwidget.h"
#include "zadeeditorsettings.h"
#include "zadeeditortranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shares its index with the entries of the view-mode box; "tree" is not offered.
const QList<ObjectsViewMode> viewModes{Objects2PanelView, ObjectsListView,
                                       ObjectsSimpleListView, ObjectsSimpleTreeView,
                                       ObjectsSimple2PanelView};

// Looks the text up under a fixed context name, so the literals passed in retranslate() have to
// match the entries of that context.
QString translated(const char *text)
{
    return ZADEEditorTranslator::text("ZADEEditorSettingsWidget", text);
}

QLabel *styledLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("styleExLabel", true);
    return label;
}

} // namespace

ZADEEditorSettingsWidget::ZADEEditorSettingsWidget(ExtWebSearchEngines *extEngines,
                                                   const QString &settingsDir, QWidget *parent)
    : QWidget(parent)
{
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    auto *layout = new QVBoxLayout(this);

    m_langLabel = styledLabel(this);
    layout->addWidget(m_langLabel);
    m_langBox = new QComboBox(this);
    m_langBox->setObjectName(QStringLiteral("languageBox"));
    m_langBox->addItem(QStringLiteral("English"), QLocale(QLocale::English));
    m_langBox->addItem(QStringLiteral("Русский"), QLocale(QLocale::Russian));
    // Index 1 stands for Russian here and in onLangChanged(), so the order of the two addItem()
    // calls matters. A stored locale of another language shows as English, and since nothing is
    // connected yet the stored locale stays as it is.
    m_langBox->setCurrentIndex(settings->locale().language() == QLocale::Russian ? 1 : 0);
    layout->addWidget(m_langBox);

    m_showHelp = new QCheckBox(this);

    m_showHelp->setObjectName(QStringLiteral("showHelpCheck"));
    m_showHelp->setChecked(settings->showHelp());
    layout->addWidget(m_showHelp);

    m_viewModeLabel = styledLabel(this);
    layout->addWidget(m_viewModeLabel);
    m_viewModeBox = new QComboBox(this);
    m_viewModeBox->setObjectName(QStringLiteral("viewModeBox"));
    // Same order as viewModes: choosing "simple list" (index 2) stores ObjectsSimpleListView. A
    // mode added to one list needs an entry at the same position in the other.
    m_viewModeBox->addItems({QStringLiteral("2 panels"), QStringLiteral("list"),
                             QStringLiteral("simple list"), QStringLiteral("simple tree"),
                             QStringLiteral("simple 2panel")});
    layout->addWidget(m_viewModeBox);

    m_fontLabel = new QLabel(this);
    layout->addWidget(m_fontLabel);
    auto *fontRow = new QWidget(this);
    auto *fontLayout = new QHBoxLayout(fontRow);
    fontLayout->setContentsMargins(0, 0, 0, 0);
    m_systemFont = new QCheckBox(fontRow);
    m_systemFont->setObjectName(QStringLiteral("systemFontCheck"));
    m_fontSize = new QSpinBox(fontRow);
    m_fontSize->setObjectName(QStringLiteral("editorFontSizeSpin"));
    // setValue() clamps to this range, so a stored size of 40 is displayed as 32.
    m_fontSize->setRange(9, 32);
    fontLayout->addWidget(m_systemFont);
    fontLayout->addWidget(m_fontSize);
    fontLayout->addStretch();
    layout->addWidget(fontRow);

    m_enginesGroup = new QGroupBox(this);

    m_enginesGroup->setObjectName(QStringLiteral("enginesGroup"));
    auto *enginesLayout = new QVBoxLayout(m_enginesGroup);
    const QStringList active = settings->activeWebSearchEngines();
    // Without an engine collection the group stays empty and m_engineBoxes has no entries; the
    // loops over it then do nothing.
    if (extEngines) {
        for (IWebSearchEngine *engine : extEngines->allEngines()) {
            auto *box = new QCheckBox(engine->title(), m_enginesGroup);
            box->setIcon(engine->icon());
            box->setChecked(active.contains(engine->id()));
            m_engineBoxes.insert(engine->id(), box);
        }
    }
    // The boxes are laid out from the map, so they appear sorted by engine id and not in the order
    // of allEngines().
    for (QCheckBox *box : qAsConst(m_engineBoxes))
        enginesLayout->addWidget(box);
    layout->addWidget(m_enginesGroup);

    m_proxyLabel = styledLabel(this);
    layout->addWidget(m_proxyLabel);
    layout->addWidget(new ProxyConfigWidget(this));

    m_octaveLabel = styledLabel(this);
    layout->addWidget(m_octaveLabel);
    auto *octaveRow = new QWidget(this);
    auto *octaveLayout = new QHBoxLayout(octaveRow);
    m_octaveHost = new QLineEdit(settings->octaveServerHost().toString(), octaveRow);
    m_octaveHost->setObjectName(QStringLiteral("octaveHostEdit"));
    m_octavePort = new QSpinBox(octaveRow);
    m_octavePort->setObjectName(QStringLiteral("octavePortSpin"));
    // The upper bound is the largest value a quint16 holds, so the cast in onOctavePortChanged()
    // loses nothing. A stored port below 1001 is displayed as 1001 without being written back,
    // because valueChanged is connected further down.
    m_octavePort->setRange(1001, 65535);
    m_octavePort->setValue(int(settings->octaveServerPort()));
    octaveLayout->addWidget(m_octaveHost);
    octaveLayout->addWidget(new QLabel(QStringLiteral(":"), octaveRow));
    octaveLayout->addWidget(m_octavePort);
    octaveLayout->addStretch();
    layout->addWidget(octaveRow);
    m_octaveAutoStart = new QCheckBox(this);
    m_octaveAutoStart->setObjectName(QStringLiteral("octaveAutoStartCheck"));
    m_octaveAutoStart->setChecked(settings->octaveServerAutoStart());
    layout->addWidget(m_octaveAutoStart);

    // Without the browser's disk storages there is nothing to list here.
    if (IDiskStorageManager *manager = IDiskStorageManager::registered()) {
        // Both members keep their null initializers when this block is skipped; retranslate()
        // tests the label before using it.
        m_storagesLabel = styledLabel(this);
        layout->addWidget(m_storagesLabel);
        m_diskStorages = new DiskStoragesController(manager, settingsDir, this);
        layout->addWidget(m_diskStorages->widget());
    }

    m_pluginsGroup = new QGroupBox(this);

    m_pluginsGroup->setObjectName(QStringLiteral("pluginsGroup"));
    auto *pluginsLayout = new QVBoxLayout(m_pluginsGroup);
    // The page keeps its own list, taken once, and adds one button per plugin in the same order,
    // so index i means the same plugin in m_plugins and m_pluginButtons. The pointers are used
    // again on every retranslation and click, so the plugins must outlive those calls.
    m_plugins = FileUploadPluginsManager::instance()->plugins();
    for (IFileUploadPlugin *plugin : qAsConst(m_plugins)) {
        auto *button = new QPushButton(m_pluginsGroup);
        button->setProperty("styleExButton", true);
        // The cast starts from IFileUploadPlugin*, as does the one in onPluginConfigClicked().
        // Casting from another base or the concrete class could give a different address, and the
        // comparison there would fail.
        button->setProperty("pluginPtr", QVariant::fromValue(static_cast<void *>(plugin)));
        pluginsLayout->addWidget(button);
        m_pluginButtons.append(button);
    }
    layout->addWidget(m_pluginsGroup);
    layout->addStretch(1);

    // Connected after the initial values are in place; otherwise filling the controls would
    // already call the slots and write to the settings.
    connect(m_langBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZADEEditorSettingsWidget::onLangChanged);
    connect(m_showHelp, &QCheckBox::toggled, this, &ZADEEditorSettingsWidget::onShowHelpChanged);
    // textEdited is emitted for the user's edits but not for setText(), unlike textChanged.
    connect(m_octaveHost, &QLineEdit::textEdited, this,
            &ZADEEditorSettingsWidget::onOctaveHostChanged);
    connect(m_octavePort, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZADEEditorSettingsWidget::onOctavePortChanged);
    connect(m_octaveAutoStart, &QCheckBox::toggled, this,
            &ZADEEditorSettingsWidget::onOctaveAutoStartChanged);
    connect(m_fontSize, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ZADEEditorSettingsWidget::onEditorFontSizeChanged);
    // clicked, unlike toggled, is not emitted by setChecked(). Its bool argument is dropped, so
    // the check box and the spin box can share one slot that reads both controls.
    connect(m_systemFont, &QCheckBox::clicked, this,
            &ZADEEditorSettingsWidget::onEditorFontSizeChanged);
    // activated fires when the user picks an entry, not on setCurrentIndex(). So updateViewMode()
    // can show "2 panels" for a mode that is not offered without overwriting the stored mode.
    connect(m_viewModeBox, QOverload<int>::of(&QComboBox::activated), this,
            &ZADEEditorSettingsWidget::onObjectsListViewModeChanged);
    for (QCheckBox *box : qAsConst(m_engineBoxes))
        connect(box, &QCheckBox::clicked, this, &ZADEEditorSettingsWidget::onWebSearchCheckClicked);
    for (QPushButton *button : qAsConst(m_pluginButtons))
        connect(button, &QPushButton::clicked, this,
                &ZADEEditorSettingsWidget::onPluginConfigClicked);
    connect(settings, &ZADEEditorSettings::editorFontSizeChanged, this,
            &ZADEEditorSettingsWidget::onEditorFontSizeChangedFromSettings);

    // These calls can follow the connections because the first blocks the signals of its controls
    // and the second changes a box connected through activated. retranslate() needs every label,
    // group and button to exist.
    onEditorFontSizeChangedFromSettings();
    updateViewMode();
    retranslate();
}

ZADEEditorSettingsWidget::~ZADEEditorSettingsWidget() = default;

void ZADEEditorSettingsWidget::updateViewMode()
{
    const int index = viewModes.indexOf(ZADEEditorSettings::instance()->objectsListViewMode());
    m_viewModeBox->setCurrentIndex(index < 0 ? 0 : index);
}

// Must stay repeatable: it sets texts and touches no values, so a language change keeps what the
// user has entered.
void ZADEEditorSettingsWidget::retranslate()
{
    m_langLabel->setText(translated("Select language"));
    m_showHelp->setText(translated("Show help pages"));
    m_viewModeLabel->setText(translated("Objects view mode"));
    m_fontLabel->setText(translated("Editor font size (applied after restart)"));
    m_systemFont->setText(translated("Use system defaults"));
    m_enginesGroup->setTitle(translated("Additional web search engines"));
    m_proxyLabel->setText(translated("Proxy settings"));
    m_octaveLabel->setText(translated("Octave server host and port"));
    m_octaveAutoStart->setText(
        translated("Start the Octave server on this computer when none is running there"));
    if (m_storagesLabel)
        m_storagesLabel->setText(translated("Storages"));
    m_pluginsGroup->setTitle(translated("Upload plugins settings"));
    // Relies on the two lists having equal length and order, as the constructor builds them.
    for (int i = 0; i < m_pluginButtons.size(); ++i) {
        m_pluginButtons.at(i)->setText(translated("Configure plugin") + QStringLiteral(": ")
                                       + m_plugins.at(i)->title());
    }
}

bool ZADEEditorSettingsWidget::event(QEvent *event)
{
    // Texts are renewed first, then the event still goes to QWidget for its own handling.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return QWidget::event(event);
}

void ZADEEditorSettingsWidget::onLangChanged(int index)
{
    // Every index other than 1 selects English, including the -1 of a box without a selection.
    ZADEEditorSettings::instance()->setLocale(
        index == 1 ? QLocale(QLocale::Russian, QLocale::AnyCountry)
                   : QLocale(QLocale::English, QLocale::AnyCountry));
}

void ZADEEditorSettingsWidget::onShowHelpChanged(bool show)
{
    ZADEEditorSettings::instance()->setShowHelp(show);
}

void ZADEEditorSettingsWidget::onPluginConfigClicked()
{
    // sender() is null when the slot is called directly rather than by a signal; the cast then
    // gives null and nothing happens.
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    void *pointer = button->property("pluginPtr").value<void *>();
    if (!pointer)
        return;
    // Only a plugin this page was built with is called through the property.
    for (IFileUploadPlugin *plugin : qAsConst(m_plugins)) {
        if (static_cast<void *>(plugin) == pointer) {
            plugin->showSettings();
            return;
        }
    }
}

// Runs on each edit and stores just complete addresses; for empty or half-typed text the setting
// keeps its last accepted value while the field shows what was typed. Host names are not resolved,
// so "localhost" is ignored.
void ZADEEditorSettingsWidget::onOctaveHostChanged()
{
    const QString text = m_octaveHost->text().trimmed();
    const QHostAddress address(text);
    if (address.isNull())
        return;
    // The address parser also takes the short IPv4 forms ("192.168" is 192.0.0.168), so
    // while "192.168.1.5" is typed every prefix would be stored as another server.
    static const QRegularExpression fullIPv4(
        QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !fullIPv4.match(text).hasMatch())
        return;
    ZADEEditorSettings::instance()->setOctaveServerHost(address);
}

void ZADEEditorSettingsWidget::onOctavePortChanged()
{
    ZADEEditorSettings::instance()->setOctaveServerPort(quint16(m_octavePort->value()));
}

void ZADEEditorSettingsWidget::onOctaveAutoStartChanged(bool autoStart)
{
    ZADEEditorSettings::instance()->setOctaveServerAutoStart(autoStart);
}

void ZADEEditorSettingsWidget::onObjectsListViewModeChanged()
{
    const int index = m_viewModeBox->currentIndex();
    // Guards viewModes.at(), which requires a valid index; the box reports -1 when nothing is
    // selected.
    if (index >= 0 && index < viewModes.size())
        ZADEEditorSettings::instance()->setObjectsListViewMode(viewModes.at(index));
}

// Serves both font controls; -1 is the stored value for the system default. Ticking the box at
// size 14 stores -1 and disables the spin box, which keeps its 14, so unticking stores 14 again.
void ZADEEditorSettingsWidget::onEditorFontSizeChanged()
{
    const bool system = m_systemFont->isChecked();
    m_fontSize->setEnabled(!system);
    ZADEEditorSettings::instance()->setEditorFontSize(system ? -1 : m_fontSize->value());
}

void ZADEEditorSettingsWidget::onEditorFontSizeChangedFromSettings()
{
    // What the settings announce is shown, never written back: a size the box clamps
    // (or one below 1) stays stored as it was until the user changes it here.
    const QSignalBlocker blockBox(m_systemFont);
    // Without this blocker setValue() below would emit valueChanged, and onEditorFontSizeChanged()
    // would store the clamped number: a stored 40 would become 32.
    const QSignalBlocker blockSize(m_fontSize);
    const int size = ZADEEditorSettings::instance()->editorFontSize();
    // The spin box keeps its number, ready for when the user unticks the box. If the box is
    // already ticked, the spin box was disabled along with it.
    if (size == -1) {
        if (!m_systemFont->isChecked()) {
            m_systemFont->setChecked(true);
            m_fontSize->setEnabled(false);
        }
        return;
    }
    // When the settings announce a size just chosen here, the controls already agree and are left
    // alone. A stored 0 enters the branch and displays 9, the lowest size of the range.
    if (size < 1 || m_systemFont->isChecked() || size != m_fontSize->value()) {
        m_systemFont->setChecked(false);
        m_fontSize->setEnabled(true);
        m_fontSize->setValue(size);
    }
}

// Rebuilds the whole list from the boxes instead of adding or removing one id, so the ids are
// stored in the map's sorted order. Unticking the last box stores an empty list.
void ZADEEditorSettingsWidget::onWebSearchCheckClicked()
{
    QStringList ids;
    for (auto it = m_engineBoxes.cbegin(); it != m_engineBoxes.cend(); ++it) {
        if (it.value()->isChecked())
            ids.append(it.key());
    }
    ZADEEditorSettings::instance()->setActiveWebSearchEngines(ids);
}
