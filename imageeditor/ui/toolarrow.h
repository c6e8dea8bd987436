#pragma once

#include "commandtool.h"

#include <QColor>

// A line from the stroke's start with an open arrow head at its current point.
class ToolArrow : public CommandTool
{
    Q_OBJECT
public:
    ToolArrow(ToolSettings *settings, QObject *parent);

    QString id() const override;
    QString name() const override;
    QWidget *attributesWidget(QWidget *parent) override;
    QCursor cursor() override;
    ImagePiece execute(QPoint &start, QPoint &to) override;

    // The side of the square the head is drawn in: a quarter of the stroke's Manhattan length
    // times the root of the width, at least 16.
    static int headBoxSide(const QPoint &start, const QPoint &to, int width);

    static QString widthKey() { return QStringLiteral("кзмкЮО"); }
    static QString colorKey() { return QStringLiteral("кзмкЮд"); }

signals:
    void setCursorToShowCursor(QPixmap pixmap);

public slots:
    void setPenColor(QColor color);
    void setPenWidth(int width);

private:
    void cursorsChanged();

    QColor m_color;
    int m_width = 1;
};
