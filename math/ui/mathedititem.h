#pragma once

#include <QFrame>

// One item of a math document as the math editor shows it: a piece of Octave source or a
// table, each with a title.
class MathEditItem : public QFrame
{
    Q_OBJECT
public:
    explicit MathEditItem(QWidget *parent = nullptr);

    virtual bool isOctaveSource() const { return false; }
    virtual bool isGraphic() const { return false; }
    virtual QString title() const = 0;
    virtual void setTitle(const QString &title) = 0;
};
