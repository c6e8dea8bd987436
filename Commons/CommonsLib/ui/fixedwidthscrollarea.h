#pragma once

#include <QScrollArea>

// A scroll area whose width follows its widget's minimum and maximum widths, so that the
// widget is shown whole across and only scrolls up and down.
class FixedWidthScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit FixedWidthScrollArea(QWidget *parent = nullptr);

    void setWidget(QWidget *widget);
    void adjustWidth();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
