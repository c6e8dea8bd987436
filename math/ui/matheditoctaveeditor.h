#pragma once

#include "mathedititem.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A piece of Octave source of a math document, under a row with its title and buttons.
class MathEditOctaveEditor final : public MathEditItem
{
    Q_OBJECT
public:
    explicit MathEditOctaveEditor(const QString &source, QWidget *parent = nullptr);

    bool isOctaveSource() const override { return true; }
    QString title() const override;
    void setTitle(const QString &title) override;

    QString sourceText() const;
    QPlainTextEdit *sourceEdit() const { return m_source; }

signals:
    void loadToOctave();
    void removeMe();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QPlainTextEdit *m_source;
    QLineEdit *m_title;
    QPushButton *m_load;
    QPushButton *m_remove;
};
