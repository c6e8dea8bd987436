#pragma once

#include <QByteArray>
#include <QDialog>

class QTextEdit;

// Shows a document's HTML as plain text for editing by hand.
class HtmlSourceEditor final : public QDialog
{
    Q_OBJECT
public:
    explicit HtmlSourceEditor(QWidget *parent = nullptr);

    void setHtml(const QByteArray &html); // read as UTF-8
    QByteArray html() const;              // the text as UTF-8

private:
    QTextEdit *m_edit;
};
