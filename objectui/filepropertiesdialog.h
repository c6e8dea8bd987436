#pragma once

#include "basefiledescr.h"

#include <QDialog>
#include <QWidget>

class IObjectAdditionalPropertiesEditor;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The descriptive fields of a stored file: its name, keywords and description, plus the
// fields of an optional module page. It touches no storage.
class FilePropertiesWidget : public QWidget
{
    Q_OBJECT
public:
    FilePropertiesWidget(const BaseFileDescr &descr, IObjectAdditionalPropertiesEditor *editor,
                         QWidget *parent = nullptr);

    void saveToDescr(BaseFileDescr &descr);

    QLineEdit *titleEdit() const { return m_titleEdit; }
    QLineEdit *keywordsEdit() const { return m_keywordsEdit; }
    QPlainTextEdit *descriptionEdit() const { return m_descriptionEdit; }

signals:
    void titleEdited(const QString &title);

private:
    IObjectAdditionalPropertiesEditor *m_editor;
    QLineEdit *m_titleEdit;
    QLineEdit *m_keywordsEdit;
    QPlainTextEdit *m_descriptionEdit;
    QString m_storedDescription;
};

// The file form with Save and Cancel; the caller stores the descriptor after Save.
class FilePropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    FilePropertiesDialog(const BaseFileDescr &descr, IObjectAdditionalPropertiesEditor *editor,
                         QWidget *parent = nullptr);

    void saveToDescr(BaseFileDescr &descr) { m_form->saveToDescr(descr); }
    bool isSaveAndSync() const { return m_saveAndSync; }

    FilePropertiesWidget *form() const { return m_form; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void titleEdited(const QString &title);

public slots:
    void onSaveAndSyncClicked();

private:
    FilePropertiesWidget *m_form;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
    bool m_saveAndSync = false;
};
