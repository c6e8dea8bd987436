/*
 * Makes the input widget for each kind of command parameter and converts between what it shows and
 * the bytes a device gets or reports. makeParamElement picks the class; value() is read when a
 * command is sent, setValue() applies reported state, and activated tells that the user acted.
 * That signal is tied to Qt signals which setting a value from code does not raise, so reported
 * state is not sent back as a command. A widget may be deleted with its panel before its element,
 * so value() and setValue() test for it first.
 */
#include "paramelements.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace {

// A plain split without escapes, so a single value or title cannot contain this character.
const char separator = '|';

QBoxLayout::Direction directionOf(Qt::Orientation layout)
{
    return layout == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
}

// A container with a zero-margin box and, for a titled parameter, its caption first.
QWidget *makeContainer(const ControlParam &param, QBoxLayout **layoutOut)
{
    auto *container = new QWidget;
    auto *layout = new QBoxLayout(directionOf(param.layout), container);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!param.title.isEmpty()) {
        auto *caption = new QLabel(container);
        // QLabel guesses the format by default and would render a title that looks like markup.
        // Without a buddy it shows "&" as it is, so controlsDisplayText is not needed here.
        caption->setTextFormat(Qt::PlainText);
        caption->setText(QString::fromUtf8(param.title));
        layout->addWidget(caption);
    }
    *layoutOut = layout;
    return container;
}

// The widget an element made and nobody placed goes with the element; a placed one goes with
// the panel it stands in.
void deleteIfUnplaced(QWidget *widget)
{
    if (widget && !widget->parent())
        delete widget;
}

// Writes out only on success, so the caller's default survives an absent, malformed or overflowing
// number.
bool readInt(const QMap<QByteArray, QByteArray> &attributes, const char *key, int &out)
{
    if (!attributes.contains(key))
        return false;
    bool ok = false;
    const int v = attributes.value(key).toInt(&ok, 10);
    if (ok)
        out = v;
    return ok;
}

// Range and step where the description gives them as sound decimal integers: a minimum above
// the maximum keeps both defaults, a step below 1 keeps the default step.
void applyRange(QAbstractSlider *slider, const ControlParam &param)
{
    // Starting from the slider's own limits lets one attribute stand alone. With Qt's default of 0
    // to 99, "max" 10 gives 0 to 10, while "min" 200 alone would give 200 to 99 and is ignored.
    int min = slider->minimum();
    int max = slider->maximum();
    const bool hasMin = readInt(param.attributes, "min", min);
    const bool hasMax = readInt(param.attributes, "max", max);
    if ((hasMin || hasMax) && min <= max)
        slider->setRange(min, max);
    int step = 0;
    // The single step serves the arrow keys; dragging can still stop between steps.
    if (readInt(param.attributes, "step", step) && step > 0)
        slider->setSingleStep(step);
}

bool moveTo(QAbstractSlider *slider, const QByteArray &value)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok, 10);
    // setValue clamps to the range: "250" on a slider of 0 to 99 shows 99, and 99 is what the next
    // command sends. Text that is no integer leaves the slider where it is.
    if (ok)
        slider->setValue(v);
    return ok;
}

} // namespace

// Buttons and group boxes take "&" as a shortcut mark, so "A&B" becomes "A&&B" to show as written.
QString controlsDisplayText(const QByteArray &utf8)
{
    QString text = QString::fromUtf8(utf8);
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

IParamElement *makeParamElement(const ControlParam &param)
{
    // No default label, so compilers can warn when a new type has no case. The result is never
    // null: BAD and unknown types get a ParamNull, which keeps the parameter's place in the list.
    switch (param.type) {
    case ControlParam::CHECKBOX:
        return new ParamCheckbox(param);
    case ControlParam::TEXT_EDIT:
        return new ParamTextEdit(param);
    case ControlParam::SELECT:
        return new ParamSelect(param);
    case ControlParam::SLIDER:
        return new ParamSlider(param);
    case ControlParam::DIAL:
        return new ParamDial(param);
    case ControlParam::RADIO:
        return new ParamRadio(param);
    case ControlParam::HIDDEN:
        return new ParamHidden(param);
    case ControlParam::BAD:
        break;
    }
    return new ParamNull;
}

ParamCheckbox::ParamCheckbox(const ControlParam &param)
    : checkBox(new QCheckBox(controlsDisplayText(param.title)))
{
    // An absent or empty attribute keeps the member's default.
    if (!param.attributes.value("onValue").isEmpty())
        onValue = param.attributes.value("onValue");
    if (!param.attributes.value("offValue").isEmpty())
        offValue = param.attributes.value("offValue");
    // clicked comes from the user only; toggled would also fire when setValue changes the box.
    connect(checkBox, &QCheckBox::clicked, this, &IParamElement::activated);
}

ParamCheckbox::~ParamCheckbox() { deleteIfUnplaced(checkBox); }

QByteArray ParamCheckbox::value() const
{
    return checkBox && checkBox->isChecked() ? onValue : offValue;
}

QWidget *ParamCheckbox::widget() { return checkBox; }

void ParamCheckbox::setValue(const QByteArray &value)
{
    if (!checkBox)
        return;
    // offValue is tested first, so if both values are equal the box is cleared. A value that
    // matches neither leaves it unchanged.
    if (value == offValue)
        checkBox->setChecked(false);
    else if (value == onValue)
        checkBox->setChecked(true);
}

ParamTextEdit::ParamTextEdit(const ControlParam &param)
{
    QBoxLayout *layout = nullptr;
    container = makeContainer(param, &layout);
    lineEdit = new QLineEdit(container);
    layout->addWidget(lineEdit);
    // Raised on Return or when the field loses focus, not on each key.
    connect(lineEdit, &QLineEdit::editingFinished, this, &IParamElement::activated);
}

ParamTextEdit::~ParamTextEdit() { deleteIfUnplaced(container); }

// lineEdit is a child of container, so testing container covers both.
QByteArray ParamTextEdit::value() const { return container ? lineEdit->text().toUtf8() : QByteArray(); }

QWidget *ParamTextEdit::widget() { return container; }

void ParamTextEdit::setValue(const QByteArray &value)
{
    if (container)
        lineEdit->setText(QString::fromUtf8(value));
}

ParamSelect::ParamSelect(const ControlParam &param)
{
    QBoxLayout *layout = nullptr;
    container = makeContainer(param, &layout);
    comboBox = new QComboBox(container);
    layout->addWidget(comboBox);
    // Splitting an empty array gives one empty item, so without the contains test an absent
    // attribute would add a blank entry.
    const QByteArrayList values = param.attributes.contains("values")
        ? param.attributes.value("values").split(separator) : QByteArrayList();
    const QByteArrayList titles = param.attributes.contains("titles")
        ? param.attributes.value("titles").split(separator) : QByteArrayList();
    // Titles count only if there is one for each value: values "0|1" with titles "Off" show as 0
    // and 1.
    const bool useTitles = titles.size() == values.size();
    for (int i = 0; i < values.size(); ++i)
        comboBox->addItem(QString::fromUtf8(useTitles ? titles[i] : values[i]), values[i]);
    // Fires on each choice by the user, even of the item already shown. Qt 5 has two signals of
    // this name, hence QOverload.
    connect(comboBox, QOverload<int>::of(&QComboBox::activated), this, &IParamElement::activated);
}

ParamSelect::~ParamSelect() { deleteIfUnplaced(container); }

QByteArray ParamSelect::value() const
{
    // The index is -1 when the list has no items.
    if (!container || comboBox->currentIndex() < 0)
        return QByteArray();
    const QByteArray data = comboBox->currentData().toByteArray();
    // An item with empty data sends its shown text, and setValue finds such an item by that text
    // as well.
    return data.isEmpty() ? comboBox->currentText().toUtf8() : data;
}

QWidget *ParamSelect::widget() { return container; }

void ParamSelect::setValue(const QByteArray &value)
{
    if (!container)
        return;
    // The state names what the item sends; a device may also name the shown text.
    int index = -1;
    // Both loops stop at the first match, and the second runs only if the first found none, so
    // sent values win over titles. With values "1|2" and titles "2|1", "2" selects the second
    // item.
    for (int i = 0; i < comboBox->count() && index < 0; ++i) {
        if (!comboBox->itemData(i).toByteArray().isEmpty() && comboBox->itemData(i).toByteArray() == value)
            index = i;
    }
    for (int i = 0; i < comboBox->count() && index < 0; ++i) {
        if (comboBox->itemText(i).toUtf8() == value)
            index = i;
    }
    if (index >= 0)
        comboBox->setCurrentIndex(index);
}

ParamSlider::ParamSlider(const ControlParam &param)
{
    QBoxLayout *layout = nullptr;
    container = makeContainer(param, &layout);
    // The slider is horizontal whatever param.layout says; the layout only places the caption
    // beside or above it.
    slider = new QSlider(Qt::Horizontal, container);
    applyRange(slider, param);
    layout->addWidget(slider);
    // Raised once when the user lets go, so a drag makes one command and not one for each position
    // passed.
    connect(slider, &QSlider::sliderReleased, this, &IParamElement::activated);
}

ParamSlider::~ParamSlider() { deleteIfUnplaced(container); }

QByteArray ParamSlider::value() const { return container ? QByteArray::number(slider->value()) : QByteArray(); }

QWidget *ParamSlider::widget() { return container; }

void ParamSlider::setValue(const QByteArray &value)
{
    if (container)
        moveTo(slider, value);
}

ParamDial::ParamDial(const ControlParam &param)
{
    QBoxLayout *layout = nullptr;
    container = makeContainer(param, &layout);
    dial = new QDial(container);
    // QDial and QSlider share QAbstractSlider, so range, step and moveTo work alike for both.
    applyRange(dial, param);
    layout->addWidget(dial);
    connect(dial, &QDial::sliderReleased, this, &IParamElement::activated);
}

ParamDial::~ParamDial() { deleteIfUnplaced(container); }

QByteArray ParamDial::value() const { return container ? QByteArray::number(dial->value()) : QByteArray(); }

QWidget *ParamDial::widget() { return container; }

void ParamDial::setValue(const QByteArray &value)
{
    if (container)
        moveTo(dial, value);
}

ParamRadio::ParamRadio(const ControlParam &param) : groupBox(new QGroupBox)
{
    auto *layout = new QBoxLayout(directionOf(param.layout), groupBox);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!param.title.isEmpty()) {
        auto *caption = new QLabel(groupBox);
        caption->setTextFormat(Qt::PlainText);
        caption->setText(QString::fromUtf8(param.title));
        layout->addWidget(caption);
    }
    QByteArrayList values;
    const QByteArrayList parts = param.attributes.value("values").split(separator);
    for (const QByteArray &part : parts) {
        // Blanks are trimmed and empty parts dropped before titles are matched, so "a||b" has two
        // values and needs two titles.
        const QByteArray v = part.trimmed();
        if (!v.isEmpty())
            values.append(v);
    }
    // Ensures at least one button, which buttons.first() below relies on.
    if (values.isEmpty())
        values.append("0");
    const QByteArrayList titles = param.attributes.contains("titles")
        ? param.attributes.value("titles").split(separator) : QByteArrayList();
    const bool useTitles = titles.size() == values.size();
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray text = useTitles ? titles[i] : values[i];
        // Radio buttons with the same parent exclude each other, so the group box as parent limits
        // the choice to this parameter.
        auto *button = new QRadioButton(controlsDisplayText(text), groupBox);
        button->setProperty("value", values[i]);
        layout->addWidget(button);
        buttons.append(button);
        // Kept apart from the button's own text, where "&" is doubled and would not match what a
        // device reports.
        texts.append(text);
        connect(button, &QRadioButton::clicked, this, &IParamElement::activated);
    }
    // One button is checked from the start, so value() has a choice to return before the user
    // makes one.
    buttons.first()->setChecked(true);
}

ParamRadio::~ParamRadio() { deleteIfUnplaced(groupBox); }

QByteArray ParamRadio::value() const
{
    if (!groupBox)
        return QByteArray();
    for (QRadioButton *button : buttons) {
        if (button->isChecked())
            return button->property("value").toByteArray();
    }
    return QByteArray();
}

QWidget *ParamRadio::widget() { return groupBox; }

void ParamRadio::setValue(const QByteArray &value)
{
    if (!groupBox)
        return;
    // The state names what a button sends; a device may also name the shown text. No match
    // keeps the checked button, so the next command still sends a value.
    int index = -1;
    // As in ParamSelect, the first button with the sent value wins, and shown texts are tried only
    // if none has it.
    for (int i = 0; i < buttons.size() && index < 0; ++i) {
        if (buttons[i]->property("value").toByteArray() == value)
            index = i;
    }
    for (int i = 0; i < buttons.size() && index < 0; ++i) {
        if (texts[i] == value)
            index = i;
    }
    // Checking one button unchecks the others in the box.
    if (index >= 0)
        buttons[index]->setChecked(true);
}

// Without a "value" attribute m_value starts empty; ControlUiCommand still adds an argument for
// the element, so later arguments keep their places.
ParamHidden::ParamHidden(const ControlParam &param) : m_value(param.attributes.value("value")) {}
