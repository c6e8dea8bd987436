/*
 * Declares the form that the bookmarks page and the dialog for storing an address run with exec()
 * to get a new category; nothing is stored here, the caller passes the values on.
 */
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace QBrows {

// Asks for a bookmark category's title and description; "Ok" accepts only with a title.
class AddCategoryDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AddCategoryDialog(QWidget *parent = nullptr);

    // The current text of the edit, also after the dialog has closed.
    QString title() const;
    QString description() const;

    QLineEdit *titleEdit() const { return m_titleEdit; }
    QTextEdit *descriptionEdit() const { return m_descriptionEdit; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void onOk();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    // All are children of the dialog, which deletes them.
    QLabel *m_titleLabel;
    QLineEdit *m_titleEdit;
    QLabel *m_descriptionLabel;
    QTextEdit *m_descriptionEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace QBrows
