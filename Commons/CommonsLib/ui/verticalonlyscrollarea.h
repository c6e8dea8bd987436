#pragma once

#include <QScrollArea>

// A scroll area that keeps its content as wide as the viewport, so only vertical scrolling
// occurs; content that cannot take that width keeps its own size.
class VerticalOnlyScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit VerticalOnlyScrollArea(QWidget *parent = nullptr);

    void setWidget(QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitContent();
};
