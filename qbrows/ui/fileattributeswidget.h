#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace QBrows {

// The panel beside the file list where the keywords and the description of the selected item
// of a disk storage are seen and edited; the browser stores them when `saveAttributes` comes.
class FileAttributesWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit FileAttributesWidget(QWidget *parent = nullptr);

    void setAttributes(const QStringList &keywords, const QString &description);
    // The keywords edit's text split at ",", empty parts dropped, blanks kept.
    QStringList keywords() const;
    QString description() const;
    void clear();

    QLineEdit *keywordsEdit() const { return m_keywordsEdit; }
    QTextEdit *descriptionEdit() const { return m_descriptionEdit; }
    QPushButton *saveButton() const { return m_saveButton; }

signals:
    void saveAttributes();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_title;
    QLabel *m_keywordsLabel;
    QLineEdit *m_keywordsEdit;
    QLabel *m_descriptionLabel;
    QTextEdit *m_descriptionEdit;
    QPushButton *m_saveButton;
};

} // namespace QBrows
