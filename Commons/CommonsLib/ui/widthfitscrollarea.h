#pragma once

#include <QScrollArea>

// A scroll area whose content always takes the visible width: it only scrolls up and down.
class WidthFitScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit WidthFitScrollArea(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};
