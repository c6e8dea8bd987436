#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

class QAction;

// A command described once (text, tips, icon) that makes any number of QActions and keeps them
// up to date. Each action made carries the property "menuActionPtr" that leads back here.
class MenuAction : public QObject
{
    Q_OBJECT
public:
    explicit MenuAction(const QIcon &icon, QObject *parent = nullptr);
    explicit MenuAction(const QString &text, QObject *parent = nullptr);
    explicit MenuAction(QObject *parent = nullptr);
    ~MenuAction() override;

    // A new action owned by the given parent.
    QAction *createAction(QObject *parent);
    // The description an action was made from; null for any other object or value.
    static MenuAction *fromAction(QObject *action);

    QString text() const { return m_text; }
    QString toolTip() const { return m_toolTip; }
    QString statusTip() const { return m_statusTip; }
    QString whatsThis() const { return m_whatsThis; }
    QIcon icon() const { return m_icon; }
    QList<QAction *> actions() const { return m_actions; }

    void setText(const QString &text);
    void setToolTip(const QString &toolTip);
    void setIcon(const QIcon &icon);

public slots:
    void onActionDeleted();

private:
    QString m_text;
    QString m_toolTip;
    QString m_statusTip;
    QString m_whatsThis;
    QIcon m_icon;
    QList<QAction *> m_actions;
};
