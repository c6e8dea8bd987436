/*
 * Turns a sensor view's key-value configuration into a form and back, with helpers that read
 * single settings from the map and replace unusable input by defaults. setConfig clicks the radio
 * button of the stored mode, which also brings up its page, and then fills that page's controls.
 * config() writes a new map with the keys of the checked mode alone. The order of the radio
 * buttons must match the order of the pages, since one index serves both. The LED values live in a
 * sorted member list that the list widget mirrors row by row.
 */
#include "sensorviewconfigdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace SensorViewConfig {

// Only the exact text "1" counts as set. A missing key reads as an empty value and so as false.
bool flag(const Map &config, const QByteArray &key)
{
    return config.value(key) == "1";
}

double number(const Map &config, const QByteArray &key)
{
    bool ok = false;
    const double v = config.value(key).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Swapped bounds are put in order and equal ones are spread: 5 and 2 become 2 and 5, while 0 and 0
// become 0 and 1.
void orderedRange(double &min, double &max)
{
    if (min > max)
        std::swap(min, max);
    if (min == max)
        max = min + 1;
}

// Parts that are not finite numbers are dropped, while order and duplicates are kept: "3;x;;1"
// gives 3 and 1.
QList<double> ledsValues(const Map &config)
{
    QList<double> values;
    const QByteArrayList parts = config.value(ledsValuesKey).split(';');
    for (const QByteArray &part : parts) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (ok && std::isfinite(v))
            values.append(v);
    }
    return values;
}

// The result lies between 16 and 128 but need not be a power of two: "100" stays 100. A missing or
// unreadable size gives 16, and "-1" wraps to 4294967295 and ends as 128.
int ledsSize(const Map &config)
{
    if (!config.contains(ledsSizeKey))
        return 16;
    bool ok = false;
    const qlonglong read = config.value(ledsSizeKey).toLongLong(&ok);
    // Read as an unsigned 32-bit number, so a negative size is a huge one.
    const quint32 size = ok ? quint32(read) : 0;
    return int(qBound<quint32>(16, size, 128));
}

// Returns -1 for no dimension, which also covers a missing, negative or unreadable value. Base 10
// is fixed, so "0x2" is rejected.
int dimAsX(const Map &config)
{
    if (!config.contains(graphicDimAsXKey))
        return -1;
    bool ok = false;
    const int dim = config.value(graphicDimAsXKey).toInt(&ok, 10);
    return ok && dim >= 0 ? dim : -1;
}

// A missing key gives an empty list, but a key with an empty value gives a list of one empty
// string, because split keeps empty parts.
QStringList legend(const Map &config)
{
    if (!config.contains(graphicLegendKey))
        return {};
    return QString::fromUtf8(config.value(graphicLegendKey)).split(QLatin1Char('\n'));
}

// Keeps six significant digits, so saving can round what was typed: 12.3456789 becomes "12.3457"
// and 1234567 becomes "1.23457e+06".
QByteArray formatNumber(double v)
{
    return QByteArray::number(v, 'g', 6);
}

} // namespace SensorViewConfig

namespace {

constexpr double rangeLimit = 9.22337e18;

// The wide range replaces the spin box's default of 0 to 99.99, which would clamp negative and
// large bounds. With a step of 0 the arrows and the wheel change nothing, so a value has to be
// typed.
QDoubleSpinBox *boundEdit(QWidget *parent, const QString &name, int decimals)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    edit->setDecimals(decimals);
    edit->setRange(-rangeLimit, rangeLimit);
    edit->setSingleStep(0);
    return edit;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text)
{
    auto *check = new QCheckBox(text, parent);
    check->setObjectName(name);
    return check;
}

} // namespace

using namespace SensorViewConfig;

SensorViewConfigDialog::SensorViewConfigDialog(QWidget *parent) : QDialog(parent)
{
    // The form comes first because the connections below need its widgets. They use clicked, which
    // a user's click or click() emits and setChecked does not. Code that sets a check box must
    // therefore update the dependent state itself.
    buildForm();
    resize(563, 486);
    for (QRadioButton *button : {m_viewGraphicBtn, m_viewDialBtn, m_viewIndicatorBtn, m_viewLedsBtn,
                                 m_viewLastNumberBtn, m_viewTableBtn})
        connect(button, &QRadioButton::clicked, this, &SensorViewConfigDialog::onRadioBtnClicked);
    connect(m_addLedValueBtn, &QToolButton::clicked, this, &SensorViewConfigDialog::onAddLedsValueClicked);
    connect(m_removeLedsValueBtn, &QToolButton::clicked, this,
            &SensorViewConfigDialog::onRemoveLedsValueClicked);
    connect(m_graphicSimpleCheck, &QCheckBox::clicked, this,
            &SensorViewConfigDialog::onGraphicSimpleCheckClicked);
    connect(m_ledsReversedCheck, &QCheckBox::clicked, this, &SensorViewConfigDialog::onLedsReversedClicked);
}

void SensorViewConfigDialog::buildForm()
{
    auto *mainLayout = new QVBoxLayout(this);

    m_viewModeGroup = new QGroupBox(tr("View mode"), this);
    m_viewModeGroup->setObjectName(QStringLiteral("viewModeGroup"));
    auto *modeLayout = new QVBoxLayout(m_viewModeGroup);
    // The button's place in this layout is the index of its page in the stack, so nothing but the
    // mode buttons may be added here, and they must keep the order of the pages.
    auto radio = [this, modeLayout](const QString &name, const QString &text) {
        auto *button = new QRadioButton(text, m_viewModeGroup);
        button->setObjectName(name);
        modeLayout->addWidget(button);
        return button;
    };
    m_viewGraphicBtn = radio(QStringLiteral("viewGraphicBtn"), tr("view on graphic"));
    m_viewDialBtn = radio(QStringLiteral("viewDialBtn"), tr("view as dial"));
    m_viewIndicatorBtn = radio(QStringLiteral("viewIndicatorBtn"), tr("view as indicator"));
    m_viewLedsBtn = radio(QStringLiteral("viewLedsBtn"), tr("view as leds"));
    m_viewLastNumberBtn = radio(QStringLiteral("viewLastNumberBtn"), tr("view last number"));
    m_viewTableBtn = radio(QStringLiteral("viewTableBtn"), tr("view as table"));
    // No signal is needed to show the matching page, since a stacked widget starts on the first
    // page added, here the graphic one.
    m_viewGraphicBtn->setChecked(true);
    mainLayout->addWidget(m_viewModeGroup);

    auto *configLabel = new QLabel(tr("Configuration"), this);
    configLabel->setAlignment(Qt::AlignCenter);
    mainLayout->addWidget(configLabel);
    m_configWidget = new QStackedWidget(this);
    m_configWidget->setObjectName(QStringLiteral("configWidget"));
    mainLayout->addWidget(m_configWidget, 1);
    // Pages get their index by the order of these calls. The table mode needs its empty page as
    // well, or choosing it would leave the former mode's options on show.
    auto page = [this](const QString &name) {
        auto *widget = new QWidget(m_configWidget);
        widget->setObjectName(name);
        m_configWidget->addWidget(widget);
        return widget;
    };

    // Graphic.
    QWidget *graphicPage = page(QStringLiteral("graphicOptionsWidget"));
    auto *graphicLayout = new QGridLayout(graphicPage);
    m_graphicSimpleCheck = checkBox(graphicPage, QStringLiteral("graphicSimpleCheck"), tr("Simple"));
    m_graphicSimpleWithGridCheck =
        checkBox(graphicPage, QStringLiteral("graphicSimpleWithGridCheck"), tr("with grid"));
    m_graphicUseDimAsXEdit = new QSpinBox(graphicPage);
    m_graphicUseDimAsXEdit->setObjectName(QStringLiteral("graphicUseDimAsXEdit"));
    // The range has to be set before the value: the default minimum of 0 would turn -1, meaning no
    // dimension, into 0.
    m_graphicUseDimAsXEdit->setRange(-1, 999999999);
    m_graphicUseDimAsXEdit->setValue(-1);
    m_graphicLegendEdit = new QTextEdit(graphicPage);
    m_graphicLegendEdit->setObjectName(QStringLiteral("graphicLegendEdit"));
    // Pasted text loses its formatting here, as only the plain text is stored.
    m_graphicLegendEdit->setAcceptRichText(false);
    graphicLayout->addWidget(m_graphicSimpleCheck, 0, 0);
    graphicLayout->addWidget(m_graphicSimpleWithGridCheck, 0, 1);
    graphicLayout->addWidget(new QLabel(tr("Use dimension as X values"), graphicPage), 1, 0);
    graphicLayout->addWidget(m_graphicUseDimAsXEdit, 1, 1);
    graphicLayout->addWidget(new QLabel(tr("Legend"), graphicPage), 2, 0, 1, 2);
    graphicLayout->addWidget(m_graphicLegendEdit, 3, 0, 1, 2);

    // Dial.
    QWidget *dialPage = page(QStringLiteral("viewDialOptionsWidget"));
    auto *dialLayout = new QGridLayout(dialPage);
    m_dialMinEdit = boundEdit(dialPage, QStringLiteral("dialMinEdit"), 6);
    m_dialMaxEdit = boundEdit(dialPage, QStringLiteral("dialMaxEdit"), 6);
    m_dialShowValueCheck = checkBox(dialPage, QStringLiteral("dialShowValueCheck"), tr("show value"));
    dialLayout->addWidget(new QLabel(tr("min"), dialPage), 0, 0);
    dialLayout->addWidget(m_dialMinEdit, 0, 1);
    dialLayout->addWidget(new QLabel(tr("max"), dialPage), 1, 0);
    dialLayout->addWidget(m_dialMaxEdit, 1, 1);
    dialLayout->addWidget(m_dialShowValueCheck, 2, 0, 1, 2);
    dialLayout->setRowStretch(3, 1);

    // Indicator.
    QWidget *indicatorPage = page(QStringLiteral("viewIndicatorOptionsWidget"));
    auto *indicatorLayout = new QGridLayout(indicatorPage);
    m_indicatorMinEdit = boundEdit(indicatorPage, QStringLiteral("indicatorMinEdit"), 6);
    m_indicatorMaxEdit = boundEdit(indicatorPage, QStringLiteral("indicatorMaxEdit"), 6);
    // Spin boxes start at 0, so an untouched indicator gets 0 to 1. The dial starts with both
    // bounds at 0, and storeRange turns that into the same range on saving.
    m_indicatorMaxEdit->setValue(1);
    m_indicatorVerticalCheck =
        checkBox(indicatorPage, QStringLiteral("indicatorVerticalCheck"), tr("vertical"));
    m_indicatorShowValueCheck =
        checkBox(indicatorPage, QStringLiteral("indicatorShowValueCheck"), tr("show value"));
    indicatorLayout->addWidget(new QLabel(tr("min"), indicatorPage), 0, 0);
    indicatorLayout->addWidget(m_indicatorMinEdit, 0, 1);
    indicatorLayout->addWidget(new QLabel(tr("max"), indicatorPage), 1, 0);
    indicatorLayout->addWidget(m_indicatorMaxEdit, 1, 1);
    indicatorLayout->addWidget(m_indicatorVerticalCheck, 2, 0, 1, 2);
    indicatorLayout->addWidget(m_indicatorShowValueCheck, 3, 0, 1, 2);
    indicatorLayout->setRowStretch(4, 1);

    // LEDs.
    QWidget *ledsPage = page(QStringLiteral("viewLedsOptionsWidget"));
    auto *ledsLayout = new QHBoxLayout(ledsPage);
    auto *valuesGroup = new QGroupBox(tr("values"), ledsPage);
    auto *valuesLayout = new QGridLayout(valuesGroup);
    // Values added by hand have at most two decimals. Values loaded from a configuration do not
    // pass through this edit and can have more.
    m_addLedValueSelect = boundEdit(valuesGroup, QStringLiteral("addLedValueSelect"), 2);
    m_addLedValueBtn = new QToolButton(valuesGroup);
    m_addLedValueBtn->setObjectName(QStringLiteral("addLedValueBtn"));
    m_addLedValueBtn->setText(tr("+"));
    m_addLedValueBtn->setToolTip(tr("add"));
    m_removeLedsValueBtn = new QToolButton(valuesGroup);
    m_removeLedsValueBtn->setObjectName(QStringLiteral("removeLedsValueBtn"));
    m_removeLedsValueBtn->setText(tr("-"));
    m_removeLedsValueBtn->setToolTip(tr("remove"));
    m_ledsValuesList = new QListWidget(valuesGroup);
    m_ledsValuesList->setObjectName(QStringLiteral("ledsValuesList"));
    valuesLayout->addWidget(m_addLedValueSelect, 0, 0);
    valuesLayout->addWidget(m_addLedValueBtn, 0, 1);
    valuesLayout->addWidget(m_removeLedsValueBtn, 0, 2);
    valuesLayout->addWidget(m_ledsValuesList, 1, 0, 1, 3);
    auto *otherGroup = new QGroupBox(tr("other"), ledsPage);
    auto *otherLayout = new QGridLayout(otherGroup);
    // Entry i stands for the size 16 << i, from 16 at index 0 to 128 at index 3. setConfig and
    // config() calculate with this, so sizes can't be reordered or skipped without changing both.
    m_ledsSizeSelect = new QComboBox(otherGroup);
    m_ledsSizeSelect->setObjectName(QStringLiteral("ledsSizeSelect"));
    // The separator is the Cyrillic letter "ha", as the sizes always read.
    m_ledsSizeSelect->addItems({tr("16\u044516"), tr("32\u044532"), tr("64\u044564"), tr("128\u0445128")});
    m_ledsReversedCheck = checkBox(otherGroup, QStringLiteral("ledsReversedCheck"), tr("reversed"));
    m_ledsShowValueCheck = checkBox(otherGroup, QStringLiteral("ledsShowValueCheck"), tr("show value"));
    m_ledsVerticalCheck = checkBox(otherGroup, QStringLiteral("ledsVerticalCheck"), tr("vertical"));
    m_ledsVerticalCheck->setChecked(true);
    otherLayout->addWidget(new QLabel(tr("size"), otherGroup), 0, 0);
    otherLayout->addWidget(m_ledsSizeSelect, 0, 1);
    otherLayout->addWidget(m_ledsReversedCheck, 1, 0, 1, 2);
    otherLayout->addWidget(m_ledsShowValueCheck, 2, 0, 1, 2);
    otherLayout->addWidget(m_ledsVerticalCheck, 3, 0, 1, 2);
    otherLayout->setRowStretch(4, 1);
    ledsLayout->addWidget(valuesGroup);
    ledsLayout->addWidget(otherGroup);

    // Last number.
    QWidget *lastNumberPage = page(QStringLiteral("viewLastNumberOptionsWidget"));
    auto *lastNumberLayout = new QGridLayout(lastNumberPage);
    m_lastNumberPrefixEdit = new QLineEdit(lastNumberPage);
    m_lastNumberPrefixEdit->setObjectName(QStringLiteral("lastNumberPrefixEdit"));
    m_lastNumberSuffixEdit = new QLineEdit(lastNumberPage);
    m_lastNumberSuffixEdit->setObjectName(QStringLiteral("lastNumberSuffixEdit"));
    lastNumberLayout->addWidget(new QLabel(tr("prefix"), lastNumberPage), 0, 0);
    lastNumberLayout->addWidget(m_lastNumberPrefixEdit, 0, 1);
    lastNumberLayout->addWidget(new QLabel(tr("suffix"), lastNumberPage), 1, 0);
    lastNumberLayout->addWidget(m_lastNumberSuffixEdit, 1, 1);
    lastNumberLayout->setRowStretch(2, 1);

    // Table: nothing to set.
    page(QStringLiteral("viewTableOptionsWidget"));

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mainLayout->addWidget(buttonBox);
}

void SensorViewConfigDialog::setRange(QDoubleSpinBox *minEdit, QDoubleSpinBox *maxEdit, double min,
                                      double max)
{
    // Both bounds are clamped before they are ordered, so the order is settled on values the edits
    // can hold. Bounds missing from the map arrive as 0 and 0 and are shown as 0 and 1.
    min = qBound(-rangeLimit, min, rangeLimit);
    max = qBound(-rangeLimit, max, rangeLimit);
    orderedRange(min, max);
    minEdit->setValue(min);
    maxEdit->setValue(max);
}

// Loads the controls of the stored mode; other pages keep what they showed, apart from the LED
// values, which are emptied for every mode. A missing or unknown mode is treated as graphic.
void SensorViewConfigDialog::setConfig(const QMap<QByteArray, QByteArray> &config)
{
    m_ledsValues.clear();
    m_ledsValuesList->clear();
    const QByteArray mode = config.value(viewModeKey);
    if (mode == "dial") {
        // click() rather than setChecked, here and in the other branches, because the page is
        // switched by the clicked signal.
        m_viewDialBtn->click();
        setRange(m_dialMinEdit, m_dialMaxEdit, number(config, dialMinKey), number(config, dialMaxKey));
        m_dialShowValueCheck->setChecked(flag(config, showValueKey));
    } else if (mode == "leds") {
        m_viewLedsBtn->click();
        m_ledsValues = SensorViewConfig::ledsValues(config);
        // The size the view would draw, as the nearest size offered.
        const int index = int(std::lround(std::log2(double(ledsSize(config))))) - 4;
        // Rounding is done on the base 2 logarithm: 24 has about 4.58, which rounds to 5 and gives
        // index 1, the size 32. For 20 it is about 4.32, which gives index 0, the size 16.
        m_ledsSizeSelect->setCurrentIndex(qBound(0, index, m_ledsSizeSelect->count() - 1));
        // setChecked does not run onLedsReversedClicked, so the member is set by hand, and before
        // refreshLedsList, which sorts by it.
        m_ledsReversed = flag(config, ledsReversedKey);
        m_ledsReversedCheck->setChecked(m_ledsReversed);
        m_ledsShowValueCheck->setChecked(flag(config, showValueKey));
        m_ledsVerticalCheck->setChecked(flag(config, ledsVerticalKey));
        refreshLedsList();
    } else if (mode == "indicator") {
        m_viewIndicatorBtn->click();
        setRange(m_indicatorMinEdit, m_indicatorMaxEdit, number(config, indicatorMinKey),
                 number(config, indicatorMaxKey));
        m_indicatorVerticalCheck->setChecked(flag(config, indicatorVerticalKey));
        m_indicatorShowValueCheck->setChecked(flag(config, showValueKey));
    } else if (mode == "last_number") {
        m_viewLastNumberBtn->click();
        m_lastNumberPrefixEdit->setText(QString::fromUtf8(config.value(lastNumPrefixKey)));
        m_lastNumberSuffixEdit->setText(QString::fromUtf8(config.value(lastNumSuffixKey)));
    } else if (mode == "table") {
        m_viewTableBtn->click();
    } else {
        // A dialog loaded twice must not keep the mode of the first map.
        m_viewGraphicBtn->click();
        m_graphicUseDimAsXEdit->setValue(dimAsX(config));
        m_graphicLegendEdit->setPlainText(QString::fromUtf8(config.value(graphicLegendKey)));
        // One key holds two settings: "1" is simple, "2" is simple with grid, and anything else,
        // or no key, is the full graphic.
        const QByteArray simple = config.value(graphicSimpleKey);
        const bool isSimple = simple == "1" || simple == "2";
        m_graphicSimpleCheck->setChecked(isSimple);
        m_graphicSimpleWithGridCheck->setChecked(simple == "2");
        // The same enabling rules as in onGraphicSimpleCheckClicked, repeated because setChecked
        // does not trigger that slot. A change to one needs the same change in the other.
        m_graphicSimpleWithGridCheck->setEnabled(isSimple);
        m_graphicLegendEdit->setEnabled(!isSimple);
    }
}

void SensorViewConfigDialog::storeRange(QMap<QByteArray, QByteArray> &config, const QByteArray &minKey,
                                        const QByteArray &maxKey, const QDoubleSpinBox *minEdit,
                                        const QDoubleSpinBox *maxEdit)
{
    // The user can type the bounds in either order: a minimum of 7 and a maximum of 3 are stored
    // as "3" and "7". The edits themselves are not corrected.
    double lo = minEdit->value();
    double hi = maxEdit->value();
    orderedRange(lo, hi);
    config.insert(minKey, formatNumber(lo));
    config.insert(maxKey, formatNumber(hi));
}

// Starts from an empty map, so keys of other modes, or keys this form does not know, are not
// carried over from the map given to setConfig.
QMap<QByteArray, QByteArray> SensorViewConfigDialog::config() const
{
    QMap<QByteArray, QByteArray> config;
    auto bit = [](const QCheckBox *check) { return QByteArray(check->isChecked() ? "1" : "0"); };
    if (m_viewDialBtn->isChecked()) {
        config.insert(viewModeKey, "dial");
        storeRange(config, dialMinKey, dialMaxKey, m_dialMinEdit, m_dialMaxEdit);
        config.insert(showValueKey, bit(m_dialShowValueCheck));
    } else if (m_viewLedsBtn->isChecked()) {
        config.insert(viewModeKey, "leds");
        QByteArrayList values;
        for (double v : m_ledsValues)
            values.append(formatNumber(v));
        config.insert(ledsValuesKey, values.join(';'));
        // Index 2 gives 1 << 6, which is 64. A combo box without a choice has index -1, which qMax
        // turns into 0 and so into the size 16.
        config.insert(ledsSizeKey, QByteArray::number(1 << (qMax(0, m_ledsSizeSelect->currentIndex()) + 4)));
        // The key is written only when set, since flag() reads a missing key as false.
        if (m_ledsReversed)
            config.insert(ledsReversedKey, "1");
        config.insert(showValueKey, bit(m_ledsShowValueCheck));
        config.insert(ledsVerticalKey, bit(m_ledsVerticalCheck));
    } else if (m_viewIndicatorBtn->isChecked()) {
        config.insert(viewModeKey, "indicator");
        storeRange(config, indicatorMinKey, indicatorMaxKey, m_indicatorMinEdit, m_indicatorMaxEdit);
        config.insert(indicatorVerticalKey, bit(m_indicatorVerticalCheck));
        config.insert(showValueKey, bit(m_indicatorShowValueCheck));
    } else if (m_viewLastNumberBtn->isChecked()) {
        config.insert(viewModeKey, "last_number");
        config.insert(lastNumPrefixKey, m_lastNumberPrefixEdit->text().toUtf8());
        config.insert(lastNumSuffixKey, m_lastNumberSuffixEdit->text().toUtf8());
    } else if (m_viewTableBtn->isChecked()) {
        config.insert(viewModeKey, "table");
    } else {
        config.insert(viewModeKey, "graphic");
        config.insert(graphicDimAsXKey, QByteArray::number(m_graphicUseDimAsXEdit->value()));
        config.insert(graphicLegendKey, m_graphicLegendEdit->toPlainText().toUtf8());
        // Without the simple mode the key is left out, which setConfig reads as the full graphic.
        // The legend is stored in either case, even while its edit is disabled.
        if (m_graphicSimpleCheck->isChecked())
            config.insert(graphicSimpleKey, m_graphicSimpleWithGridCheck->isChecked() ? "2" : "1");
    }
    return config;
}

// Sorts the member list itself and not a copy, so that row i of the widget is m_ledsValues[i].
// onRemoveLedsValueClicked relies on this, so every change to the values or the direction has to
// end here.
void SensorViewConfigDialog::refreshLedsList()
{
    if (m_ledsReversed)
        std::sort(m_ledsValues.begin(), m_ledsValues.end(), std::greater<double>());
    else
        std::sort(m_ledsValues.begin(), m_ledsValues.end());
    m_ledsValuesList->clear();
    for (double v : qAsConst(m_ledsValues))
        m_ledsValuesList->addItem(QString::fromLatin1(formatNumber(v)));
}

void SensorViewConfigDialog::onRadioBtnClicked()
{
    // The button is known only through sender(), so a direct call of this slot, without a signal,
    // changes nothing.
    auto *button = qobject_cast<QWidget *>(sender());
    if (!button)
        return;
    // The dial button, second in the layout, has index 1 and so shows page 1, the dial options.
    const int index = m_viewModeGroup->layout()->indexOf(button);
    if (index >= 0 && index < m_configWidget->count())
        m_configWidget->setCurrentIndex(index);
}

void SensorViewConfigDialog::onAddLedsValueClicked()
{
    // The value is appended without a check for duplicates, and the refresh then sorts it into its
    // place.
    m_ledsValues.append(m_addLedValueSelect->value());
    refreshLedsList();
}

void SensorViewConfigDialog::onRemoveLedsValueClicked()
{
    // A row can be current without being selected, and then nothing is removed. The refresh after
    // a removal rebuilds the list, so the selection is gone.
    QListWidgetItem *current = m_ledsValuesList->currentItem();
    if (!current || !m_ledsValuesList->selectedItems().contains(current))
        return;
    const int row = m_ledsValuesList->currentRow();
    // The row is used as an index into the values, which holds because both have the same order.
    // Equal values are thus removed one at a time.
    if (row >= 0 && row < m_ledsValues.size())
        m_ledsValues.removeAt(row);
    refreshLedsList();
}

void SensorViewConfigDialog::onGraphicSimpleCheckClicked()
{
    const bool simple = m_graphicSimpleCheck->isChecked();
    m_graphicLegendEdit->setEnabled(!simple);
    m_graphicSimpleWithGridCheck->setEnabled(simple);
    // The grid choice belongs to the simple graphic, so it is cleared as well as disabled.
    // Checking "Simple" again later starts without a grid.
    if (!simple)
        m_graphicSimpleWithGridCheck->setChecked(false);
}

void SensorViewConfigDialog::onLedsReversedClicked()
{
    // config() and the sorting read the member and not the check box, so it has to be updated
    // before the refresh.
    m_ledsReversed = m_ledsReversedCheck->isChecked();
    refreshLedsList();
}
