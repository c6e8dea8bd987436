#pragma once

#include <QTextEdit>

class QAction;

// The text field of the simple editor. Pasting is left to the editor, which imports what the
// clipboard holds; copy and cut work from the keys as well as from the context menu.
class EditorSimpleWidget : public QTextEdit
{
    Q_OBJECT
public:
    explicit EditorSimpleWidget(QWidget *parent = nullptr);

    QAction *pasteAction() const { return m_pasteAction; }
    QAction *copyAction() const { return m_copyAction; }
    QAction *cutAction() const { return m_cutAction; }

signals:
    void pasteFromBuffer();
    void getImage();

public slots:
    void makeBoldText();
    void makeItalicText();
    void makeUnderlinedText();
    void onCharFormatChanged(const QTextCharFormat &format);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Drops and the selection paste bring plain text only: anything richer goes through the
    // editor's paste, which stores its pictures.
    void insertFromMimeData(const QMimeData *source) override;

private:
    void retranslate();

    QAction *m_pasteAction;
    QAction *m_copyAction;
    QAction *m_cutAction;
};
