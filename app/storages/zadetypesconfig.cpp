/*
 * Answers questions about object types by handing each one to a per-type data kind object kept in
 * a map. The constructor fills that map and the type lists from fixed tables plus a process-wide
 * registry of module makers, so a module has to register before the object that should know it is
 * built. Reading, writing and conversion look up the kind, collect its error text and record the
 * outcome through finish(). Releasing a document also removes its pictures from the images
 * database, after a search through the other documents of the storages given to setStorages().
 */
#include "zadetypesconfig.h"

#include "editordocument.h"
#include "formsdatakind.h"
#include "idocumentsstoragemanager.h"
#include "imagesdatabase.h"
#include "lxmlhtmldocument.h"
#include "mainmoduleresources.h"
#include "mathresources.h"
#include "zadeeditortranslator.h"

#include <QUrl>

namespace {

struct CreatableType
{
    qint64 type;
    const char *name;
};

// The whole table in list order; module types are taken out while their module is absent.
const QList<qint64> allDocumentTypes{0, 1, 7, 6, 4, 5, 8, 9, 12, 13, 14, 17, 16};
// The constructor splits these rows into two lists filled in step, so a type and its name share
// one index. Names stay untranslated here.
const QList<CreatableType> allCreatableDocumentTypes{
    {0, "Multimedia document"},      {5, "Internet bookmark"},
    {6, "Math data"},                {9, "Math document"},
    {7, "Document template"},
    {17, "Category navigation document"}, {16, "Iot dashboard"}};
// A code listed here shows up in an instance's lists when a maker was registered for it. With a
// maker for 6 alone, the types are 0, 1, 7, 6, 4, 5, 8, 12, 13, 14, 17, and the creatable ones 0,
// 5, 6, 7, 17.
const QSet<qint64> moduleTypes{6, 9, 16};
// Releasing a document of these types takes its unshared pictures along. 14 is absent, yet its
// html still protects pictures it shares with others.
const QSet<qint64> richTextTypes{0, 1, 7, 8, 17};
// Types whose content is rich text, whether or not its pictures are released with it.
const QSet<qint64> htmlHoldingTypes{0, 1, 7, 8, 14, 17};

QMap<qint64, ZADETypesConfig::DataKindMaker> &moduleMakers()
{
    static QMap<qint64, ZADETypesConfig::DataKindMaker> makers;
    return makers;
}

} // namespace

ZADETypesConfig::ZADETypesConfig(QObject *parent) : ITypesConfig(parent)
{
    // Works on a snapshot: a maker registered or removed later changes neither the lists nor the
    // kinds of this instance.
    const QMap<qint64, DataKindMaker> makers = moduleMakers();
    for (qint64 type : allDocumentTypes) {
        if (!moduleTypes.contains(type) || makers.contains(type))
            m_documentTypes << type;
    }
    for (const CreatableType &creatable : allCreatableDocumentTypes) {
        if (!moduleTypes.contains(creatable.type) || makers.contains(creatable.type)) {
            m_creatableDocumentTypes << creatable.type;
            m_creatableDocumentNames << QString::fromLatin1(creatable.name);
        }
    }
    for (auto it = makers.cbegin(); it != makers.cend(); ++it) {
        // A maker may return null. The type then stays in the lists but has no row, and dataKind()
        // answers with its fallback.
        if (std::unique_ptr<DocumentDataKind> kind = it.value()())
            m_dataKinds.insert(it.key(), std::shared_ptr<DocumentDataKind>(std::move(kind)));
    }
    // insert() replaces an existing row, so from here on a built-in kind would win over a module's
    // kind for the same code.
    m_dataKinds.insert(placeholderType, std::make_shared<PlaceholderDataKind>());
    for (qint64 type : FormsDataKind::builtInTypes())
        m_dataKinds.insert(type, std::make_shared<FormsDataKind>(type));

    // Registration comes before the icons because a ":/" path that cannot be resolved gives a null
    // pixmap, and loadIcon() passes that on without an error.
    registerMainModuleResources();
    registerMathResources();
    m_commonDocumentIcon = loadIcon(QStringLiteral(":/velmeditor/style/objects_types/common_document.png"));
    m_graphicIcon = loadIcon(QStringLiteral(":/velmeditor/style/objects_types/graphic.png"));
    m_bookmarkIcon = loadIcon(QStringLiteral(":/velmeditor/style/objects_types/inet_bookmark.png"));
    m_meteoIcon = loadIcon(QStringLiteral(":/math/meteoserver.png"));
    m_commonCategoryIcon = loadIcon(QStringLiteral(":/velmeditor/style/objects_types/common_category.png"));
    m_iotIcon = loadIcon(QStringLiteral(":/velmeditor/style/objects_types/iot.png"));
}

ZADETypesConfig::~ZADETypesConfig() = default;

// Fits the picture into 48 by 48 with its proportions kept: 96 by 48 becomes 48 by 24. A null
// pixmap returns early, since Qt warns when asked to scale one.
QPixmap ZADETypesConfig::loadIcon(const QString &path)
{
    const QPixmap pixmap(path);
    if (pixmap.isNull())
        return QPixmap();
    return pixmap.scaled(48, 48, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// Refuses an empty maker and any code outside moduleTypes. Registering a code again replaces its
// maker.
bool ZADETypesConfig::registerModuleType(qint64 type, DataKindMaker maker)
{
    if (!moduleTypes.contains(type) || !maker)
        return false;
    moduleMakers().insert(type, std::move(maker));
    return true;
}

// Instances built earlier keep the kinds they made, so those objects can outlive the registration.
void ZADETypesConfig::unregisterModuleType(qint64 type)
{
    moduleMakers().remove(type);
}

bool ZADETypesConfig::isModuleType(qint64 type)
{
    return moduleTypes.contains(type);
}

bool ZADETypesConfig::isRichTextType(qint64 type)
{
    return richTextTypes.contains(type);
}

void ZADETypesConfig::setStorages(const StoragesSet &storages)
{
    m_storages = storages;
}

// Takes ownership; null removes the row, which sends the type to the fallback kind. The type lists
// do not change. A pointer obtained from dataKind() for this type must not be used after the call,
// as the old kind may be gone.
void ZADETypesConfig::setDataKind(qint64 type, std::unique_ptr<DocumentDataKind> kind)
{
    if (kind)
        m_dataKinds.insert(type, std::shared_ptr<DocumentDataKind>(std::move(kind)));
    else
        m_dataKinds.remove(type);
}

// Never returns null, because no null kind is ever inserted; callers therefore use the result
// unchecked. The fallback object is shared by all instances.
DocumentDataKind *ZADETypesConfig::dataKind(qint64 type) const
{
    // Codes without a row answer as the base kind does: unknown type, plain data.
    static DocumentDataKind unknown;
    const auto it = m_dataKinds.constFind(type);
    return it == m_dataKinds.cend() ? &unknown : it.value().get();
}

QString ZADETypesConfig::translated(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QByteArray source = text.toUtf8();
    return ZADEEditorTranslator::instance()->translate("ITypesConfig", source.constData());
}

// Success clears the previous message, so an old failure is not reported for a later call that
// worked.
bool ZADETypesConfig::finish(bool ok, const QString &error)
{
    m_lastError = ok ? QString() : translated(error);
    return ok;
}

// The caller owns the result.
BaseData *ZADETypesConfig::createDocumentData(qint64 type)
{
    return dataKind(type)->createData();
}

BaseData *ZADETypesConfig::createCategoryData(qint64)
{
    return new BaseData;
}

BaseData *ZADETypesConfig::createFileData(qint64)
{
    return new RawData;
}

QPixmap ZADETypesConfig::documentTypeIcon(qint64 type)
{
    // Of the document types listed above, 4, 12, 13 and 14 have no case and get a null icon.
    switch (type) {
    case 6:
        return m_graphicIcon;
    case 8:
    case 9:
        return m_meteoIcon;
    case 16:
        return m_iotIcon;
    case 5:
        return m_bookmarkIcon;
    case 0:
    case 1:
    case 7:
    case 17:
        return m_commonDocumentIcon;
    default:
        return QPixmap();
    }
}

QPixmap ZADETypesConfig::categoryTypeIcon(qint64)
{
    return m_commonCategoryIcon;
}

QPixmap ZADETypesConfig::fileTypeIcon(qint64)
{
    return QPixmap();
}

bool ZADETypesConfig::writeDocumentData(const BaseDocumentDescr &descr, BaseData *data,
                                        QPixmap &preview, QString &pretext,
                                        const QString &filePath)
{
    // The kind receives this object and may call back into it. Its message travels in a local and
    // finish() runs last, so a nested call cannot replace the final result.
    QString error;
    const bool ok = dataKind(descr.type)->write(*this, descr, data, preview, pretext, filePath, error);
    return finish(ok, error);
}

bool ZADETypesConfig::readDocumentData(const BaseDocumentDescr &descr, BaseData *data,
                                       const QString &filePath)
{
    QString error;
    const bool ok = dataKind(descr.type)->read(*this, descr, data, filePath, error);
    return finish(ok, error);
}

// No preview is extracted: both outputs are emptied, so nothing the caller left in them survives,
// and the call succeeds.
bool ZADETypesConfig::readDocumentPreview(const BaseDocumentDescr &, BaseData *, QPixmap &preview,
                                          QString &pretext, const QString &)
{
    m_lastError.clear();
    preview = QPixmap();
    pretext.clear();
    return true;
}

bool ZADETypesConfig::checkDocumentFile(const BaseDocumentDescr &, BaseData *, const QString &)
{
    m_lastError.clear();
    return true;
}

bool ZADETypesConfig::dataToServerFormat(const BaseDocumentDescr &descr, BaseData *data,
                                         QByteArray &content, QByteArray &binary)
{
    // Checked before the kind is asked, so content and binary are untouched on this failure.
    if (!m_storages.documentsManager)
        return finish(false, QStringLiteral("internal error"));
    QString error;
    const bool ok = dataKind(descr.type)->toServer(*this, descr, data, content, binary, error);
    return finish(ok, error);
}

bool ZADETypesConfig::dataFromServerFormat(const BaseDocumentDescr &descr, BaseData *data,
                                           const QByteArray &content, const QByteArray &binary)
{
    if (!m_storages.documentsManager)
        return finish(false, QStringLiteral("internal error"));
    QString error;
    const bool ok = dataKind(descr.type)->fromServer(*this, descr, data, content, binary, error);
    return finish(ok, error);
}

bool ZADETypesConfig::exportDataToRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *out)
{
    QString error;
    const bool ok = dataKind(descr.type)->exportToRaw(*this, descr, data, out, error);
    return finish(ok, error);
}

bool ZADETypesConfig::importDataFromRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *in)
{
    QString error;
    const bool ok = dataKind(descr.type)->importFromRaw(*this, descr, data, in, error);
    return finish(ok, error);
}

// Adds to ids the pictures shown by every html-holding document except exceptId. False means the
// answer is unknown, and ids may then be partly filled. Without a documents manager there is
// nothing to search, and the result is true with no ids added.
bool ZADETypesConfig::picturesShownElsewhere(qint64 exceptId, QSet<qint64> &ids)
{
    IDocumentsStorageManager *documents = m_storages.documentsManager;
    if (!documents)
        return true;
    QList<BaseDocumentDescr> descrs;
    if (!documents->getObjects(descrs))
        return false;
    for (const BaseDocumentDescr &other : qAsConst(descrs)) {
        // The document being released may still be in the storage; counted here, it would protect
        // its own pictures. Types without html are skipped before the row check, so a missing kind
        // for them does not spoil the answer.
        if (other.id == exceptId || !htmlHoldingTypes.contains(other.type))
            continue;
        // A type nobody here can read: which pictures it shows is unknown.
        if (!m_dataKinds.contains(other.type))
            return false;
        std::unique_ptr<BaseData> data(createDocumentData(other.type));
        auto *document = dynamic_cast<EditorDocument *>(data.get());
        // One document that cannot be loaded makes the whole answer unknown, which keeps pictures
        // rather than removing one still in use.
        if (!document || !documents->getObjectData(other, document))
            return false;
        for (qint64 id : shownImageIds(document->html, m_storages.imagesDatabase))
            ids.insert(id);
    }
    return true;
}

bool ZADETypesConfig::releaseDocumentResources(const BaseDocumentDescr &descr, BaseData *data)
{
    // Loading other documents below may overwrite the last error through this same object. It is
    // put back at the end, and the kind's own release error is dropped, so callers see neither.
    const QString lastError = m_lastError;
    QString error;
    dataKind(descr.type)->releaseResources(*this, descr, data, error);

    auto *document = dynamic_cast<EditorDocument *>(data);
    ImagesDatabase *images = m_storages.imagesDatabase;
    if (isRichTextType(descr.type) && document && images) {
        const QList<qint64> shown = shownImageIds(document->html, images);
        // Quotes, templates and pasted copies show the same pictures; a picture goes only
        // when no other document of the storage shows it, and none when that is unknown.
        QSet<qint64> elsewhere;
        if (!shown.isEmpty() && picturesShownElsewhere(descr.id, elsewhere)) {
            // If this document shows pictures 3 and 5 and another one shows 5, 3 is removed and 5
            // stays.
            for (qint64 id : shown) {
                if (!elsewhere.contains(id))
                    images->removeImage(id);
            }
        }
    }
    m_lastError = lastError;
    return true;
}
