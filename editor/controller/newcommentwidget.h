/*
 * Declares a panel whose outcome is a signal, not a document: three slots take the clicks for
 * special blocks, an idea and a template, and four signals carry the choice out as nothing, an
 * idea title, a tag selector or HTML. Processors and the template source come in through the
 * constructor, idea titles later through setIdeas(). The accessors expose the child widgets and
 * the menu runner is replaceable, so the panel can be driven without a popup.
 */
#pragma once

#include "simpletagselector.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class IDocumentTemplateSource;
class IHtmlStyleProcessor;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPoint;
class QPushButton;

// The ways to start a child document: empty, from the document's special blocks, from the
// blocks of one idea, or from a template.
class NewCommentWidget : public QWidget
{
    Q_OBJECT
public:
    NewCommentWidget(const QList<IHtmlStyleProcessor *> &processors,
                     IDocumentTemplateSource *templateSource, QWidget *parent = nullptr);

    void setIdeas(const QStringList &ideas);

    QPushButton *emptyButton() const { return m_emptyButton; }
    QPushButton *specialBlocksButton() const { return m_blocksButton; }
    QMenu *specialBlocksMenu() const { return m_blocksMenu; }
    QComboBox *ideasCombo() const { return m_ideas; }
    QPushButton *createFromIdeaButton() const { return m_ideaButton; }
    QGroupBox *templatesBox() const { return m_templatesBox; }
    QPushButton *templateButton() const { return m_templateButton; }
    QWidget *templatesWidget() const { return m_templatesWidget; }
    // Which menu a click on the special-blocks button runs; tests choose an entry instead.
    void setMenuRunner(std::function<QAction *(QMenu *menu, const QPoint &at)> runner);

signals:
    void createEmptyComment();
    void createFromIdea(QByteArray ideaTitle);
    void createFromSelector(SimpleTagSelector selector);
    void createFromContent(QByteArray html);

public slots:
    void onCreateFromSpecialBlocksClicked();
    void onCreateCommentFromIdeaClicked();
    void onCreateFromTemplateClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    // The list holds plain pointers, so destroying the widget does not delete the processors.
    QList<IHtmlStyleProcessor *> m_processors;
    IDocumentTemplateSource *m_templateSource;
    // These pointers have no initialiser, so the constructor must set them before an accessor is
    // used; the three template ones below start as null.
    QPushButton *m_emptyButton;
    QPushButton *m_blocksButton;
    QMenu *m_blocksMenu;
    QLabel *m_ideasLabel;
    QComboBox *m_ideas;
    QPushButton *m_ideaButton;
    QGroupBox *m_templatesBox = nullptr;
    QWidget *m_templatesWidget = nullptr;
    QPushButton *m_templateButton = nullptr;
    std::function<QAction *(QMenu *, const QPoint &)> m_menuRunner;
};
