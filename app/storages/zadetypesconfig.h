#pragma once

#include "documentdatakind.h"
#include "itypesconfig.h"
#include "storagesset.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class EditorDocument;
class ILinkSelector;

// The application's table of document, category and file types: the lists, names and icons
// of every type code, and one data kind per document type that does the data operations.
// Types whose data belongs to a module that may be absent (graphics, math, IoT dashboards)
// join the lists only once their module has registered its data kind.
class ZADETypesConfig final : public ITypesConfig
{
    Q_OBJECT
public:
    using DataKindMaker = std::function<std::unique_ptr<DocumentDataKind>()>;

    static constexpr qint64 placeholderType = -4;

    explicit ZADETypesConfig(QObject *parent = nullptr);
    ~ZADETypesConfig() override;

    // The module of a graphics (6), math (9) or IoT dashboard (16) document registers the
    // maker of its data kind; tables built afterwards list and handle the type. Other codes
    // are refused.
    static bool registerModuleType(qint64 type, DataKindMaker maker);
    static void unregisterModuleType(qint64 type);
    static bool isModuleType(qint64 type);

    void setStorages(const StoragesSet &storages) override;
    const StoragesSet &storages() const { return m_storages; }

    // Replaces the data kind of one document type of this table (null: the type is handled as
    // unknown again). The lists are not changed.
    void setDataKind(qint64 type, std::unique_ptr<DocumentDataKind> kind);
    DocumentDataKind *dataKind(qint64 type) const;

    // Rich-text types share one treatment of document HTML.
    static bool isRichTextType(qint64 type);

    const QList<qint64> &documentTypes() override { return m_documentTypes; }
    const QList<qint64> &categoryTypes() override { return m_categoryTypes; }
    const QList<qint64> &fileTypes() override { return m_fileTypes; }

    BaseData *createDocumentData(qint64 type) override;
    BaseData *createCategoryData(qint64 type) override;
    BaseData *createFileData(qint64 type) override;

    QPixmap documentTypeIcon(qint64 type) override;
    QPixmap categoryTypeIcon(qint64 type) override;
    QPixmap fileTypeIcon(qint64 type) override;

    bool writeDocumentData(const BaseDocumentDescr &descr, BaseData *data, QPixmap &preview,
                           QString &pretext, const QString &filePath) override;
    bool readDocumentData(const BaseDocumentDescr &descr, BaseData *data,
                          const QString &filePath) override;
    bool readDocumentPreview(const BaseDocumentDescr &descr, BaseData *data, QPixmap &preview,
                             QString &pretext, const QString &filePath) override;
    bool checkDocumentFile(const BaseDocumentDescr &descr, BaseData *data,
                           const QString &filePath) override;
    bool dataToServerFormat(const BaseDocumentDescr &descr, BaseData *data, QByteArray &content,
                            QByteArray &binary) override;
    bool dataFromServerFormat(const BaseDocumentDescr &descr, BaseData *data,
                              const QByteArray &content, const QByteArray &binary) override;
    bool exportDataToRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *out) override;
    bool importDataFromRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *in) override;

    const QList<qint64> &creatableDocumentTypes() override { return m_creatableDocumentTypes; }
    const QList<qint64> &creatableCategoryTypes() override { return m_creatableCategoryTypes; }
    const QStringList &creatableDocumentTypeNames() override { return m_creatableDocumentNames; }
    const QStringList &creatableCategoryTypeNames() override { return m_creatableCategoryNames; }

    bool releaseDocumentResources(const BaseDocumentDescr &descr, BaseData *data) override;

    // A picture of the table: the resource scaled to fit 48 x 48; null when it is missing.
    static QPixmap loadIcon(const QString &path);

    // Translated as every text of the table is.
    static QString translated(const QString &text);

    // Not owned; the user's and the local buffer's tables get the application's selectors, a
    // knowledge database's table none, so its links are never converted.
    QList<ILinkSelector *> linkSelectors;

private:
    // Sets the last error from a data kind's answer.
    bool finish(bool ok, const QString &error);
    // The pictures other rich-text documents of the storage still show; false when one of
    // them cannot be read, so nobody can tell which pictures are free.
    bool picturesShownElsewhere(qint64 exceptId, QSet<qint64> &ids);

    QList<qint64> m_documentTypes;
    QList<qint64> m_categoryTypes{0, 1, 2, 3};
    QList<qint64> m_creatableDocumentTypes;
    QList<qint64> m_creatableCategoryTypes{0, 2};
    QList<qint64> m_fileTypes{0};
    QStringList m_creatableDocumentNames;
    QStringList m_creatableCategoryNames{QStringLiteral("Plain category"),
                                         QStringLiteral("Knowledge database")};
    QPixmap m_commonDocumentIcon;
    QPixmap m_graphicIcon;
    QPixmap m_bookmarkIcon;
    QPixmap m_meteoIcon;
    QPixmap m_commonCategoryIcon;
    QPixmap m_iotIcon;
    StoragesSet m_storages;

    // One row per document type code; codes without a row are unknown types.
    QMap<qint64, std::shared_ptr<DocumentDataKind>> m_dataKinds;
};
