#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QGroupBox;
class QPushButton;

// The chooser of the kind of a new object: one button per offered document and category
// type, optionally the two file buttons. It only reports the choice; the caller creates the
// object.
class NewObjectDialog : public QDialog
{
    Q_OBJECT
public:
    NewObjectDialog(QList<qint64> documentTypes, const QStringList &documentTypeNames,
                    QList<qint64> categoryTypes, const QStringList &categoryTypeNames,
                    bool showFileButtons, QWidget *parent = nullptr);

    qint64 selectedType() const { return m_selectedType; }
    bool isCategoryChosen() const { return m_categoryChosen; }
    bool isAddFileFromFS() const { return m_addFileFromFs; }
    bool isCreateFile() const { return m_createFile; }
    bool isDocumentChosen() const { return !m_categoryChosen && !m_addFileFromFs && !m_createFile; }

    QGroupBox *documentsBox() const { return m_documentsBox; }
    QGroupBox *categoriesBox() const { return m_categoriesBox; }

public slots:
    void onDocBtnClicked();
    void onCatBtnClicked();
    void onAddFileFromFSBtnClicked();
    void onCreateFileBtnClicked();

private:
    QGroupBox *makeTypesBox(const char *title, const QList<qint64> &types,
                            const QStringList &names, void (NewObjectDialog::*slot)());
    // The sending type button's code; false when its "typeId" holds nothing.
    bool senderType(qint64 &type) const;

    qint64 m_selectedType = -1;
    bool m_categoryChosen = false;
    bool m_addFileFromFs = false;
    bool m_createFile = false;
    QGroupBox *m_documentsBox = nullptr;
    QGroupBox *m_categoriesBox = nullptr;
};
