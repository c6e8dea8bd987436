/*
 * Declares a tool that carries state between calls: execute adds to the stroke and finish closes
 * it, so each stroke must end in finish before another begins.
 */
#pragma once

#include "commandtool.h"

#include <QColor>

// Freehand lines of a width with round ends; a click leaves a dot.
class ToolBrush : public CommandTool
{
    Q_OBJECT
public:
    ToolBrush(ToolSettings *settings, QObject *parent);

    QString id() const override;
    QString name() const override;
    QWidget *attributesWidget(QWidget *parent) override;
    QCursor cursor() override;
    ImagePiece execute(QPoint &start, QPoint &to) override;
    ImagePiece finish(QList<ImageLink> *links, QPoint &start, QPoint &to, bool *changed) override;

    static QString widthKey() { return QStringLiteral("кзмкеЭ"); }
    static QString colorKey() { return QStringLiteral("кзмкнК"); }

signals:
    void setCursorToShowCursor(QPixmap pixmap);

public slots:
    void setPenWidth(int w);
    void setPenColor(QColor c);

private:
    void cursorsChanged();

    QColor m_color{Qt::black};
    int m_width = 1;
    // Points of the stroke in progress, in drawing order; empty between finished strokes.
    QVector<QPoint> m_points;
};
