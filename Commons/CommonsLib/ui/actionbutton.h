#pragma once

#include "iconchangingbutton.h"

#include <QAction>
#include <QPointer>

// A picture button bound to an action: it shows the action's text, font and tips and triggers
// the action when clicked. The pictures are those given here; the action's icon and enabled
// state are not mirrored.
class ActionButton : public IconChangingButton
{
    Q_OBJECT
public:
    ActionButton(const StatePixmaps &pixmaps, QAction *action, const QSize &extraSize,
                 QWidget *parent = nullptr);
    explicit ActionButton(QAction *action, QWidget *parent = nullptr);
    ~ActionButton() override;

    QAction *action() const { return m_action; }

signals:
    void actionDeleted();

public slots:
    void updateButtonContents();
    void onClicked();
    void onActionDeleted();

private:
    void bind();

    QPointer<QAction> m_action;
};
