/*
 * Builds the form in code, keeps every value in its widgets and checks the address when the user
 * confirms. The constructor creates the widgets, lets retranslate fill in the texts, sets the
 * defaults and connects the signals last. The getters read the widgets live, so a caller reads
 * them after the dialog was accepted. onOkClicked writes the completed address back into the line
 * edit first, which is how url() comes to return it with a scheme.
 */
#include "frameparamsdialog.h"

#include "editortranslator.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <functional>
#include <QVBoxLayout>

namespace {

// "localhost:8080/video" parses as scheme "localhost"; a port after the colon means there
// was no scheme at all.
bool hasScheme(const QString &address)
{
    const QUrl url(address);
    if (url.scheme().isEmpty())
        return false;
    const QString rest = address.mid(url.scheme().size() + 1);
    // The empty test comes first because at(0) needs a character; "http:" with nothing after it
    // counts as having a scheme.
    return rest.isEmpty() || !rest.at(0).isDigit();
}

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

FrameParamsDialog::FrameParamsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrameParamsDialog"));
    resize(417, 204);

    auto *urlRow = named(new QWidget(this), "widget");
    m_urlLabel = named(new QLabel(urlRow), "urlLabel");
    m_urlEdit = named(new QLineEdit(urlRow), "urlEdit");
    auto *urlLayout = new QHBoxLayout(urlRow);
    urlLayout->setContentsMargins(0, 0, 0, 0);
    urlLayout->addWidget(m_urlLabel);
    urlLayout->addWidget(m_urlEdit);

    m_sizeCheck = named(new QCheckBox(this), "setSizeCheck");

    // Both radio buttons get this widget as parent, which makes them exclude each other, and
    // disabling it greys out all the size fields at once.
    m_sizeWidget = named(new QWidget(this), "sizeWidget");
    m_widthLabel = named(new QLabel(m_sizeWidget), "widthLabel");
    m_widthPxRadio = named(new QRadioButton(m_sizeWidget), "widthPxRadio");
    m_widthPxEdit = named(new QSpinBox(m_sizeWidget), "widthPxEdit");
    m_widthPxEdit->setMaximum(1920);
    m_widthPxEdit->setSingleStep(10);
    m_widthPcRadio = named(new QRadioButton(m_sizeWidget), "widthPcRadio");
    m_widthPcEdit = named(new QSpinBox(m_sizeWidget), "widthPcEdit");
    m_widthPcEdit->setMinimum(1);
    m_widthPcEdit->setMaximum(100);
    m_heightLabel = named(new QLabel(m_sizeWidget), "heightLabel");
    m_heightEdit = named(new QSpinBox(m_sizeWidget), "heightEdit");
    // The limit must be raised before a value is set: a spin box stops at 99 by default, so the
    // 768 below would be cut to 99.
    m_heightEdit->setMaximum(99999);
    m_heightEdit->setSingleStep(10);
    auto *grid = new QGridLayout(m_sizeWidget);
    grid->addWidget(m_widthLabel, 0, 0);
    grid->addWidget(m_widthPxRadio, 0, 1);
    grid->addWidget(m_widthPxEdit, 0, 2);
    grid->addWidget(m_widthPcRadio, 1, 1);
    grid->addWidget(m_widthPcEdit, 1, 2);
    grid->addWidget(m_heightLabel, 2, 0);
    grid->addWidget(m_heightEdit, 2, 2);

    m_okButton = named(new QPushButton(this), "okBtn");
    m_cancelButton = named(new QPushButton(this), "cancelBtn");
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_okButton);
    buttonRow->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(urlRow);
    layout->addWidget(m_sizeCheck);
    layout->addWidget(m_sizeWidget);
    layout->addLayout(buttonRow);

    // Needs every labelled widget to exist, so it runs only after the last one is created.
    retranslate();

    // Setting a radio button from code emits no clicked signal, so the pixel field is disabled by
    // hand to match the chosen percent mode.
    m_widthPcRadio->setChecked(true);
    m_widthPcEdit->setValue(100);
    m_widthPxEdit->setEnabled(false);
    m_heightEdit->setValue(768);
    setSizeSpecified(true);

    connect(m_okButton, &QPushButton::clicked, this, &FrameParamsDialog::onOkClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sizeCheck, &QCheckBox::clicked, this, &FrameParamsDialog::onSetSizeChecked);
    connect(m_widthPxRadio, &QRadioButton::clicked, this, &FrameParamsDialog::onWidthRadioClicked);
    connect(m_widthPcRadio, &QRadioButton::clicked, this, &FrameParamsDialog::onWidthRadioClicked);
}

// Runs once from the constructor and again on each language change. A text set elsewhere would
// stay in the old language, so new labels belong in the list here.
void FrameParamsDialog::retranslate()
{
    // The form's own texts first (the application's translation), then the module's.
    const auto apply = [this](const std::function<QString(const char *)> &tr) {
        setWindowTitle(tr("Frame properties"));
        m_urlLabel->setText(tr("url"));
        m_sizeCheck->setText(tr("Specify size"));
        m_widthLabel->setText(tr("width"));
        m_heightLabel->setText(tr("height"));
        m_widthPxRadio->setText(tr("px"));
        m_widthPcRadio->setText(tr("%"));
        m_widthPxEdit->setToolTip(tr("Direct width in pixels"));
        m_widthPcEdit->setToolTip(tr("Percents from page width"));
        m_okButton->setText(tr("Ok"));
        m_cancelButton->setText(tr("Cancel"));
    };
    // Each pass sets every text, so what the second one returns is what stays on screen.
    apply([](const char *text) { return QCoreApplication::translate("FrameParamsDialog", text); });
    apply([](const char *text) { return EditorTranslator::text("FrameParamsDialog", text); });
}

void FrameParamsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

QString FrameParamsDialog::url() const
{
    return m_urlEdit->text();
}

bool FrameParamsDialog::sizeSpecified() const
{
    return m_sizeCheck->isChecked();
}

bool FrameParamsDialog::widthInPx() const
{
    return m_widthPxRadio->isChecked();
}

// The number means nothing without widthInPx(): with the defaults it is 100, in percent. It hides
// QWidget::width(), which is not virtual, so a call through a QWidget pointer gives the dialog's
// own width instead.
int FrameParamsDialog::width() const
{
    return widthInPx() ? m_widthPxEdit->value() : m_widthPcEdit->value();
}

// Hides QWidget::height() in the same way. The value is returned even when the size box is
// unchecked, so callers ask sizeSpecified() first.
int FrameParamsDialog::height() const
{
    return m_heightEdit->value();
}

// setChecked emits no clicked signal, so onSetSizeChecked does not run and the fields have to be
// enabled or disabled here as well.
void FrameParamsDialog::setSizeSpecified(bool specified)
{
    m_sizeCheck->setChecked(specified);
    m_sizeWidget->setEnabled(specified);
}

void FrameParamsDialog::onOkClicked()
{
    QString address = m_urlEdit->text();
    if (address.isEmpty()) {
        QMessageBox::warning(this, EditorTranslator::text("FrameParamsDialog", "Enter url!"),
                             EditorTranslator::text("FrameParamsDialog", "Url can't be empty"),
                             QMessageBox::Ok);
        // The dialog stays open, so the user can correct the address.
        return;
    }
    if (!hasScheme(address))
        address.prepend(QStringLiteral("http://"));
    m_urlEdit->setText(address);
    accept();
}

void FrameParamsDialog::onSetSizeChecked()
{
    m_sizeWidget->setEnabled(m_sizeCheck->isChecked());
}

// Serves both radio buttons and reads both states, so exactly the field of the chosen unit is
// enabled whichever button was clicked.
void FrameParamsDialog::onWidthRadioClicked()
{
    m_widthPxEdit->setEnabled(m_widthPxRadio->isChecked());
    m_widthPcEdit->setEnabled(m_widthPcRadio->isChecked());
}
