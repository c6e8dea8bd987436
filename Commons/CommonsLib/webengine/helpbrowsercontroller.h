/*
 * Joins a help database, a page tree and a page dialog into one widget that can be placed in a
 * window.
 */
#pragma once

#include <QIcon>
#include <QLocale>
#include <QObject>
#include <QSet>

class HelpDatabase;
class HelpDialog;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The help page of the main window: a tree of all help pages beside the page shown.
class HelpBrowserController : public QObject
{
    Q_OBJECT
public:
    explicit HelpBrowserController(QObject *parent = nullptr);
    ~HelpBrowserController() override;

    void setHelpFolder(const QString &folder, const QString &settingsFolder);
    QWidget *widget() const { return m_view; }
    HelpDatabase *database() const { return m_db; }
    QTreeWidget *tree() const { return m_tree; }
    HelpDialog *dialog() const { return m_dialog; }

public slots:
    void onSetLocale(QLocale loc);
    void onItemClick(QTreeWidgetItem *item);

protected:
    bool event(QEvent *event) override;

private:
    void rebuildTree();
    // path holds the ids from the root down to parentId, so that a loop of pages ends.
    void addChildren(QTreeWidgetItem *parent, const QString &parentId, QSet<QString> &path);
    void showCurrentAgain();

    QIcon m_icon;
    // Parent of the tree and the dialog; the destructor deletes it.
    QWidget *m_view;
    // Child of this controller, and used by the dialog as well.
    HelpDatabase *m_db;
    HelpDialog *m_dialog;
    QTreeWidget *m_tree;
};
