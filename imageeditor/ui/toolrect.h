#pragma once

#include "commandtool.h"
#include "rectsettings.h"

#include <QColor>

// A rectangle from the stroke's start to its current point, outlined and optionally filled.
class ToolRect : public CommandTool
{
    Q_OBJECT
public:
    ToolRect(ToolSettings *settings, QObject *parent);

    QString id() const override;
    QString name() const override;
    // Each new widget brings its defaults back.
    QWidget *attributesWidget(QWidget *parent) override;
    QCursor cursor() override;
    ImagePiece execute(QPoint &start, QPoint &to) override;

    RectSettings settings() const { return m_rect; }

    static QString widthKey() { return QStringLiteral("кзмлпН"); }
    static QString colorKey() { return QStringLiteral("кзмлпэ"); }

signals:
    void setCursorToShowCursor(QPixmap pixmap);

public slots:
    void onRectSettingsChanged(RectSettings settings);
    // Kept under their settings keys; drawing takes the record's values.
    void setLineWidth(int w);
    void setPenColor(QColor c);

private:
    void cursorsChanged();

    RectSettings m_rect;
    int m_penWidth = 1;
    QColor m_penColor{Qt::black};
};
