#pragma once

#include <QLineEdit>
#include <QStringList>

class PopupListWidget;
class QListWidgetItem;
class QTimer;

// Hashtags typed as one comma-separated line, each tag beginning with "#" and the line ending
// with an empty "#" ready for the next; while a tag is typed, the known hashtags that begin
// with it are offered in a popup list under the edit.
class HashtagsEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit HashtagsEdit(QWidget *parent = nullptr);

    void setKnownHashtags(const QStringList &hashtags) { m_knownHashtags = hashtags; }
    QStringList knownHashtags() const { return m_knownHashtags; }
    void setHashtags(const QStringList &hashtags);
    // Trimmed, each with "#" in front, without empty tags and repeats, sorted.
    QStringList hashtags() const;

    PopupListWidget *popup() const { return m_popup; }
    QTimer *closeTimer() const { return m_closeTimer; }

public slots:
    void onTextEdited(const QString &text);
    void onCursorPositionChanged(int oldPosition, int newPosition);
    void onPopupItemActivated(QListWidgetItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updatePopup();

    QStringList m_knownHashtags;
    PopupListWidget *m_popup;
    QTimer *m_closeTimer;
};
