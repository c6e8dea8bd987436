#pragma once

#include <QTextBrowser>

class QAction;
class QMenu;

// The text view of a note's box: plain text rendered with its first part (up to the first
// newline or full stop, or as much of a long first line as fits) in bold. It reports focus
// changes, pastes as plain text from the keyboard and leaves the mouse wheel to the list.
class TextBrowserWithHideEventRedirections : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TextBrowserWithHideEventRedirections(QWidget *parent = nullptr);

    bool formatting() const { return m_formatting; }
    void setFormatting(bool on);
    double textPointSize() const { return m_pointSize; }
    void setTextPointSize(double size);

    // The HTML the view shows for a text at a width, with the given metrics; the rendered
    // view's plain text equals the text.
    static QString renderedHtml(const QString &text, const QFontMetrics &metrics, int width,
                                double pointSize);
    // Where the bold part ends (0: nothing bold), and whether the walk stopped before the end.
    static int boldLength(const QString &text, const QFontMetrics &metrics, int width,
                          bool *stopped = nullptr);

    QMenu *contextMenu() const { return m_menu; }
    // As tall as the rendered text, up to a limit beyond which the view scrolls.
    QSize sizeHint() const override;

signals:
    void focusChanged(bool inFocus);

public slots:
    void setPlainText(const QString &text);
    void onTextChanged();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void retranslate();

    bool m_formatting = false;
    double m_pointSize;
    bool m_rendering = false;
    int m_renderedWidth = -1;
    QMenu *m_menu;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_selectAll;
};
