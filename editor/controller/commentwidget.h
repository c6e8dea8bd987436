#pragma once

#include "editorcontrollerparams.h"

#include <QWidget>

class EditorController;
class IconChangingButton;
class QLineEdit;

// One opened child document as a tab of the comments side: its title and close button above
// its own editor controller.
class CommentWidget : public QWidget
{
    Q_OBJECT
public:
    CommentWidget(const EditorControllerParams &params, EditorController *controller,
                  QWidget *parent = nullptr);

    qint64 docId() const { return m_docId; }
    void setDocId(qint64 id) { m_docId = id; }
    void setReadOnly(bool ro);
    bool isReadOnly() const { return m_readOnly; }
    EditorController *controller() const { return m_controller; }
    QLineEdit *titleEdit() const { return m_titleEdit; }
    IconChangingButton *closeButton() const { return m_closeButton; }

signals:
    void removeComment();
    void editAttributes();
    void closeComment();

public slots:
    void onTitleEdited(const QString &text);
    void onDocTitleChanged(const QString &title);

private:
    EditorController *m_controller;
    qint64 m_docId = -1;
    bool m_readOnly = false;
    QLineEdit *m_titleEdit;
    IconChangingButton *m_closeButton;
};
