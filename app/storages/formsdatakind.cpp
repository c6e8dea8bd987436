/*
 * Carries out reads, writes, server exchange and raw export or import of document data by passing
 * each call to a DocumentDataForms object built for that one call. formsOver wires the object to
 * the table's current storages and link selectors, and the last error is copied out before the
 * object dies. The kind itself keeps only its type number. The register functions add further
 * types to ZADETypesConfig through makeKind, and unregisterModuleDocuments takes them out again.
 */
#include "formsdatakind.h"

#include "documentdataforms.h"
#include "ilinkselector.h"
#include "zadeauth.h"
#include "zadetypesconfig.h"

#include <memory>

namespace {

// Storage forms over the storages and link selectors the table has at this moment: the
// factory re-points them at each change of user, so nothing of them is kept between calls.
std::unique_ptr<DocumentDataForms> formsOver(ZADETypesConfig &table)
{
    auto forms = std::make_unique<DocumentDataForms>();
    const StoragesSet &storages = table.storages();
    forms->html().setImagesDatabase(storages.imagesDatabase);
    forms->html().setDocumentsManager(storages.documentsManager);
    // A table without a documents manager still gets forms, but they are told that no storages
    // stand behind them.
    forms->setHasStorages(storages.documentsManager != nullptr);
    // The first selector that knows a link decides its form; the others never see it.
    const QList<ILinkSelector *> selectors = table.linkSelectors;
    // Both lambdas hold their own copy of the selector list, so they stay usable after this
    // function returns. The list holds plain pointers, so the selectors must outlive the forms.
    forms->html().setLinkRewriters(
        [selectors](const QString &href, QString &rewritten) {
            // With selectors A, B and C where B and C accept a link, B's result is returned even
            // when it is false. With no match the result is false and rewritten keeps what the
            // caller put there.
            for (ILinkSelector *selector : selectors) {
                if (selector && selector->acceptsLink(href))
                    return selector->localToServerLink(ZADEAuth::instance().host(), href,
                                                       rewritten);
            }
            return false;
        },
        [selectors](const QString &href, QString &rewritten) {
            const QString host = ZADEAuth::instance().host();
            for (ILinkSelector *selector : selectors) {
                if (selector && selector->isServerObjectLink(host, href))
                    return selector->serverToLocalLink(host, href, rewritten);
            }
            return false;
        });
    return forms;
}

std::unique_ptr<DocumentDataKind> makeKind(qint64 type)
{
    return std::make_unique<FormsDataKind>(type);
}

} // namespace

const QList<qint64> &FormsDataKind::builtInTypes()
{
    static const QList<qint64> types{0, 1, 7, 8, 17, 14, 4, 5, 12, 13};
    return types;
}

BaseData *FormsDataKind::createData() const
{
    // When the forms return null for the type, a plain BaseData takes its place, so the result is
    // never null.
    BaseData *data = DocumentDataForms::createData(m_type);
    return data ? data : new BaseData;
}

bool FormsDataKind::write(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                          QPixmap &preview, QString &pretext, const QString &filePath,
                          QString &error)
{
    const auto forms = formsOver(table);
    const bool ok = forms->write(descr, data, preview, pretext, filePath);
    // The error belongs to this call's forms, so it is taken before they go. It is copied on
    // success too and replaces the caller's earlier text, so success must be read from the result.
    error = forms->lastError();
    return ok;
}

bool FormsDataKind::read(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                         const QString &filePath, QString &error)
{
    const auto forms = formsOver(table);
    const bool ok = forms->read(descr, data, filePath);
    error = forms->lastError();
    return ok;
}

bool FormsDataKind::toServer(ZADETypesConfig &table, const BaseDocumentDescr &descr,
                             BaseData *data, QByteArray &content, QByteArray &binary,
                             QString &error)
{
    const auto forms = formsOver(table);
    const bool ok = forms->toServer(descr, data, content, binary);
    error = forms->lastError();
    return ok;
}

bool FormsDataKind::fromServer(ZADETypesConfig &table, const BaseDocumentDescr &descr,
                               BaseData *data, const QByteArray &content,
                               const QByteArray &binary, QString &error)
{
    const auto forms = formsOver(table);
    const bool ok = forms->fromServer(descr, data, content, binary);
    error = forms->lastError();
    return ok;
}

bool FormsDataKind::exportToRaw(ZADETypesConfig &table, const BaseDocumentDescr &descr,
                                BaseData *data, RawData *out, QString &error)
{
    const auto forms = formsOver(table);
    const bool ok = forms->exportRaw(descr, data, out);
    error = forms->lastError();
    return ok;
}

bool FormsDataKind::importFromRaw(ZADETypesConfig &table, const BaseDocumentDescr &descr,
                                  BaseData *data, RawData *in, QString &error)
{
    const auto forms = formsOver(table);
    const bool ok = forms->importRaw(descr, data, in);
    error = forms->lastError();
    return ok;
}

bool registerGraphicDocuments(const DocumentModuleFormats::Graphic &formats)
{
    constexpr qint64 type = DocumentModuleFormats::graphicType;
    // The formats go in first and the && stops at a refusal, so a type whose formats were not
    // accepted is not offered to the tables.
    return DocumentModuleFormats::registerGraphic(formats)
        && ZADETypesConfig::registerModuleType(type, [] { return makeKind(type); });
}

bool registerMathDocuments(const DocumentModuleFormats::Math &formats)
{
    constexpr qint64 type = DocumentModuleFormats::mathType;
    return DocumentModuleFormats::registerMath(formats)
        && ZADETypesConfig::registerModuleType(type, [] { return makeKind(type); });
}

bool registerIotDocuments(const DocumentModuleFormats::Iot &formats)
{
    constexpr qint64 type = DocumentModuleFormats::iotType;
    return DocumentModuleFormats::registerIot(formats)
        && ZADETypesConfig::registerModuleType(type, [] { return makeKind(type); });
}

void unregisterModuleDocuments()
{
    // The types are taken out before the formats are reset, the reverse of registration, so no
    // type stays listed without its formats.
    for (qint64 type : {DocumentModuleFormats::graphicType, DocumentModuleFormats::mathType,
                        DocumentModuleFormats::iotType})
        ZADETypesConfig::unregisterModuleType(type);
    DocumentModuleFormats::reset();
}
