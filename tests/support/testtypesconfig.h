#pragma once

#include "itypesconfig.h"

#include <QMap>

// A types configuration for tests: every document's content is a RawData (a note's, type 4, a
// NoteData held as its UTF-8 text), kept in its file behind a small header (magic and length)
// so a truncated or foreign file is recognised.
// Tests steer the preview and excerpt it hands back and can make writes fail.
class TestTypesConfig : public ITypesConfig
{
    Q_OBJECT
public:
    explicit TestTypesConfig(QObject *parent = nullptr);

    const QList<qint64> &documentTypes() override { return m_documentTypes; }
    const QList<qint64> &categoryTypes() override { return m_categoryTypes; }
    const QList<qint64> &fileTypes() override { return m_fileTypes; }
    BaseData *createDocumentData(qint64 type) override
    {
        return type == 4 ? static_cast<BaseData *>(new NoteData) : new RawData;
    }
    BaseData *createCategoryData(qint64) override { return new BaseData; }
    BaseData *createFileData(qint64) override { return new RawData; }
    QPixmap documentTypeIcon(qint64 type) override { return documentIcons.value(type); }
    QPixmap categoryTypeIcon(qint64 type) override { return categoryIcons.value(type); }
    QPixmap fileTypeIcon(qint64) override { return QPixmap(); }

    bool writeDocumentData(const BaseDocumentDescr &descr, BaseData *data, QPixmap &preview,
                           QString &pretext, const QString &filePath) override;
    bool readDocumentData(const BaseDocumentDescr &descr, BaseData *data,
                          const QString &filePath) override;
    bool readDocumentPreview(const BaseDocumentDescr &, BaseData *, QPixmap &preview,
                             QString &pretext, const QString &) override;
    bool checkDocumentFile(const BaseDocumentDescr &, BaseData *, const QString &) override;
    bool dataToServerFormat(const BaseDocumentDescr &, BaseData *data, QByteArray &content,
                            QByteArray &binary) override;
    bool dataFromServerFormat(const BaseDocumentDescr &, BaseData *data,
                              const QByteArray &content, const QByteArray &binary) override;
    bool exportDataToRaw(const BaseDocumentDescr &, BaseData *data, RawData *out) override;
    bool importDataFromRaw(const BaseDocumentDescr &, BaseData *data, RawData *in) override;
    const QList<qint64> &creatableDocumentTypes() override { return m_documentTypes; }
    const QList<qint64> &creatableCategoryTypes() override { return m_categoryTypes; }
    const QStringList &creatableDocumentTypeNames() override { return documentTypeNames; }
    const QStringList &creatableCategoryTypeNames() override { return categoryTypeNames; }
    bool releaseDocumentResources(const BaseDocumentDescr &descr, BaseData *data) override;

    static QByteArray encode(const QByteArray &content);

    // What the next writes hand back, and whether they fail.
    QPixmap nextPreview;
    QString nextPretext;
    bool failWrites = false;
    // The type icons handed out; none unless a test sets one.
    QMap<qint64, QPixmap> documentIcons;
    QMap<qint64, QPixmap> categoryIcons;
    int releasedCount = 0;
    // The names offered with the creatable types; empty by default, which offers no buttons.
    QStringList documentTypeNames;
    QStringList categoryTypeNames;

private:
    QList<qint64> m_documentTypes{0, 1, 7};
    QList<qint64> m_categoryTypes{0, 2};
    QList<qint64> m_fileTypes{0};
};
