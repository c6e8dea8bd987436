#include "diskstoragescontroller.h"

#include "iconchangingbutton.h"
#include "idiskstoragemanager.h"
#include "zadeeditortranslator.h"

#include <QBrush>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QSettings>
#include <QTextCodec>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char *const context = "DiskStoragesController";

QString translated(const char *text)
{
    return ZADEEditorTranslator::text(context, text);
}

QString withSlash(const QString &path)
{
    QString result = QDir(path).absolutePath();
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

} // namespace

DiskStoragesController::DiskStoragesController(IDiskStorageManager *manager,
                                               const QString &folder, QObject *parent)
    : QObject(parent), m_manager(manager), m_folder(folder)
{
    load();
    if (m_manager)
        connect(m_manager, &IDiskStorageManager::storagesChanged, this,
                &DiskStoragesController::onStoragesChanged);
}

DiskStoragesController::~DiskStoragesController()
{
    save();
    delete m_page.data();
}

QString DiskStoragesController::filePath() const
{
    return m_folder + QStringLiteral("/diskstorages.ini");
}

// The settings library reads almost anything as INI and would write it back in its own form,
// so a file that is not text, like a stray binary one, is refused before it is parsed.
static bool looksLikeText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;   // missing: nothing to keep
    const QByteArray bytes = file.read(1024 * 1024);
    if (bytes.contains('\0'))
        return false;
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

void DiskStoragesController::load()
{
    QSettings settings(filePath(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !looksLikeText(filePath())) {
        qWarning() << "DiskStoragesController: can't read" << filePath()
                   << "; it is left as it is";
        m_keepFile = true;
        refresh();
        return;
    }
    QList<QPair<QUuid, QString>> remembered;
    settings.beginGroup(QStringLiteral("storages"));
    const int size = settings.beginReadArray(QStringLiteral("storages"));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        const QString path = settings.value(QStringLiteral("path")).toString();
        const QUuid uid(settings.value(QStringLiteral("uid")).toString());
        if (uid.isNull()) {
            qDebug() << "DiskStoragesController: skipping entry" << i + 1
                     << "without a valid uid, path" << path;
            continue;
        }
        remembered.append({uid, path});
        m_unavailable.insert(uid, path);
    }
    settings.endArray();
    settings.endGroup();

    if (m_manager) {
        for (const auto &entry : qAsConst(remembered)) {
            if (entry.second.isEmpty())
                continue;
            if (!m_manager->openStorage(entry.second))
                qDebug() << "DiskStoragesController: storage" << entry.first.toString()
                         << "at" << entry.second << "is not available";
        }
    }
    forgetOpenStorages();
    if (m_manager) {
        // A second entry for the folder of an open storage names a database that is no
        // longer there; the open storage is the one the folder holds.
        QStringList roots;
        for (IDiskStorage *storage : m_manager->storages()) {
            if (storage->isOpen())
                roots.append(storage->rootPath());
        }
        for (auto it = m_unavailable.begin(); it != m_unavailable.end();) {
            if (!it.value().isEmpty() && roots.contains(withSlash(it.value()))) {
                qDebug() << "DiskStoragesController: dropping" << it.key().toString()
                         << "; its folder" << it.value() << "holds another open storage";
                it = m_unavailable.erase(it);
            } else {
                ++it;
            }
        }
    }
    save();
    refresh();
}

void DiskStoragesController::forgetOpenStorages()
{
    if (!m_manager)
        return;
    for (IDiskStorage *storage : m_manager->storages()) {
        if (storage->isOpen())
            m_unavailable.remove(storage->uid());
    }
}

void DiskStoragesController::save()
{
    if (m_keepFile)
        return;
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("storages"));
    settings.beginGroup(QStringLiteral("storages"));
    settings.beginWriteArray(QStringLiteral("storages"));
    int index = 0;
    if (m_manager) {
        for (IDiskStorage *storage : m_manager->storages()) {
            if (!storage->isOpen())
                continue;
            settings.setArrayIndex(index++);
            settings.setValue(QStringLiteral("path"), storage->rootPath());
            settings.setValue(QStringLiteral("uid"), storage->uid());
        }
    }
    for (auto it = m_unavailable.cbegin(); it != m_unavailable.cend(); ++it) {
        settings.setArrayIndex(index++);
        settings.setValue(QStringLiteral("uid"), it.key());
        settings.setValue(QStringLiteral("path"), it.value());
    }
    settings.endArray();
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning() << "DiskStoragesController: can't write" << filePath();
}

void DiskStoragesController::refresh()
{
    if (!m_page || !m_tree)
        return;
    m_tree->clear();
    if (m_manager) {
        for (IDiskStorage *storage : m_manager->storages()) {
            if (!storage->isOpen())
                continue;
            auto *item = new QTreeWidgetItem(m_tree);
            item->setText(0, storage->uid().toString());
            item->setText(1, storage->rootPath());
        }
    }
    for (auto it = m_unavailable.cbegin(); it != m_unavailable.cend(); ++it) {
        auto *item = new QTreeWidgetItem(m_tree);
        item->setText(0, it.key().toString());
        item->setText(1, it.value());
        item->setBackground(0, QBrush(Qt::red));
    }
}

void DiskStoragesController::onStoragesChanged()
{
    forgetOpenStorages();
    save();
    refresh();
}

QString DiskStoragesController::chooseDirectory()
{
    if (m_chooseDirectory)
        return m_chooseDirectory(m_page);
    return QFileDialog::getExistingDirectory(m_page, QString(), QString(),
                                             QFileDialog::ShowDirsOnly);
}

void DiskStoragesController::onOpenBtnClicked()
{
    if (!m_manager)
        return;
    const QString path = chooseDirectory();
    if (path.isEmpty())
        return;
    // An opened storage announces itself through storagesChanged.
    if (!m_manager->openStorage(path))
        qDebug() << "DiskStoragesController: no storage at" << path;
}

void DiskStoragesController::onCreateBtnClicked()
{
    if (!m_manager)
        return;
    const QString path = chooseDirectory();
    if (path.isEmpty())
        return;
    if (m_manager->storageForPath(path)) {
        qDebug() << "DiskStoragesController:" << path << "lies in a storage already";
        return;
    }
    if (m_manager->createStorage(path))
        m_manager->openStorage(path);
    else
        qDebug() << "DiskStoragesController: can't create a storage at" << path;
}

void DiskStoragesController::onDelStorageClicked()
{
    if (!m_tree)
        return;
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return;
    const QUuid uid(selected.first()->text(0));
    if (uid.isNull())
        return;
    if (QMessageBox::question(m_page, translated("Delete storage?"), translated("Are you sure?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Answers false for a storage that is not open; forgetting the entry is wanted then too.
    if (m_manager)
        m_manager->removeStorage(uid);
    m_unavailable.remove(uid);
    save();
    refresh();
}

QWidget *DiskStoragesController::widget()
{
    if (m_page)
        return m_page;
    auto *page = new QWidget;
    m_page = page;
    page->installEventFilter(this);
    auto *layout = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    m_openButton = new IconChangingButton(page);
    m_createButton = new IconChangingButton(page);
    m_removeButton = new IconChangingButton(page);
    m_openButton->setObjectName(QStringLiteral("openStorageButton"));
    m_createButton->setObjectName(QStringLiteral("createStorageButton"));
    m_removeButton->setObjectName(QStringLiteral("removeStorageButton"));
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_createButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_tree = new QTreeWidget(page);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({QStringLiteral("Uid"), QStringLiteral("Path")});
    m_tree->setColumnWidth(0, 400);
    layout->addWidget(m_tree);
    connect(m_openButton, &QPushButton::clicked, this, &DiskStoragesController::onOpenBtnClicked);
    connect(m_createButton, &QPushButton::clicked, this,
            &DiskStoragesController::onCreateBtnClicked);
    connect(m_removeButton, &QPushButton::clicked, this,
            &DiskStoragesController::onDelStorageClicked);
    connect(page, &QObject::destroyed, this, [this]() {
        m_tree = nullptr;
        m_openButton = m_createButton = m_removeButton = nullptr;
    });
    retranslate();
    refresh();
    return page;
}

void DiskStoragesController::retranslate()
{
    if (!m_page)
        return;
    m_openButton->setButtonText(translated("Find existing on disk"));
    m_createButton->setButtonText(translated("Create"));
    m_removeButton->setButtonText(translated("Remove (files are not deleted)"));
}

bool DiskStoragesController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}
