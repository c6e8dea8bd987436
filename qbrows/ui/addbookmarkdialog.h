#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace QBrows {

// Asks for a bookmark's title, address, tags (one line, comma-separated) and description;
// "Ok" accepts only with a title and an address.
class AddBookmarkDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AddBookmarkDialog(QWidget *parent = nullptr);
    AddBookmarkDialog(const QString &title, const QString &address, const QString &description,
                      const QString &tags, QWidget *parent = nullptr);

    QString title() const;
    QString address() const;
    QString tags() const;   // the raw text of the tags line
    QString description() const;

    // The tags line as the dialogs store it: split on ",", empty parts dropped, not trimmed.
    static QStringList splitTags(const QString &text);

    QLineEdit *titleEdit() const { return m_titleEdit; }
    QLineEdit *addressEdit() const { return m_addressEdit; }
    QLineEdit *tagsEdit() const { return m_tagsEdit; }
    QTextEdit *descriptionEdit() const { return m_descriptionEdit; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void onOk();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_titleLabel;
    QLineEdit *m_titleEdit;
    QLabel *m_addressLabel;
    QLineEdit *m_addressEdit;
    QLabel *m_tagsLabel;
    QLineEdit *m_tagsEdit;
    QLabel *m_descriptionLabel;
    QTextEdit *m_descriptionEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace QBrows
