#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QTreeWidgetItem>

class QIcon;

// One row of an actions tree: the text, tips, font and (optionally) icon of its action, kept up
// to date while the action changes. A row whose action is gone is blank.
class ActionsTreeWidgetItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT
public:
    ActionsTreeWidgetItem(QAction *action, bool showIcon, const QIcon *voidIcon);

    QAction *action() const { return m_action; }

public slots:
    void update();

private:
    QPointer<QAction> m_action;
    bool m_showIcon;
    const QIcon *m_voidIcon;
};
