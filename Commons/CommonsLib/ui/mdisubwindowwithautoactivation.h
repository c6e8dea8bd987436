#pragma once

#include <QMdiSubWindow>

// The sub-window of a document editor: it becomes its area's active sub-window as soon as it
// gains the keyboard focus, so clicking into an editor also selects its tab.
class MdiSubWindowWithAutoActivation : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit MdiSubWindowWithAutoActivation(QWidget *parent = nullptr);

    // Announces the activation and makes this the active sub-window of its area, if any.
    void activate();

protected:
    void focusInEvent(QFocusEvent *event) override;
};
