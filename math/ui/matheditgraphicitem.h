#pragma once

#include "graphicdata.h"
#include "mathedititem.h"

class GraphicEditWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// A table of a math document: the graphic editor's widget under a row with its title, the
// Octave variables it was last sent as, and its buttons.
class MathEditGraphicItem final : public MathEditItem
{
    Q_OBJECT
public:
    explicit MathEditGraphicItem(const GraphicData &data, QWidget *parent = nullptr);

    bool isGraphic() const override { return true; }
    QString title() const override;
    void setTitle(const QString &title) override;

    // The table as the widget holds it now.
    GraphicData graphicData() const;
    GraphicEditWidget *editWidget() const { return m_widget; }
    // Shows which Octave variables the table was sent as.
    void setVariablesText(const QString &text);
    QString variablesText() const;

signals:
    void addToOctave();
    void removeMe();
    void exportToSeparatedDocument();
    void makeCopy();
    void exportGraphicPart(GraphicData data);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    GraphicEditWidget *m_widget;
    QLineEdit *m_title;
    QLabel *m_variables;
    QPushButton *m_load;
    QPushButton *m_remove;
    QPushButton *m_export;
    QPushButton *m_copy;
};
