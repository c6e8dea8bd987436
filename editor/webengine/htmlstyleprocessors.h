#pragma once

#include "ihtmlstyleprocessor.h"
#include "statepixmaps.h"

#include <QVector>

// The kinds of the special styles menu, in the order the editor offers them. Each takes the
// editor controller's icon set (its pictures by position) and the controller as parent.

// Class names of the semantic blocks that documents carry.
extern const QString commentBlockClass;     // "comment_block"
extern const QString importantBlockClass;   // "important_block"
extern const QString quoteBlockClass;       // "quote_block"
extern const QString editableBlockClass;    // "editable_block"

// What every kind with a menu entry shares: the entry, its icon and its translated text.
class MenuHtmlStyleProcessor : public IHtmlStyleProcessor
{
    Q_OBJECT
public:
    MenuAction *action() override { return m_action; }
    void retranslate() override;

    // Positions of the kinds' pictures in the controller's icon set.
    enum IconPosition {
        CommentIcon = 14,
        ImportantIcon = 15,
        QuoteIcon = 17,
        EditableIcon = 18,
        H1Icon = 20,
        H2Icon = 21,
        H3Icon = 22,
        HiddenIcon = 25,
        IdeaIcon = 26
    };

protected:
    // iconPosition -1: no icon.
    MenuHtmlStyleProcessor(const QVector<StatePixmaps> &icons, int iconPosition,
                           const char *context, const char *text, QObject *parent);
    bool canApply(EditorWidget *editor) const;
    QString translatedText() const;

    MenuAction *m_action;

private:
    const char *m_context;
    const char *m_text;
};

// A semantic block: a div with the block's class beside "semantic_block".
class SemanticBlockHtmlStyleProcessor : public MenuHtmlStyleProcessor
{
    Q_OBJECT
public:
    void apply(EditorWidget *editor) override;
    QString cssClassName() const override { return m_className; }
    QString displayName() const override { return m_displayName; }
    QColor color() const override { return m_color; }
    SimpleTagSelector tagSelector() const override;

protected:
    SemanticBlockHtmlStyleProcessor(const QVector<StatePixmaps> &icons, int iconPosition,
                                    const char *context, const char *text,
                                    const QString &className, const QString &displayName,
                                    const QColor &color, QObject *parent);

private:
    QString m_className;
    QString m_displayName;
    QColor m_color;
};

class CommentHtmlStyleProcessor : public SemanticBlockHtmlStyleProcessor
{
    Q_OBJECT
public:
    CommentHtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
};

class ImportantHtmlStyleProcessor : public SemanticBlockHtmlStyleProcessor
{
    Q_OBJECT
public:
    ImportantHtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
};

class QuoteHtmlStyleProcessor : public SemanticBlockHtmlStyleProcessor
{
    Q_OBJECT
public:
    QuoteHtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
};

// A title: the selection becomes a header element, which the page numbers.
class HeaderHtmlStyleProcessor : public MenuHtmlStyleProcessor
{
    Q_OBJECT
public:
    void apply(EditorWidget *editor) override;
    QString displayName() const override;
    SimpleTagSelector tagSelector() const override;

protected:
    HeaderHtmlStyleProcessor(const QVector<StatePixmaps> &icons, int iconPosition,
                             const char *context, const char *text, const QString &tag,
                             bool centred, QObject *parent);

private:
    QString m_tag;
    bool m_centred;
};

class H1HtmlStyleProcessor : public HeaderHtmlStyleProcessor
{
    Q_OBJECT
public:
    H1HtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
};

class H2HtmlStyleProcessor : public HeaderHtmlStyleProcessor
{
    Q_OBJECT
public:
    H2HtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
};

class H3HtmlStyleProcessor : public HeaderHtmlStyleProcessor
{
    Q_OBJECT
public:
    H3HtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
};

// Blocks the page builds itself; there is nothing of theirs to find again.
class HiddenHtmlStyleProcessor : public MenuHtmlStyleProcessor
{
    Q_OBJECT
public:
    HiddenHtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
    void apply(EditorWidget *editor) override;
    SimpleTagSelector tagSelector() const override { return SimpleTagSelector(); }
};

class Hidden2HtmlStyleProcessor : public MenuHtmlStyleProcessor
{
    Q_OBJECT
public:
    Hidden2HtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
    void apply(EditorWidget *editor) override;
    SimpleTagSelector tagSelector() const override { return SimpleTagSelector(); }
};

class IdeaHtmlStyleProcessor : public MenuHtmlStyleProcessor
{
    Q_OBJECT
public:
    IdeaHtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
    void apply(EditorWidget *editor) override;
    SimpleTagSelector tagSelector() const override { return SimpleTagSelector(); }
};

class AuthorHtmlStyleProcessor : public MenuHtmlStyleProcessor
{
    Q_OBJECT
public:
    AuthorHtmlStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
    void apply(EditorWidget *editor) override;
    SimpleTagSelector tagSelector() const override { return SimpleTagSelector(); }
};

// A region that readers of a published document may fill in.
class UserFilledStyleProcessor : public MenuHtmlStyleProcessor
{
    Q_OBJECT
public:
    UserFilledStyleProcessor(const QVector<StatePixmaps> &icons, QObject *parent = nullptr);
    void apply(EditorWidget *editor) override;
    QString cssClassName() const override { return editableBlockClass; }
    QString displayName() const override { return QStringLiteral("Editable blocks"); }
    QColor color() const override { return QColor(QStringLiteral("#c5c5c5")); }
    SimpleTagSelector tagSelector() const override { return SimpleTagSelector(); }
};

class DelimeterHtmlStyleProcessor : public MenuHtmlStyleProcessor
{
    Q_OBJECT
public:
    explicit DelimeterHtmlStyleProcessor(QObject *parent = nullptr);
    void apply(EditorWidget *editor) override;
    SimpleTagSelector tagSelector() const override { return SimpleTagSelector(); }
};
