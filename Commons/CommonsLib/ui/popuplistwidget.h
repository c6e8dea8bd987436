#pragma once

#include <QListWidget>

class HashtagsEdit;

// The completion list of a hashtag edit: a frameless tool-tip window under the edit that
// takes focus only by click and hands it straight back to the edit.
class PopupListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit PopupListWidget(HashtagsEdit *edit);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    HashtagsEdit *m_edit;
};
