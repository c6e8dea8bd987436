#pragma once

#include <QDialog>
#include <QFontDatabase>

class QComboBox;

// Asks for a font family among the installed ones and one of its point sizes.
class EditorFontDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit EditorFontDialog(QWidget *parent = nullptr);

    QString family() const;
    int pointSize() const;

public slots:
    // Offers the sizes of the chosen family, keeping the chosen size when the family has it.
    void onFamilySelected();

private:
    QFontDatabase m_fonts;
    QComboBox *m_familyBox;
    QComboBox *m_sizeBox;
};
