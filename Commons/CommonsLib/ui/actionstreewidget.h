#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

// Commands listed as rows of a tree, optionally under bold caption rows; a double click runs
// the row's command. Actions added from outside are not owned; one that is destroyed leaves
// the list and its row.
class ActionsTreeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ActionsTreeWidget(QWidget *parent = nullptr);
    ~ActionsTreeWidget() override;

    void addActions(const QList<QAction *> &actions);
    // A caption row: an action owned by this widget, in bold.
    QAction *addTitle(const QString &text);
    void setShowIcons(bool on);
    bool showIcons() const { return m_showIcons; }
    QList<QAction *> listedActions() const { return m_actions; }
    QTreeWidget *tree() const { return m_tree; }

    void refresh();

public slots:
    void clear();
    void onTreeItemDClicked(QTreeWidgetItem *item);

private:
    void rebuild();
    void follow(QAction *action);
    void onListedActionDestroyed(QObject *object);

    QList<QAction *> m_actions;
    QTreeWidget *m_tree;
    bool m_showIcons = false;
    QIcon m_voidIcon;
    bool m_inDoubleClick = false;
};
