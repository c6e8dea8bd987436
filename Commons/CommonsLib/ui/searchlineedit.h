#pragma once

#include <QFrame>
#include <QPixmap>
#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// The search field of lists and pickers: a text field, optionally a combo box holding up to
// 100 earlier searches (newest first, no repeats), between a search and a clear button. The
// style sheet gives it its margins and button pictures through its properties.
class SearchLineEdit : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int margins READ margins WRITE setMargins)
    Q_PROPERTY(QPixmap searchIcon READ searchIcon WRITE setSearchIcon)
    Q_PROPERTY(QPixmap clearIcon READ clearIcon WRITE setClearIcon)
public:
    static constexpr int maxHistory = 100;

    explicit SearchLineEdit(bool searchButtonFirst = false, bool withHistory = false,
                            QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QStringList history() const;
    void setHistory(QStringList list);

    int margins() const;
    void setMargins(int margins);
    QPixmap searchIcon() const { return m_searchIcon; }
    QPixmap clearIcon() const { return m_clearIcon; }

    QLineEdit *lineEdit() const;
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *clearButton() const { return m_clearButton; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void search();
    void currentTextChanged(const QString &text);

public slots:
    void setSearchIcon(const QPixmap &icon);
    void setClearIcon(const QPixmap &icon);
    void selectAllText();
    void onClearClicked();
    void onSearchClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    bool m_withHistory;
    QComboBox *m_combo = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QHBoxLayout *m_layout;
    QPixmap m_searchIcon;
    QPixmap m_clearIcon;
    QPushButton *m_searchButton;
    QPushButton *m_clearButton;
};
