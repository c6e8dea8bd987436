#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>

class IDiskStorageManager;
class IconChangingButton;
class QTreeWidget;
class QWidget;

// Keeps the set of extra disk storages across runs in "diskstorages.ini" of the settings
// folder: re-opens them at start, remembers the ones whose folder failed to open (shown red,
// never dropped on their own) and offers a page to find, create and forget storages.
class DiskStoragesController final : public QObject
{
    Q_OBJECT
public:
    // Asks for a folder; an empty answer cancels.
    using DirectoryChooser = std::function<QString(QWidget *parent)>;

    DiskStoragesController(IDiskStorageManager *manager, const QString &folder,
                           QObject *parent = nullptr);
    ~DiskStoragesController() override;   // saves once more

    // The page, made on first use and again after the previous one was deleted.
    QWidget *widget();
    void setDirectoryChooser(DirectoryChooser chooser) { m_chooseDirectory = std::move(chooser); }

    QMap<QUuid, QString> unavailable() const { return m_unavailable; }
    QString filePath() const;

public slots:
    void onOpenBtnClicked();
    void onCreateBtnClicked();
    void onDelStorageClicked();
    void onStoragesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void save();
    void refresh();
    void retranslate();
    void forgetOpenStorages();
    QString chooseDirectory();

    IDiskStorageManager *m_manager;
    QString m_folder;
    QMap<QUuid, QString> m_unavailable;
    // Set when the file could not be read as settings: it is then never written over.
    bool m_keepFile = false;
    QPointer<QWidget> m_page;
    QTreeWidget *m_tree = nullptr;
    IconChangingButton *m_openButton = nullptr;
    IconChangingButton *m_createButton = nullptr;
    IconChangingButton *m_removeButton = nullptr;
    DirectoryChooser m_chooseDirectory;
};
