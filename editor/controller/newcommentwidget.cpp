/*
 * Lets the user choose how a new comment starts: empty, from a semantic block, from an idea or
 * from a template. The last three choices are checked in a click handler and leave as a signal
 * carrying a selector or UTF-8 bytes; an empty choice emits nothing. The widget creates no
 * document itself, so whoever connects to the signals does that.
 */
#include "newcommentwidget.h"

#include "editortranslator.h"
#include "idocumenttemplatesource.h"
#include "ihtmlstyleprocessor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

static QString text(const char *source)
{
    return EditorTranslator::text("NewCommentWidget", source);
}

// The block menu is filled once, here, so later changes to the caller's processor list don't reach
// it. Without a template source no template controls are built.
NewCommentWidget::NewCommentWidget(const QList<IHtmlStyleProcessor *> &processors,
                                   IDocumentTemplateSource *templateSource, QWidget *parent)
    : QWidget(parent), m_processors(processors), m_templateSource(templateSource)
{
    auto *layout = new QVBoxLayout(this);
    m_emptyButton = new QPushButton(this);
    m_blocksButton = new QPushButton(this);
    m_blocksMenu = new QMenu(this);
    for (IHtmlStyleProcessor *processor : m_processors) {
        const SimpleTagSelector selector = processor->tagSelector();
        // A processor without a tag has nothing createFromSelector could carry, so it gets no menu
        // entry.
        if (selector.tag.isEmpty())
            continue;
        QAction *entry = m_blocksMenu->addAction(processor->displayName());
        // The selector travels inside the action, so the click handler needs no way back from a
        // menu entry to its processor. It decodes these bytes with fromData, so both formats must
        // stay in step.
        entry->setData(selector.toData());
    }
    m_ideasLabel = new QLabel(this);
    m_ideasLabel->setProperty("styleExLabel", true);
    m_ideas = new QComboBox(this);
    m_ideaButton = new QPushButton(this);
    layout->addWidget(m_emptyButton);
    layout->addWidget(m_blocksButton);
    layout->addWidget(m_ideasLabel);
    auto *ideaRow = new QHBoxLayout;
    ideaRow->setContentsMargins(0, 0, 0, 0);
    ideaRow->addWidget(m_ideas, 1);
    ideaRow->addWidget(m_ideaButton);
    layout->addLayout(ideaRow);
    if (m_templateSource) {
        m_templatesBox = new QGroupBox(this);
        m_templatesBox->setProperty("styleExGroupBox", true);
        m_templatesBox->setAlignment(Qt::AlignHCenter);
        auto *boxLayout = new QVBoxLayout(m_templatesBox);
        m_templatesWidget = m_templateSource->createSelectWidget();
        // The source may return no widget; the box then holds just its button.
        if (m_templatesWidget) {
            m_templatesWidget->setParent(m_templatesBox);
            boxLayout->addWidget(m_templatesWidget, 1);
        }
        m_templateButton = new QPushButton(m_templatesBox);
        m_templateButton->setProperty("styleExButton", true);
        boxLayout->addWidget(m_templateButton);
        layout->addWidget(m_templatesBox, 1);
        connect(m_templateButton, &QPushButton::clicked, this,
                &NewCommentWidget::onCreateFromTemplateClicked);
    } else {
        // The stretch takes the space the template box would fill and keeps the buttons at the
        // top.
        layout->addStretch(1);
    }
    for (QPushButton *button : {m_emptyButton, m_blocksButton, m_ideaButton})
        button->setProperty("styleExButton", true);
    connect(m_emptyButton, &QPushButton::clicked, this, &NewCommentWidget::createEmptyComment);
    connect(m_blocksButton, &QPushButton::clicked, this,
            &NewCommentWidget::onCreateFromSpecialBlocksClicked);
    connect(m_ideaButton, &QPushButton::clicked, this,
            &NewCommentWidget::onCreateCommentFromIdeaClicked);
    // By default the menu runs modally and returns the chosen action, or null when it is
    // dismissed.
    m_menuRunner = [](QMenu *menu, const QPoint &at) { return menu->exec(at); };
    // Button and label texts are set only there, so this call must come after the widgets exist.
    retranslate();
}

void NewCommentWidget::setMenuRunner(std::function<QAction *(QMenu *, const QPoint &)> runner)
{
    // Replaces the modal menu call, for instance to pick an entry without showing a menu. An empty
    // function makes the blocks button do nothing.
    m_menuRunner = std::move(runner);
}

void NewCommentWidget::setIdeas(const QStringList &ideas)
{
    // The new ideas replace the old ones rather than adding to them, so the previous selection is
    // lost.
    m_ideas->clear();
    m_ideas->addItems(ideas);
}

void NewCommentWidget::onCreateFromSpecialBlocksClicked()
{
    // The menu opens just under the button: for one 30 pixels high, bottomLeft is at y = 29, so
    // the menu starts at y = 33 from its top.
    const QPoint at = m_blocksButton->mapToGlobal(m_blocksButton->rect().bottomLeft())
                      + QPoint(0, 4);
    QAction *chosen = m_menuRunner ? m_menuRunner(m_blocksMenu, at) : nullptr;
    if (!chosen)
        return;
    const SimpleTagSelector selector = SimpleTagSelector::fromData(chosen->data().toByteArray());
    if (!selector.tag.isEmpty())
        emit createFromSelector(selector);
}

void NewCommentWidget::onCreateCommentFromIdeaClicked()
{
    const QString idea = m_ideas->currentText();
    if (!idea.isEmpty())
        emit createFromIdea(idea.toUtf8());
}

void NewCommentWidget::onCreateFromTemplateClicked()
{
    if (!m_templateSource)
        return;
    const qint64 id = m_templateSource->selectedTemplateId(m_templatesWidget);
    // The source reports -1 when there is no template to use.
    if (id == -1)
        return;
    const QString html = m_templateSource->templateHtml(id);
    if (!html.isEmpty())
        emit createFromContent(html.toUtf8());
}

void NewCommentWidget::changeEvent(QEvent *event)
{
    // Qt sends this event when the translators change, so an open widget switches language without
    // being rebuilt.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void NewCommentWidget::retranslate()
{
    setWindowTitle(text("Create child document"));
    m_emptyButton->setText(text("Create empty document"));
    m_blocksButton->setText(text("Create from special blocks"));
    m_ideasLabel->setText(QCoreApplication::translate("NewCommentWidget", "Extract blocks with idea"));
    m_ideaButton->setText(text("Create"));
    // The box and its button are created together, so testing the box covers both.
    if (m_templatesBox) {
        m_templatesBox->setTitle(text("Templates"));
        m_templateButton->setText(text("Create from template"));
    }
}
