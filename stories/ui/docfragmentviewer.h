#pragma once

#include <QTextEdit>

// A read-only view of one quote's text; reports when it takes the focus, so that the list
// around it can select the quote.
class DocFragmentViewer : public QTextEdit
{
    Q_OBJECT
public:
    explicit DocFragmentViewer(QWidget *parent = nullptr);

signals:
    void focusCaptured();

protected:
    void focusInEvent(QFocusEvent *event) override;
};
