#pragma once

#include <QPointer>
#include <QWidget>

class EditorWidget;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The structure of the document in an editor: a tree of its numbered headers and a list of
// its named bookmarks, read from the editor's HTML. A double click scrolls the page there.
class ViewContentsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ViewContentsWidget(QWidget *parent = nullptr);

    void setEditor(EditorWidget *editor);
    EditorWidget *editor() const { return m_editor; }
    // Rebuilds both trees from the editor's document; empty without one.
    void refresh();
    // Rebuilds both trees from body HTML; empty when it does not parse.
    void fillFromHtml(const QByteArray &bodyHtml);

    QTreeWidget *headersTree() const { return m_headersTree; }
    QTreeWidget *bookmarksTree() const { return m_bookmarksTree; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void scrolledToHeader(QString hIndex);
    void scrolledToBookmark(QString bIndex);

public slots:
    void onContentsTreeItemDClicked(QTreeWidgetItem *item);
    void onBookmarksTreeItemDClicked(QTreeWidgetItem *item);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QPointer<EditorWidget> m_editor;
    QLabel *m_headersLabel;
    QTreeWidget *m_headersTree;
    QLabel *m_bookmarksLabel;
    QTreeWidget *m_bookmarksTree;
};
