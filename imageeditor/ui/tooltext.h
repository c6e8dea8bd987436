#pragma once

#include "commandtool.h"
#include "textsettings.h"

#include <QPointer>

// Writes a text asked for on release into the area of the stroke, at the set size or at the
// largest size that fits the area.
class ToolText : public CommandTool
{
    Q_OBJECT
public:
    ToolText(ToolSettings *settings, QObject *parent);

    QString id() const override;
    QString name() const override;
    // Each new widget brings its defaults back; its parent is the parent of the text dialog.
    QWidget *attributesWidget(QWidget *parent) override;
    ImagePiece execute(QPoint &start, QPoint &to) override;
    ImagePiece finish(QList<ImageLink> *links, QPoint &start, QPoint &to, bool *changed) override;

    TextSettings settings() const { return m_text; }
    QString text() const { return m_string; }
    // The largest of the sizes 8, 10, 12, ... at which the text, aligned top left, stays inside
    // the area; 8 when none does. The font's other attributes are kept.
    static int fittingPointSize(const QString &text, const QFont &font, const QRect &area);

public slots:
    void onTextAttributesChanged(TextSettings settings);
    void onSetText(QString text);

private:
    // The area of the stroke, normalised; the manual size writes from the stroke's start.
    ImagePiece textPiece(const QRect &area, const QPoint &start) const;

    TextSettings m_text;
    QString m_string;
    QPointer<QWidget> m_dialogParent;
};
