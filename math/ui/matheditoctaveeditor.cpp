#include "matheditoctaveeditor.h"

#include "graphicstranslator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("MathEditOctaveEditor", source);
}

QPushButton *styledButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("styleExButton", true);
    return button;
}

} // namespace

MathEditOctaveEditor::MathEditOctaveEditor(const QString &source, QWidget *parent)
    : MathEditItem(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("mathItemTitle"));
    row->addWidget(m_title);
    row->addStretch();
    m_load = styledButton("mathItemLoadToOctave", this);
    m_remove = styledButton("mathItemRemove", this);
    row->addWidget(m_load);
    row->addWidget(m_remove);
    layout->addLayout(row);

    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(QStringLiteral("mathItemSource"));
    m_source->setPlainText(source);
    layout->addWidget(m_source, 1);

    connect(m_load, &QPushButton::clicked, this, &MathEditOctaveEditor::loadToOctave);
    connect(m_remove, &QPushButton::clicked, this, &MathEditOctaveEditor::removeMe);
    retranslate();
}

QString MathEditOctaveEditor::title() const
{
    return m_title->text();
}

void MathEditOctaveEditor::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString MathEditOctaveEditor::sourceText() const
{
    return m_source->toPlainText();
}

void MathEditOctaveEditor::retranslate()
{
    m_load->setText(text("Load to octave"));
    m_remove->setText(text("Remove"));
}

void MathEditOctaveEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    MathEditItem::changeEvent(event);
}
