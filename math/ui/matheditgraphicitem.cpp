#include "matheditgraphicitem.h"

#include "grapheditwidget.h"
#include "graphicstranslator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("MathEditGraphicItem", source);
}

QPushButton *styledButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("styleExButton", true);
    return button;
}

} // namespace

MathEditGraphicItem::MathEditGraphicItem(const GraphicData &data, QWidget *parent)
    : MathEditItem(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("mathItemTitle"));
    row->addWidget(m_title);
    m_variables = new QLabel(this);
    m_variables->setObjectName(QStringLiteral("mathItemVariables"));
    row->addWidget(m_variables);
    row->addStretch();
    m_load = styledButton("mathItemLoadToOctave", this);
    m_remove = styledButton("mathItemRemove", this);
    m_export = styledButton("mathItemExport", this);
    m_copy = styledButton("mathItemMakeCopy", this);
    row->addWidget(m_load);
    row->addWidget(m_remove);
    row->addWidget(m_export);
    row->addWidget(m_copy);
    layout->addLayout(row);

    m_widget = new GraphicEditWidget(this);
    m_widget->setData(data);
    layout->addWidget(m_widget, 1);

    connect(m_load, &QPushButton::clicked, this, &MathEditGraphicItem::addToOctave);
    connect(m_remove, &QPushButton::clicked, this, &MathEditGraphicItem::removeMe);
    connect(m_export, &QPushButton::clicked, this, &MathEditGraphicItem::exportToSeparatedDocument);
    connect(m_copy, &QPushButton::clicked, this, &MathEditGraphicItem::makeCopy);
    connect(m_widget, &GraphicEditWidget::exportGraphicPart, this, &MathEditGraphicItem::exportGraphicPart);
    retranslate();
}

QString MathEditGraphicItem::title() const
{
    return m_title->text();
}

void MathEditGraphicItem::setTitle(const QString &title)
{
    m_title->setText(title);
}

GraphicData MathEditGraphicItem::graphicData() const
{
    return m_widget->data();
}

void MathEditGraphicItem::setVariablesText(const QString &text)
{
    m_variables->setText(text);
}

QString MathEditGraphicItem::variablesText() const
{
    return m_variables->text();
}

void MathEditGraphicItem::retranslate()
{
    m_load->setText(text("Load to octave"));
    m_remove->setText(text("Remove"));
    m_export->setText(text("Export"));
    m_copy->setText(text("Make copy"));
}

void MathEditGraphicItem::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    MathEditItem::changeEvent(event);
}
