#pragma once

#include <QObject>

// Reports the resizes of the objects it is installed on as a signal.
class ResizeEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit ResizeEventFilter(QObject *parent = nullptr);

signals:
    void resized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
