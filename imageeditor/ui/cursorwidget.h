#pragma once

#include <QLabel>

// Shows a tool's cursor picture as an example of what the tool paints.
class CursorWidget : public QLabel
{
    Q_OBJECT
public:
    explicit CursorWidget(QWidget *parent = nullptr);

public slots:
    void onSetCursor(QPixmap pixmap);
};
