/*
 * Keeps one tree row per child document in a map by document id and reports the user's requests as
 * signals, leaving the work on documents to the receiver.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class IHtmlStyleProcessor;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The document's child documents as a list; a double click asks to open one.
class CommentsListWidget : public QWidget
{
    Q_OBJECT
public:
    CommentsListWidget(const QList<IHtmlStyleProcessor *> &processors, QWidget *parent = nullptr);

    void addComment(qint64 id, const QString &title);
    void removeComment(qint64 id);
    void updateComment(qint64 id, const QString &title);
    int count() const { return m_items.size(); }
    // Only the flag is stored here; the rows themselves do not change.
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool isReadOnly() const { return m_readOnly; }
    QTreeWidget *tree() const { return m_tree; }
    // An id that is not in the list yields null.
    QTreeWidgetItem *item(qint64 id) const { return m_items.value(id); }

signals:
    void createEmptyComment();
    void openComment(qint64 id);
    void createCommentFromCssSelector(QString selector);
    void delComment(qint64 id);

public slots:
    void onCommentsListItemDClicked(QTreeWidgetItem *item);
    void onDelCommentClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QList<IHtmlStyleProcessor *> m_processors;
    // Ids are unique here, so count gives the number of listed documents.
    QMap<qint64, QTreeWidgetItem *> m_items;
    bool m_readOnly = false;
    QLabel *m_label;
    QTreeWidget *m_tree;
};
