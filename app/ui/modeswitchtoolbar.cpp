/*
 * Builds a row of four checkable picture buttons and turns a click on one into a check of that
 * button alone, followed by the signal of its mode. The click slots and the select functions of
 * the header share check(), but only the slots emit, so the owner can mirror a mode without
 * requesting it again. Captions are set at the end of construction and again on a language change.
 */
#include "modeswitchtoolbar.h"

#include "zadeeditortranslator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>

namespace {

IconChangingButton *makeButton(QWidget *parent, const char *picture)
{
    auto *button = new IconChangingButton(parent);
    button->setObjectName(QStringLiteral("ModeSwitchToolbarBtn"));
    button->setCheckable(true);
    button->setFixedSizeMode(false);
    button->setPixmaps(QStringLiteral(":/velmeditor/style/mode_switch_toolbar/") + QLatin1String(picture));
    button->setShowText(true);
    return button;
}

} // namespace

ModeSwitchToolbar::ModeSwitchToolbar(QWidget *parent)
    : QWidget(parent)
{
    m_personal = makeButton(this, "personal_resources.png");
    m_service = makeButton(this, "service_resources.png");
    m_buffer = makeButton(this, "buffer.png");
    m_knowDb = makeButton(this, "knowledge_databases.png");
    m_personal->setChecked(true);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    QMargins margins = layout->contentsMargins();
    margins.setBottom(0);
    layout->setContentsMargins(margins);
    layout->addWidget(m_personal);
    layout->addWidget(m_service);
    layout->addWidget(m_buffer);
    layout->addWidget(m_knowDb);
    layout->addStretch();

    // clicked, unlike toggled, is not emitted by setChecked(), so check() can change all four
    // buttons without running these slots again.
    connect(m_personal, &QAbstractButton::clicked, this, &ModeSwitchToolbar::onSelfStoriesClicked);
    connect(m_service, &QAbstractButton::clicked, this, &ModeSwitchToolbar::onAlienStoriesClicked);
    connect(m_buffer, &QAbstractButton::clicked, this, &ModeSwitchToolbar::onBufferClicked);
    connect(m_knowDb, &QAbstractButton::clicked, this, &ModeSwitchToolbar::onKnowDbClicked);
    setTexts();
}

// The button has already toggled itself when this runs, so a click on the checked one has just
// unchecked it. check() restores the mark before the signal goes out, and the signal is repeated
// even for the current mode.
void ModeSwitchToolbar::onSelfStoriesClicked()
{
    check(m_personal);
    emit showStories();
}

void ModeSwitchToolbar::onAlienStoriesClicked()
{
    check(m_service);
    emit showAlienStories();
}

void ModeSwitchToolbar::onBufferClicked()
{
    check(m_buffer);
    emit showBuffer();
}

void ModeSwitchToolbar::onKnowDbClicked()
{
    check(m_knowDb);
    emit showKnowDb();
}

bool ModeSwitchToolbar::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setTexts();
    return QWidget::event(event);
}

void ModeSwitchToolbar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // A plain QWidget subclass paints no style sheet background of its own.
    QStyleOption option;
    option.initFrom(this);
    // Drops the flags initFrom() copied, such as enabled and focus, so the style gets the same
    // state whatever the widget's own is.
    option.state = QStyle::State_None;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Expects one of the four members: for m_buffer the loop sets false, false, true, false, while a
// foreign pointer would leave nothing checked.
void ModeSwitchToolbar::check(IconChangingButton *button)
{
    for (IconChangingButton *member : {m_personal, m_service, m_buffer, m_knowDb})
        member->setChecked(member == button);
}

void ModeSwitchToolbar::setTexts()
{
    m_personal->setButtonText(ZADEEditorTranslator::text("ModeSwitchToolbar", "Personal resources"));
    m_service->setButtonText(ZADEEditorTranslator::text("ModeSwitchToolbar", "Service resources "));
    m_buffer->setButtonText(ZADEEditorTranslator::text("ModeSwitchToolbar", "Buffer"));
    m_knowDb->setButtonText(ZADEEditorTranslator::text("ModeSwitchToolbar", "Knowledge databases"));
    // Setting a picture or a text lets the button size itself again.
    for (IconChangingButton *button : {m_personal, m_service, m_buffer, m_knowDb})
        button->setMinimumHeight(30);
}
