/*
 * Builds the entries of the special styles menu and carries each one out on an editor. The base
 * class creates the menu action with its icon and translated text, and supplies the readiness
 * check that each apply() makes before touching the editor. From there the kinds split: semantic
 * blocks, titles and editable regions wrap the selection in an element described by tag, class and
 * attributes, while the hidable, idea, author and delimiter kinds call a dedicated method of the
 * editor. Most concrete classes only fix constructor arguments, so a new wrapping kind needs
 * little more than an icon position, a text and a tag or class.
 */
#include "htmlstyleprocessors.h"

#include "editortoolbarsettings.h"

#include "editortranslator.h"
#include "editorwidget.h"
#include "menuaction.h"

// The header declares these extern, which gives them external linkage; a const at namespace scope
// would otherwise be private to this file. They are built at program start, so a processor created
// during the static initialization of another file could copy them while still empty.
const QString commentBlockClass = QStringLiteral("comment_block");
const QString importantBlockClass = QStringLiteral("important_block");
const QString quoteBlockClass = QStringLiteral("quote_block");
const QString editableBlockClass = QStringLiteral("editable_block");

namespace {

// Gives an empty icon instead of failing when the set is too short or the slot has no normal
// picture. With a set of 20 pictures, EditableIcon (18) is looked up, while H1Icon (20) is past
// the last index 19 and yields an empty icon.
QIcon iconAt(const QVector<StatePixmaps> &icons, int position)
{
    // The range tests must come first, because at() may not be called with an index outside the
    // vector.
    if (position < 0 || position >= icons.size() || icons.at(position).normal.isNull())
        return QIcon();
    return icons.at(position).toIcon();
}

} // namespace

// ---- shared entry ----

MenuHtmlStyleProcessor::MenuHtmlStyleProcessor(const QVector<StatePixmaps> &icons,
                                               int iconPosition, const char *context,
                                               const char *text, QObject *parent)
    : IHtmlStyleProcessor(parent), m_context(context), m_text(text)
{
    // The processor is the action's parent, so the action is deleted together with it.
    m_action = new MenuAction(iconAt(icons, iconPosition), this);
    // Needs m_action from the line above. A virtual call inside a constructor runs this class's
    // version, so an override in a subclass would not be reached here.
    retranslate();
}

QString MenuHtmlStyleProcessor::translatedText() const
{
    // Both pointers are stored as given, without a copy of the characters, so they must outlive
    // the processor; the constructors here pass string literals, which do.
    return EditorTranslator::text(m_context, m_text);
}

void MenuHtmlStyleProcessor::retranslate()
{
    const QString text = translatedText();
    m_action->setText(text);
    m_action->setToolTip(text);
}

// The null test comes first, so callers may pass a missing editor and simply get false.
bool MenuHtmlStyleProcessor::canApply(EditorWidget *editor) const
{
    return editor && editor->isReady() && !editor->isReadOnly();
}

// ---- semantic blocks ----

SemanticBlockHtmlStyleProcessor::SemanticBlockHtmlStyleProcessor(
    const QVector<StatePixmaps> &icons, int iconPosition, const char *context, const char *text,
    const QString &className, const QString &displayName, const QColor &color, QObject *parent)
    : MenuHtmlStyleProcessor(icons, iconPosition, context, text, parent),
      m_className(className),
      m_displayName(displayName),
      m_color(color)
{
}

void SemanticBlockHtmlStyleProcessor::apply(EditorWidget *editor)
{
    if (!canApply(editor))
        return;
    // The element gets both classes, for example "comment_block semantic_block", while the block's
    // own class is also passed alone as the next argument. The two must stay in step with
    // tagSelector(), which names the same div and class.
    editor->surroundSelectionWith(QStringLiteral("div"), QString(),
                                  m_className + QStringLiteral(" semantic_block"), m_className,
                                  {});
}

// Uses only the kind's own class, since "semantic_block" is shared by comments, important blocks
// and quotations and could not tell them apart.
SimpleTagSelector SemanticBlockHtmlStyleProcessor::tagSelector() const
{
    return SimpleTagSelector("div", m_className.toUtf8());
}

CommentHtmlStyleProcessor::CommentHtmlStyleProcessor(const QVector<StatePixmaps> &icons,
                                                     QObject *parent)
    : SemanticBlockHtmlStyleProcessor(icons, CommentIcon, "CommentHtmlStyleProcessor", "Comment",
                                      commentBlockClass, QStringLiteral("Comment blocks"),
                                      QColor(QStringLiteral("#f1f6f0")), parent)
{
}

ImportantHtmlStyleProcessor::ImportantHtmlStyleProcessor(const QVector<StatePixmaps> &icons,
                                                         QObject *parent)
    : SemanticBlockHtmlStyleProcessor(icons, ImportantIcon, "ImportantHtmlStyleProcessor",
                                      "Important", importantBlockClass,
                                      QStringLiteral("Important blocks"),
                                      QColor(QStringLiteral("#f6f0f2")), parent)
{
}

QuoteHtmlStyleProcessor::QuoteHtmlStyleProcessor(const QVector<StatePixmaps> &icons,
                                                 QObject *parent)
    : SemanticBlockHtmlStyleProcessor(icons, QuoteIcon, "QuoteHtmlStyleProcessor", "Quotation",
                                      quoteBlockClass, QStringLiteral("Quotation blocks"),
                                      QColor(QStringLiteral("#c5c5c5")), parent)
{
}

// ---- titles ----

HeaderHtmlStyleProcessor::HeaderHtmlStyleProcessor(const QVector<StatePixmaps> &icons,
                                                   int iconPosition, const char *context,
                                                   const char *text, const QString &tag,
                                                   bool centred, QObject *parent)
    : MenuHtmlStyleProcessor(icons, iconPosition, context, text, parent),
      m_tag(tag),
      m_centred(centred)
{
}

void HeaderHtmlStyleProcessor::apply(EditorWidget *editor)
{
    if (!canApply(editor))
        return;
    QMap<QString, QString> attributes;
    // Without centring the map stays empty and the header gets no align attribute: h1 is passed
    // align="center", h2 and h3 nothing.
    if (m_centred)
        attributes.insert(QStringLiteral("align"), QStringLiteral("center"));
    editor->surroundSelectionWith(m_tag, QString(), QString(), QString(), attributes);
}

// Translated anew on each call, so it follows a language change, unlike the semantic blocks, whose
// display name is fixed at construction.
QString HeaderHtmlStyleProcessor::displayName() const
{
    return translatedText();
}

SimpleTagSelector HeaderHtmlStyleProcessor::tagSelector() const
{
    return SimpleTagSelector(m_tag.toUtf8(), QByteArray());
}

// The only title that asks for centring.
H1HtmlStyleProcessor::H1HtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent)
    : HeaderHtmlStyleProcessor(icons, H1Icon, "H1HtmlStyleProcessor", "Section title",
                               QStringLiteral("h1"), true, parent)
{
}

H2HtmlStyleProcessor::H2HtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent)
    : HeaderHtmlStyleProcessor(icons, H2Icon, "H2HtmlStyleProcessor", "Subsection title",
                               QStringLiteral("h2"), false, parent)
{
}

H3HtmlStyleProcessor::H3HtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent)
    : HeaderHtmlStyleProcessor(icons, H3Icon, "H3HtmlStyleProcessor", "Paragraph title",
                               QStringLiteral("h3"), false, parent)
{
}

// ---- blocks the page builds ----

HiddenHtmlStyleProcessor::HiddenHtmlStyleProcessor(const QVector<StatePixmaps> &icons,
                                                   QObject *parent)
    : MenuHtmlStyleProcessor(icons, HiddenIcon, "QObject", "Hidable block", parent)
{
}

void HiddenHtmlStyleProcessor::apply(EditorWidget *editor)
{
    if (canApply(editor))
        editor->makeHiddenBlock();
}

// Shares its picture with the plain hidable block, so the two entries differ by text alone.
Hidden2HtmlStyleProcessor::Hidden2HtmlStyleProcessor(const QVector<StatePixmaps> &icons,
                                                     QObject *parent)
    : MenuHtmlStyleProcessor(icons, HiddenIcon, "QObject", "Hidable block with footer", parent)
{
}

void Hidden2HtmlStyleProcessor::apply(EditorWidget *editor)
{
    if (canApply(editor))
        editor->makeHidden2Block();
}

IdeaHtmlStyleProcessor::IdeaHtmlStyleProcessor(const QVector<StatePixmaps> &icons,
                                               QObject *parent)
    : MenuHtmlStyleProcessor(icons, IdeaIcon, "QObject", "Idea block", parent)
{
}

void IdeaHtmlStyleProcessor::apply(EditorWidget *editor)
{
    if (canApply(editor))
        editor->makeIdeaBlock();
}

// Shows the same picture as the idea block; the text tells them apart.
AuthorHtmlStyleProcessor::AuthorHtmlStyleProcessor(const QVector<StatePixmaps> &icons,
                                                   QObject *parent)
    : MenuHtmlStyleProcessor(icons, IdeaIcon, "QObject", "Author block", parent)
{
}

void AuthorHtmlStyleProcessor::apply(EditorWidget *editor)
{
    if (canApply(editor))
        editor->makeAuthorBlock();
}

UserFilledStyleProcessor::UserFilledStyleProcessor(const QVector<StatePixmaps> &icons,
                                                   QObject *parent)
    : MenuHtmlStyleProcessor(icons, EditableIcon, "QObject", "Editable block", parent)
{
}

void UserFilledStyleProcessor::apply(EditorWidget *editor)
{
    if (!canApply(editor))
        return;
    // The class attribute holds only "editable_block", without "semantic_block", and
    // data-editable="true" marks the region in the document itself.
    editor->surroundSelectionWith(QStringLiteral("div"), QString(), editableBlockClass,
                                  editableBlockClass,
                                  {{QStringLiteral("data-editable"), QStringLiteral("true")}});
}

// An empty set and position -1 make iconAt() return an empty icon, which the body then replaces.
DelimeterHtmlStyleProcessor::DelimeterHtmlStyleProcessor(QObject *parent)
    : MenuHtmlStyleProcessor({}, -1, "DelimeterHtmlStyleProcessor", "Delimeter", parent)
{
    // No slot of the icon set is the delimiter's: it has the editor's own picture.
    registerEditorToolbarPictures();
    m_action->setIcon(QIcon(QStringLiteral(":/editor/delimiter.png")));
}

void DelimeterHtmlStyleProcessor::apply(EditorWidget *editor)
{
    if (canApply(editor))
        editor->insertDelimeter();
}
