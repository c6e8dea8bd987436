#include "fuzztargets.h"

#include "attribbytes.h"
#include "backupfiles.h"
#include "basecategoriesapi.h"
#include "basedocumentsapi.h"
#include "basefilesapi.h"
#include "descriptorio.h"
#include "graphicformats.h"
#include "idocumentsstorage.h"
#include "imagelink.h"
#include "inivalues.h"
#include "iotfuzztargets.h"
#include "multipartformdata.h"
#include "octavestreamparser.h"
#include "photoalbumrules.h"
#include "servicelistreader.h"
#include "servicexml.h"
#include "testtypesconfig.h"
#include "zadenetworkauthmanager.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QNetworkRequest>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <limits>

namespace {

// Writes values the way the storages and the uploads do; a value no reader should have let
// through crashes here.
void writeOut(const QVariant &value)
{
    for (const int version : {int(QDataStream::Qt_4_0), int(QDataStream::Qt_4_8),
                              int(QDataStream::Qt_5_0), int(QDataStream::Qt_5_6)}) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(version);
        stream << value;
    }
    (void)value.toString();
}

void writeOut(const QVariantMap &map)
{
    (void)attribsToBytes(map);
    (void)attribsToBytes(map, QDataStream::Qt_4_8);
    (void)ServiceXml::attribsToText(map);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        writeOut(it.value());
}

void writeOut(const BaseDescr &d)
{
    writeOut(QVariant(d.createdAt));
    writeOut(QVariant(d.modifiedAt));
    (void)ServiceXml::withoutMilliseconds(d.modifiedAt);
}

void writeOut(const BaseDocumentDescr &d)
{
    writeOut(static_cast<const BaseDescr &>(d));
    writeOut(QVariant(d.realCreatedAt));
    writeOut(QVariant(d.date1));
    writeOut(QVariant(d.date2));
    writeOut(d.moreAttribs);
    (void)IDocumentsStorage::contentHash(d, BackupData());
}

ITypesConfig *types()
{
    static TestTypesConfig config;
    return &config;
}

// The first byte picks a reading the target has several of; the rest is the input.
int pick(const QByteArray &bytes, int choices) { return bytes.isEmpty() ? 0 : quint8(bytes.at(0)) % choices; }
QByteArray rest(const QByteArray &bytes) { return bytes.mid(1); }

void attribBytes(const QByteArray &bytes)
{
    static const int versions[] = {QDataStream::Qt_4_0, QDataStream::Qt_4_8,
                                   QDataStream::Qt_5_0, QDataStream::Qt_5_6};
    const int version = versions[pick(bytes, 4)];
    writeOut(attribsFromBytes(rest(bytes), version));
    QVariant value;
    AttribBytesReader::readValue(rest(bytes), version, value);
    writeOut(value);
}

void auxiliaryData(const QByteArray &bytes)
{
    writeOut(ServiceXml::attribsFromText(QString::fromUtf8(bytes)));
}

// A reply read both ways the program reads it: as a list through the streaming reader and
// as one object's element.
template <class Api, class Descr>
void readReply(const QByteArray &body, const QString &itemName,
               const std::function<bool(Api &, const QDomElement &, Descr &)> &parse,
               const std::function<void(const Descr &)> &write)
{
    Api api(types());
    ServiceTimes times;
    QList<Descr> list;
    Api::listReader().template read<Descr>(
        body, list, [&api, &times](const ServiceFields &fields, Descr &d) {
            return api.parseFields(fields, d, times);
        });
    for (const Descr &d : list)
        write(d);
    QDomDocument doc;
    if (!ServiceXml::parse(body, doc))
        return;
    Descr one;
    const QDomElement root = ServiceXml::root(doc, itemName);
    if (!root.isNull() && parse(api, root, one))
        write(one);
}

void documentsReply(const QByteArray &bytes)
{
    readReply<BaseDocumentsApi, BaseDocumentDescr>(
        bytes, QStringLiteral("document"),
        [](BaseDocumentsApi &api, const QDomElement &e, BaseDocumentDescr &d) {
            return api.parseDocument(e, d);
        },
        [](const BaseDocumentDescr &d) { writeOut(d); });
}

void categoriesReply(const QByteArray &bytes)
{
    readReply<BaseCategoriesApi, BaseCategoryDescr>(
        bytes, QStringLiteral("category"),
        [](BaseCategoriesApi &api, const QDomElement &e, BaseCategoryDescr &d) {
            return api.parseCategory(e, d);
        },
        [](const BaseCategoryDescr &d) {
            writeOut(static_cast<const BaseDescr &>(d));
            writeOut(d.moreAttribs);
            (void)d.background.name(QColor::HexArgb);
        });
}

void filesReply(const QByteArray &bytes)
{
    readReply<BaseFilesApi, BaseFileDescr>(
        bytes, QStringLiteral("uploaded-file"),
        [](BaseFilesApi &api, const QDomElement &e, BaseFileDescr &d) { return api.parseFile(e, d); },
        [](const BaseFileDescr &d) {
            writeOut(static_cast<const BaseDescr &>(d));
            writeOut(d.moreAttribs);
        });
}

void signInReply(const QByteArray &bytes)
{
    QString idText;
    QString email;
    ZADENetworkAuthManager::readUserInfo(bytes, idText, email);
    quint64 id = 0;
    QString token;
    ZADENetworkAuthManager::readSignInAnswer(bytes, id, email, token);
}

// Record files of the sync stores, attribute files of the folder storages and backup
// descriptions: INI files read through QSettings.
void iniFile(const QByteArray &bytes)
{
    static QTemporaryDir dir;
    static int serial = 0;
    // A new name each time: QSettings keeps parsed files by path and would miss a change.
    const QString path = dir.filePath(QStringLiteral("attrs-%1").arg(++serial));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(bytes);
    }
    {
        const CheckedIniFile checked(path);
        if (!checked.path().isEmpty()) {
            QSettings settings(checked.path(), QSettings::IniFormat);
            const QStringList keys = settings.allKeys();
            for (const QString &key : keys)
                writeOut(settings.value(key));
            BaseDocumentDescr d;
            readDocumentDescr(d, settings);
            writeOut(d);
        }
    }
    QFile::remove(path);
}

void backupData(const QByteArray &bytes)
{
    QByteArray data;
    uncompressBackup(bytes, data);
}

// The areas as the photo view takes them: cut to pictures of several sizes, the largest as
// wide and high as an int, and marked at every zoom step; each also marked as it was read.
void imageLinks(const QByteArray &bytes)
{
    const QList<ImageLink> links = imageLinksFromData(bytes);
    (void)imageLinksToData(links);
    const int most = std::numeric_limits<int>::max();
    for (const ImageLink &link : links) {
        for (const QSize &picture : {QSize(1, 1), QSize(640, 480), QSize(most, most)}) {
            QRect area;
            if (!PhotoAlbums::linkAreaOnPicture(link.rect, picture, area))
                continue;
            for (int step = -6; step <= 6; ++step) {
                const int percent = PhotoAlbums::zoomPercent(step);
                const PhotoAlbums::LinkMark mark = PhotoAlbums::linkMark(area, percent);
                (void)PhotoAlbums::unzoomedPoint(mark.area.bottomRight(), percent);
            }
        }
        (void)PhotoAlbums::linkMark(link.rect, PhotoAlbums::zoomPercent(6));
    }
}

// Parts separated by NUL: name, file name (empty for a text part), data, and again.
void multipart(const QByteArray &bytes)
{
    const QList<QByteArray> fields = bytes.split('\0');
    MultipartFormData form;
    form.setSeed(quint32(bytes.size()));
    QList<QByteArray> datas;
    for (int i = 0; i + 2 < fields.size() && i < 3 * 16; i += 3) {
        if (fields.at(i + 1).isEmpty())
            form.addTextPart(fields.at(i), fields.at(i + 2));
        else
            form.addFilePart(fields.at(i), fields.at(i + 1), fields.at(i + 2));
        datas << fields.at(i + 2);
        const QByteArray escaped = MultipartFormData::escapeDispositionValue(fields.at(i + 1));
        if (escaped.contains('"') || escaped.contains('\r') || escaped.contains('\n'))
            std::abort();
    }
    QNetworkRequest request;
    const QByteArray body = form.build(request);
    const QByteArray type = request.header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const int at = type.indexOf("boundary=");
    if (at < 0)
        std::abort();
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // Every delimiter of the body is one the builder put there: no data can end a part early.
    if (body.count("--" + boundary) != datas.size() + 1)
        std::abort();
}

} // namespace

namespace {

// A table that read is written out in every form again.
void writeOut(const GraphicData &table)
{
    QByteArray bytes;
    writeGraphicBinary(table, bytes);
    writeSensorXml(table, bytes);
    QList<int> columns;
    for (int i = 0; i < table.columnTypes.size(); ++i)
        columns.append(i);
    if (!columns.isEmpty()) {
        graphicDataToOctaveMatrix(table, columns, 0, table.rows.size() - 1, false, bytes);
        graphicDataToOctaveMatrix(table, columns, 0, table.rows.size() - 1, true, bytes);
    }
}

void graphicBinary(const QByteArray &bytes)
{
    GraphicData table;
    readGraphicBinary(table, bytes);
    writeOut(table);
}

void sensorXml(const QByteArray &bytes)
{
    GraphicData table;
    readSensorXml(table, bytes);
    writeOut(table);
}

void mathZip(const QByteArray &bytes)
{
    MathData math;
    readMathZip(math, bytes);
    QByteArray out;
    writeMathZip(math, out);
    for (const MathDataItem &item : math.items)
        writeOut(item.graphic());
}

// First byte: rows, second: columns, third: column types (two bits each); the rest the text.
void octaveValue(const QByteArray &bytes)
{
    if (bytes.size() < 3)
        return;
    const int rows = quint8(bytes.at(0)) % 8;
    const int columns = quint8(bytes.at(1)) % 5;
    QList<qint32> types;
    for (int i = 0; i < columns; ++i)
        types.append((quint8(bytes.at(2)) >> (2 * (i % 4))) & 3);
    GraphicData table;
    graphicDataFromOctaveValue(table, bytes.mid(3), rows, columns, types);
    writeOut(table);
}

// The actions that the bytes give, fed whole (0), one byte at a time (1) or in pieces of that
// size; false when the stream broke on a length no frame may have.
bool parseOctaveFrames(const QByteArray &bytes, int pieceSize, QList<OctaveAction> &actions)
{
    OctaveStreamParser parser;
    // Bodies beyond this only make a run slow; the check is the same as for the real cap.
    parser.setMaxBodyBytes(64 * 1024);
    int announced = 0;
    QObject::connect(&parser, &OctaveStreamParser::newPendingAction, [&announced] { ++announced; });
    if (pieceSize == 0) {
        parser.appendBytes(bytes);
    } else if (pieceSize == 1) {
        for (char byte : bytes)
            parser.appendByte(byte);
    } else {
        for (int at = 0; at < bytes.size(); at += pieceSize)
            parser.appendBytes(bytes.mid(at, pieceSize));
    }
    // A broken stream drops what it queued, announced or not: the connection goes with it.
    if (parser.isBroken())
        return false;
    // The empty action is a frame too ("?" with no body), so the signals are counted.
    for (int i = 0; i < announced; ++i)
        actions.append(parser.takeAction());
    if (!parser.takeAction().isEmpty())
        std::abort();
    return true;
}

// First byte: the size of the pieces; the rest the bytes of a connection to or from an Octave
// server. Every way of feeding them must give the same actions, and each action packed again
// must read back as itself.
void octaveFrames(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const QByteArray stream = bytes.mid(1);
    QList<OctaveAction> whole;
    const bool wholeOk = parseOctaveFrames(stream, 0, whole);
    for (const int pieceSize : {1, 2 + quint8(bytes.at(0)) % 61}) {
        QList<OctaveAction> fed;
        if (parseOctaveFrames(stream, pieceSize, fed) != wholeOk || !(fed == whole))
            std::abort();
    }
    for (const OctaveAction &action : qAsConst(whole)) {
        if (octaveHeader(action).size() > OctaveStreamParser::maxHeaderBytes)
            continue;
        QList<OctaveAction> again;
        if (!parseOctaveFrames(packOctaveFrame(action), 0, again) || again.size() != 1
            || !(again.first() == action))
            std::abort();
    }
}

} // namespace

const QList<FuzzTarget> &fuzzTargets()
{
    static const QList<FuzzTarget> targets{
        {"attribbytes", &attribBytes},       {"auxiliarydata", &auxiliaryData},
        {"documentsreply", &documentsReply}, {"categoriesreply", &categoriesReply},
        {"filesreply", &filesReply},         {"signinreply", &signInReply},
        {"inifile", &iniFile},               {"backupdata", &backupData},
        {"imagelinks", &imageLinks},         {"multipart", &multipart},
        {"graphicbinary", &graphicBinary},   {"sensorxml", &sensorXml},
        {"mathzip", &mathZip},               {"octavevalue", &octaveValue},
        {"octaveframes", &octaveFrames},
        {"iotstream", &IotFuzz::stream},
        {"iotsensorsxml", &IotFuzz::sensorsXml},   {"iotsensorsjson", &IotFuzz::sensorsJson},
        {"iotcontrolsxml", &IotFuzz::controlsXml}, {"iotcontrolsjson", &IotFuzz::controlsJson},
        {"iotvaluetext", &IotFuzz::valueText},     {"iotvaluebinary", &IotFuzz::valueBinary},
        {"iotdashboardxml", &IotFuzz::dashboardXml},
    };
    return targets;
}

const FuzzTarget *findFuzzTarget(const char *name)
{
    for (const FuzzTarget &target : fuzzTargets()) {
        if (qstrcmp(target.name, name) == 0)
            return &target;
    }
    return nullptr;
}
