/*
 * Turns the data object of a document into its outside forms and back: the local file, the content
 * and binary parts exchanged with the server, and the raw bytes of export and import. Each
 * operation clears m_lastError, chooses a branch by descr.type and works on the class that
 * createData() makes for that type, so object and type must belong together. Rich text goes
 * through EditorDocument and m_html, to-do lists through their XML functions, and graphic, math
 * and dashboard documents through registered modules. A failure returns false.
 */
#include "documentdataforms.h"

#include "basedata.h"
#include "basedocumentdescr.h"
#include "documentmoduleformats.h"
#include "editordocument.h"
#include "imagesdatabase.h"
#include "lxmlhtmldocument.h"
#include "todoformats.h"
#include "todonotimeddata.h"
#include "todotimeddata.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>
#include <QTextCodec>

namespace {

QString trText(const char *text)
{
    return ZADEEditorTranslator::text("ITypesConfig", text);
}

// These numbers are compared with descr.type, which comes from outside; changing one would send
// existing documents of that kind to another branch.
constexpr qint64 noteType = 4;
constexpr qint64 bookmarkType = 5;
constexpr qint64 todoTimedType = 12;
constexpr qint64 todoNoTimedType = 13;
constexpr qint64 quoteType = 14;
constexpr int previewSide = 48;
constexpr int pretextBytes = 64;

// Shrinks an image to fit a square of 48 pixels, keeping its proportions: 96 x 64 becomes 48 x 32.
// A smaller image keeps its size, and a null image gives a null pixmap, which the callers take as
// no preview.
QPixmap fittedPreview(const QImage &image)
{
    if (image.isNull())
        return QPixmap();
    if (image.width() > previewSide || image.height() > previewSide)
        return QPixmap::fromImage(
            image.scaled(previewSide, previewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return QPixmap::fromImage(image);
}

// Decodes a picture unless its header claims more pixels than any stored picture may have.
QImage decodeBounded(QIODevice *device)
{
    QImageReader reader(device);
    // size() takes the size from the header, before any pixels are decoded; a format that gives
    // none there is refused as well.
    const QSize size = reader.size();
    // Multiplied as qint64, because 100000 x 100000 would overflow an int and could slip under the
    // limit.
    if (!size.isValid() || qint64(size.width()) * size.height() > ImagesDatabase::maxDecodedPixels)
        return QImage();
    return reader.read();
}

QImage decodeBounded(const QByteArray &bytes)
{
    // QBuffer takes a pointer to a changeable array, so the const bytes go in through a copy,
    // which shares their data and lives until the decoding is done.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return decodeBounded(&buffer);
}

// Checks the bytes before they become a QString, since fromUtf8() would replace bad ones without a
// word and the next save would store the replacements. A sequence cut off at the end counts as bad
// too, through remainingChars.
bool isUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// A to-do list in its XML form, each kind through its own writer.
bool encodeTodo(qint64 type, BaseData *data, QByteArray &bytes)
{
    if (type == todoTimedType) {
        auto *timed = dynamic_cast<TodoTimedData *>(data);
        return timed && writeTodoTimedData(*timed, bytes);
    }
    auto *untimed = dynamic_cast<TodoNoTimedData *>(data);
    return untimed && writeTodoNoTimedData(*untimed, bytes);
}

bool decodeTodo(qint64 type, BaseData *data, const QByteArray &bytes)
{
    if (type == todoTimedType) {
        auto *timed = dynamic_cast<TodoTimedData *>(data);
        return timed && readTodoTimedData(*timed, bytes);
    }
    auto *untimed = dynamic_cast<TodoNoTimedData *>(data);
    return untimed && readTodoNoTimedData(*untimed, bytes);
}

} // namespace

// These types share one class and one path through m_html. Quotes use the same class but are kept
// out, because they are saved without preview, pretext and picture clean-up and are exported as
// bare HTML.
bool DocumentDataForms::isRichTextType(qint64 type)
{
    return type == 0 || type == 1 || type == 7 || type == 8 || type == 17;
}

// read() and the server and raw operations ask this before they use the module pointers without a
// null test. A module type therefore counts only while its module is registered.
bool DocumentDataForms::handles(qint64 type)
{
    return isRichTextType(type) || type == quoteType || type == noteType || type == bookmarkType
        || type == todoTimedType || type == todoNoTimedType
        || DocumentModuleFormats::isRegistered(type);
}

// Makes an empty object of the class the other operations expect for this type; a type added here
// needs its branch in them as well. The caller gets a new object, or null for an unknown type and
// for a module that is not registered.
BaseData *DocumentDataForms::createData(qint64 type)
{
    if (isRichTextType(type) || type == quoteType)
        return new EditorDocument;
    switch (type) {
    case noteType:
        return new NoteData;
    case bookmarkType:
        return new InetBookmarkData;
    case todoTimedType:
        return new TodoTimedData;
    case todoNoTimedType:
        return new TodoNoTimedData;
    case DocumentModuleFormats::graphicType:
        return DocumentModuleFormats::graphic() ? DocumentModuleFormats::graphic()->create() : nullptr;
    case DocumentModuleFormats::mathType:
        return DocumentModuleFormats::math() ? DocumentModuleFormats::math()->create() : nullptr;
    case DocumentModuleFormats::iotType:
        return DocumentModuleFormats::iot() ? DocumentModuleFormats::iot()->create() : nullptr;
    default:
        return nullptr;
    }
}

// Returns false so that callers can write "return fail(...)" or put it behind || after a reader,
// where it runs only if the reader failed.
bool DocumentDataForms::fail(const QString &text)
{
    m_lastError = text;
    return false;
}

bool DocumentDataForms::writeFile(const QString &filePath, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // on the way leaves the old file as it was.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return fail(trText("can't open file"));
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return fail(trText("can't write file"));
    }
    return true;
}

bool DocumentDataForms::readFile(const QString &filePath, QByteArray &bytes)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(trText("can't open file"));
    bytes = file.readAll();
    return true;
}

QByteArray DocumentDataForms::noteToServer(const QString &text)
{
    QString escaped = text;
    // The ampersand must go first; done last, it would escape the ampersands that the other two
    // replacements have just put in.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return "<p>" + escaped.toUtf8() + "</p>";
}

// Takes the text out of HTML such as noteToServer() makes. Content that is empty or cannot be
// parsed is used as plain text as it stands.
QString DocumentDataForms::noteFromServer(const QByteArray &content)
{
    LXmlHtmlDocument doc;
    if (!content.isEmpty() && doc.parse(content))
        return QString::fromUtf8(doc.allText());
    return QString::fromUtf8(content);
}

// ---- rich text ----

bool DocumentDataForms::writeRichText(const BaseDocumentDescr &descr, BaseData *data,
                                      QPixmap &preview, QString &pretext,
                                      const QString &filePath, bool withExtras)
{
    auto *document = dynamic_cast<EditorDocument *>(data);
    if (!document)
        return fail(trText("internal error"));
    ImagesDatabase *images = m_html.imagesDatabase();

    QList<qint64> oldIds;
    QList<qint64> newIds;
    // The pictures of the old version have to be collected before writeFile() replaces the file
    // that names them. If that file cannot be read, the list stays empty and no picture is
    // removed.
    if (withExtras && images) {
        EditorDocument old;
        if (QFileInfo::exists(filePath) && read(descr, &old, filePath))
            oldIds = m_html.collectLocalImageIds(old.html);
        // read() may have left an error about the old file, which does not concern this save.
        m_lastError.clear();
    }
    // One parse of the new HTML gives its pictures and its pretext.
    LXmlHtmlDocument doc;
    const bool parsed = withExtras && !document->html.isEmpty() && doc.parse(document->html);
    if (parsed && images)
        newIds = m_html.collectLocalImageIds(doc);

    // The archive is built in memory first, so that a failure in making it leaves the file
    // untouched.
    QByteArray archive;
    QBuffer buffer(&archive);
    buffer.open(QIODevice::WriteOnly);
    if (!document->writeToDevice(&buffer))
        return fail(document->lastError());
    buffer.close();
    if (!writeFile(filePath, archive))
        return false;

    if (withExtras) {
        if (!newIds.isEmpty() && images) {
            // The first picture of the document stands for it. If its preview file is missing or
            // cannot be decoded, the caller's preview stays unchanged.
            QFile file(images->previewPath(newIds.first()));
            if (file.open(QIODevice::ReadOnly)) {
                const QPixmap fitted = fittedPreview(decodeBounded(&file));
                if (!fitted.isNull())
                    preview = fitted;
            }
        }
        if (parsed)
            pretext = QString::fromUtf8(doc.allText().left(pretextBytes));
        // Only now that the new archive stands are the pictures it no longer shows let go: a
        // write that failed above kept the old file and every picture it names.
        const QSet<qint64> kept(newIds.cbegin(), newIds.cend());
        QSet<qint64> removed;
        // With old ids 3, 3 and 5 and the new id 5, removeImage() is called once, for 3. oldIds is
        // filled only when there is an images database, so the pointer is not null inside the
        // loop.
        for (qint64 id : oldIds) {
            if (!kept.contains(id) && !removed.contains(id)) {
                removed.insert(id);
                images->removeImage(id);
            }
        }
    }
    return true;
}

bool DocumentDataForms::readRichText(BaseData *data, const QString &filePath)
{
    auto *document = dynamic_cast<EditorDocument *>(data);
    if (!document)
        return fail(trText("internal error"));
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(trText("can't open file"));
    // A zero-length file is a document never written; anything else must be a readable
    // archive, or the next save would overwrite the document with nothing.
    if (!document->readFromDevice(&file))
        return fail(trText("can't read document archive"));
    return true;
}

// ---- the six operations ----

bool DocumentDataForms::write(const BaseDocumentDescr &descr, BaseData *data, QPixmap &preview,
                              QString &pretext, const QString &filePath)
{
    m_lastError.clear();
    const qint64 type = descr.type;
    if (isRichTextType(type))
        return writeRichText(descr, data, preview, pretext, filePath, true);
    // Quotes are saved by the same function without the extras: preview, pretext and pictures are
    // left alone.
    if (type == quoteType)
        return writeRichText(descr, data, preview, pretext, filePath, false);
    // The rich text branches refuse a null object through their cast, but the module writers below
    // get *data, so it is tested here.
    if (!data)
        return fail(trText("internal error"));

    QByteArray bytes;
    switch (type) {
    case noteType: {
        auto *note = dynamic_cast<NoteData *>(data);
        if (!note)
            return fail(trText("internal error"));
        bytes = note->text.toUtf8();
        break;
    }
    case bookmarkType: {
        auto *bookmark = dynamic_cast<InetBookmarkData *>(data);
        if (!bookmark)
            return fail(trText("internal error"));
        bytes = bookmark->image;
        // Saved here instead of at the end of the function, so that pretext and preview change
        // only once the file stands.
        if (!writeFile(filePath, bytes))
            return false;
        pretext = descr.source;
        const QPixmap fitted = fittedPreview(decodeBounded(bytes));
        if (!fitted.isNull())
            preview = fitted;
        return true;
    }
    case todoTimedType:
    case todoNoTimedType: {
        if (!encodeTodo(type, data, bytes))
            return fail(trText("can't save todo data"));
        break;
    }
    case DocumentModuleFormats::graphicType:
        // write() does not call handles(), so each module pointer is tested before use.
        if (!DocumentModuleFormats::graphic())
            return fail(trText("unknown document type"));
        if (!DocumentModuleFormats::graphic()->writeBinary(*data, bytes))
            return fail(trText("can't save graphic data"));
        break;
    case DocumentModuleFormats::mathType:
        if (!DocumentModuleFormats::math())
            return fail(trText("unknown document type"));
        if (!DocumentModuleFormats::math()->writeZip(*data, bytes))
            return fail(trText("can't save math data"));
        break;
    case DocumentModuleFormats::iotType:
        if (!DocumentModuleFormats::iot())
            return fail(trText("unknown document type"));
        // The writer refuses only a data object of another kind: storing nothing would lose
        // the dashboard.
        if (!DocumentModuleFormats::iot()->toXml(*data, bytes))
            return fail();
        break;
    default:
        return fail(trText("unknown document type"));
    }
    return writeFile(filePath, bytes);
}

bool DocumentDataForms::read(const BaseDocumentDescr &descr, BaseData *data,
                             const QString &filePath)
{
    m_lastError.clear();
    const qint64 type = descr.type;
    if (isRichTextType(type) || type == quoteType)
        return readRichText(data, filePath);
    if (!data)
        return fail(trText("internal error"));
    if (!handles(type))
        return fail(trText("unknown document type"));

    if (type == bookmarkType) {
        auto *bookmark = dynamic_cast<InetBookmarkData *>(data);
        if (!bookmark)
            return fail(trText("internal error"));
        // A bookmark without a file is one without a picture, not an error; an empty file is read
        // the same way.
        if (!QFileInfo::exists(filePath)) {
            bookmark->image.clear();
            return true;
        }
        QByteArray bytes;
        if (!readFile(filePath, bytes))
            return false;
        if (!bytes.isEmpty()) {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            // format() recognises the kind of picture from the data without decoding all its
            // pixels, and an empty answer means no known format.
            if (QImageReader(&buffer).format().isEmpty())
                return fail(trText("bookmark file is not a picture"));
        }
        bookmark->image = bytes;
        return true;
    }

    QByteArray bytes;
    if (!readFile(filePath, bytes))
        return false;
    switch (type) {
    case noteType: {
        auto *note = dynamic_cast<NoteData *>(data);
        if (!note)
            return fail(trText("internal error"));
        if (!isUtf8(bytes))
            return fail(trText("note file is not UTF-8 text"));
        note->text = QString::fromUtf8(bytes);
        return true;
    }
    case todoTimedType:
    case todoNoTimedType: {
        return decodeTodo(type, data, bytes) || fail(trText("can't parse todo file"));
    }
    case DocumentModuleFormats::graphicType: {
        const DocumentModuleFormats::Graphic *graphic = DocumentModuleFormats::graphic();
        // Sensor XML is tried first, then the binary form that write() saves; the error is set
        // only if both refuse the bytes.
        return graphic->readSensorXml(*data, bytes) || graphic->readBinary(*data, bytes)
            || fail(trText("can't parse graphic file"));
    }
    case DocumentModuleFormats::mathType:
        return DocumentModuleFormats::math()->readZip(*data, bytes) || fail();
    case DocumentModuleFormats::iotType:
        return DocumentModuleFormats::iot()->parseXml(*data, bytes) || fail();
    default:
        return fail(trText("unknown document type"));
    }
}

// Fills content for rich text, quotes, notes and bookmarks, binary for to-do lists, graphics and
// math, and both for dashboards. The part a type does not use is left untouched, and so are both
// when a conversion fails, since its result is built in a local first.
bool DocumentDataForms::toServer(const BaseDocumentDescr &descr, BaseData *data,
                                 QByteArray &content, QByteArray &binary)
{
    m_lastError.clear();
    if (!m_hasStorages)
        return fail(trText("internal error"));
    const qint64 type = descr.type;
    if (!handles(type))
        return fail(trText("unknown document type"));
    if (!data)
        return fail(trText("internal error"));

    if (isRichTextType(type) || type == quoteType) {
        auto *document = dynamic_cast<EditorDocument *>(data);
        if (!document)
            return fail(trText("internal error"));
        // toServerForm() rewrites the HTML it is given, so it gets a copy and the open document
        // keeps its local form.
        QByteArray html = document->html;
        if (!m_html.toServerForm(html))
            return fail(m_html.lastError());
        content = html;
        return true;
    }
    switch (type) {
    case noteType: {
        auto *note = dynamic_cast<NoteData *>(data);
        if (!note)
            return fail(trText("internal error"));
        content = noteToServer(note->text);
        return true;
    }
    case bookmarkType: {
        auto *bookmark = dynamic_cast<InetBookmarkData *>(data);
        if (!bookmark)
            return fail(trText("internal error"));
        QByteArray made;
        if (!m_html.bookmarkToServer(descr, *bookmark, made))
            return fail(m_html.lastError());
        content = made;
        return true;
    }
    case todoTimedType:
    case todoNoTimedType: {
        QByteArray bytes;
        if (!encodeTodo(type, data, bytes))
            return fail();
        binary = bytes;
        return true;
    }
    case DocumentModuleFormats::graphicType: {
        QByteArray bytes;
        // The server form is sensor XML, not the binary form of write() and exportRaw();
        // fromServer() reads only this one.
        if (!DocumentModuleFormats::graphic()->writeSensorXml(*data, bytes))
            return fail();
        binary = bytes;
        return true;
    }
    case DocumentModuleFormats::mathType: {
        QByteArray bytes;
        if (!DocumentModuleFormats::math()->writeZip(*data, bytes))
            return fail();
        binary = bytes;
        return true;
    }
    case DocumentModuleFormats::iotType: {
        const DocumentModuleFormats::Iot *iot = DocumentModuleFormats::iot();
        QByteArray xml;
        if (!iot->toXml(*data, xml))
            return fail();
        // The HTML is made with the current user id; fromServer() does not read it back but
        // restores the dashboard from the XML alone.
        content = iot->toHtml(*data, ZADEAuth::instance().userId());
        binary = xml;
        return true;
    }
    default:
        return fail(trText("unknown document type"));
    }
}

// Undoes toServer(): each type reads back the part that it was sent in, and a dashboard, sent in
// both, is read from binary.
bool DocumentDataForms::fromServer(const BaseDocumentDescr &descr, BaseData *data,
                                   const QByteArray &content, const QByteArray &binary)
{
    m_lastError.clear();
    if (!m_hasStorages)
        return fail(trText("internal error"));
    const qint64 type = descr.type;
    if (!handles(type))
        return fail(trText("unknown document type"));
    if (!data)
        return fail(trText("internal error"));

    if (isRichTextType(type) || type == quoteType) {
        auto *document = dynamic_cast<EditorDocument *>(data);
        if (!document)
            return fail(trText("internal error"));
        QByteArray html = content;
        if (!m_html.fromServerForm(html))
            return fail(m_html.lastError());
        document->html = html;
        return true;
    }
    switch (type) {
    case noteType: {
        auto *note = dynamic_cast<NoteData *>(data);
        if (!note)
            return fail(trText("internal error"));
        note->text = noteFromServer(content);
        return true;
    }
    case bookmarkType: {
        auto *bookmark = dynamic_cast<InetBookmarkData *>(data);
        if (!bookmark)
            return fail(trText("internal error"));
        return m_html.bookmarkFromServer(descr, *bookmark, content) || fail(m_html.lastError());
    }
    case todoTimedType:
    case todoNoTimedType:
        return decodeTodo(type, data, binary) || fail();
    case DocumentModuleFormats::graphicType:
        return DocumentModuleFormats::graphic()->readSensorXml(*data, binary) || fail();
    case DocumentModuleFormats::mathType:
        return DocumentModuleFormats::math()->readZip(*data, binary) || fail();
    case DocumentModuleFormats::iotType:
        return DocumentModuleFormats::iot()->parseXml(*data, binary) || fail();
    default:
        return fail(trText("unknown document type"));
    }
}

// Gives the bytes of a document in the form that importRaw() takes back. out->data is assigned at
// the very end of each path, so a failed export leaves it unchanged.
bool DocumentDataForms::exportRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *out)
{
    m_lastError.clear();
    const qint64 type = descr.type;
    if (!handles(type))
        return fail(trText("unknown document type"));
    if (!data || !out)
        return fail(trText("internal error"));

    QByteArray bytes;
    if (isRichTextType(type) || type == quoteType) {
        auto *document = dynamic_cast<EditorDocument *>(data);
        if (!document)
            return fail(trText("internal error"));
        // A quote leaves as bare HTML; the other rich text types go through exportPackage(), and
        // importRaw() makes the same distinction.
        if (type == quoteType)
            bytes = document->html;
        else if (!m_html.exportPackage(document->html, bytes))
            return fail(m_html.lastError());
        out->data = bytes;
        return true;
    }
    switch (type) {
    case noteType: {
        auto *note = dynamic_cast<NoteData *>(data);
        if (!note)
            return fail(trText("internal error"));
        bytes = note->text.toUtf8();
        break;
    }
    case bookmarkType: {
        auto *bookmark = dynamic_cast<InetBookmarkData *>(data);
        if (!bookmark)
            return fail(trText("internal error"));
        bytes = bookmark->image;
        break;
    }
    case todoTimedType:
    case todoNoTimedType: {
        if (!encodeTodo(type, data, bytes))
            return fail(trText("can't create todo file"));
        break;
    }
    case DocumentModuleFormats::graphicType:
        if (!DocumentModuleFormats::graphic()->writeBinary(*data, bytes))
            return fail(trText("can't create graphic file"));
        break;
    case DocumentModuleFormats::mathType:
        if (!DocumentModuleFormats::math()->writeZip(*data, bytes))
            return fail(trText("can't create math file"));
        break;
    case DocumentModuleFormats::iotType:
        if (!DocumentModuleFormats::iot()->toXml(*data, bytes))
            return fail();
        break;
    default:
        return fail(trText("unknown document type"));
    }
    out->data = bytes;
    return true;
}

// Replaces the document's data with the bytes of in, which must be in the form exportRaw() writes
// for this type. in itself is only read.
bool DocumentDataForms::importRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *in)
{
    m_lastError.clear();
    const qint64 type = descr.type;
    if (!handles(type))
        return fail(trText("unknown document type"));
    if (!data || !in)
        return fail(trText("internal error"));
    const QByteArray &bytes = in->data;

    if (isRichTextType(type) || type == quoteType) {
        auto *document = dynamic_cast<EditorDocument *>(data);
        if (!document)
            return fail(trText("internal error"));
        if (type == quoteType) {
            document->html = bytes;
            return true;
        }
        QByteArray html;
        // importPackage() fills a local first, so a package that fails leaves the document's HTML
        // in place.
        if (!m_html.importPackage(bytes, html))
            return fail(m_html.lastError());
        document->html = html;
        return true;
    }
    switch (type) {
    case noteType: {
        auto *note = dynamic_cast<NoteData *>(data);
        if (!note)
            return fail(trText("internal error"));
        if (!isUtf8(bytes))
            return fail(trText("note file is not UTF-8 text"));
        note->text = QString::fromUtf8(bytes);
        return true;
    }
    case bookmarkType: {
        auto *bookmark = dynamic_cast<InetBookmarkData *>(data);
        if (!bookmark)
            return fail(trText("internal error"));
        bookmark->image = bytes;
        return true;
    }
    case todoTimedType:
    case todoNoTimedType:
        return decodeTodo(type, data, bytes) || fail(trText("can't parse todo file"));
    case DocumentModuleFormats::graphicType:
        // Only the binary form is accepted, unlike in read(), because exportRaw() writes no other.
        return DocumentModuleFormats::graphic()->readBinary(*data, bytes)
            || fail(trText("can't parse graphic file"));
    case DocumentModuleFormats::mathType:
        return DocumentModuleFormats::math()->readZip(*data, bytes)
            || fail(trText("can't parse math file"));
    case DocumentModuleFormats::iotType:
        return DocumentModuleFormats::iot()->parseXml(*data, bytes)
            || fail(trText("can't parse iot dashboard file"));
    // Reached only when handles() accepts a type that has no branch here, such as one newly added
    // there.
    default:
        return fail(trText("unknown document type"));
    }
}
