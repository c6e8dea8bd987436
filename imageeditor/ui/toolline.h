/*
 * Declares a tool without stroke state: only its colour and width outlast a call, so it needs no
 * finish of its own.
 */
#pragma once

#include "commandtool.h"

#include <QColor>

// A straight line from the stroke's start to its current point.
class ToolLine : public CommandTool
{
    Q_OBJECT
public:
    ToolLine(ToolSettings *settings, QObject *parent);

    QString id() const override;
    QString name() const override;
    QWidget *attributesWidget(QWidget *parent) override;
    QCursor cursor() override;
    ImagePiece execute(QPoint &start, QPoint &to) override;

    static QString widthKey() { return QStringLiteral("кзмлкэ"); }
    static QString colorKey() { return QStringLiteral("кзмлкз"); }

signals:
    void setCursorToShowCursor(QPixmap pixmap);

public slots:
    void setLineWidth(int w);
    void setPenColor(QColor c);

private:
    void cursorsChanged();

    // Black and one pixel wide until the setters are called.
    QColor m_color{Qt::black};
    int m_width = 1;
};
