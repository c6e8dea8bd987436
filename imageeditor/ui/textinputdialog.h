#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

// Asks for the text of the text tool.
class TextInputDialog : public QDialog
{
    Q_OBJECT
public:
    TextInputDialog(QWidget *parent, Qt::WindowFlags flags);

    // Runs the dialog modally as a tool window; the text when accepted, else an empty text.
    static QString getText(QWidget *parent);

    QTextEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void textReady(QString text);

public slots:
    void onOkBnClicked();
    void onCancelBnClicked();

private:
    QTextEdit *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
