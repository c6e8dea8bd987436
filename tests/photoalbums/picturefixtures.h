#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QtEndian>

#include <zlib.h>

// Picture files for adding to an album, made at test time: real pictures by Debian's
// ImageMagick, the broken ones by cutting or writing bytes.
namespace PictureFixtures {

inline bool convert(const QString &spec, const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/convert"),
                  {QStringLiteral("-size"), QStringLiteral("40x30"), spec, path});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0 && QFile::exists(path);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    const QByteArray chunk = type + data;
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    char crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()),
                               uInt(chunk.size()))),
                 crc);
    return QByteArray(length, 4) + chunk + QByteArray(crc, 4);
}

// A PNG whose header claims width x height pixels, with an empty picture after it.
inline QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    char numbers[8];
    qToBigEndian(width, numbers);
    qToBigEndian(height, numbers + 4);
    QByteArray header(numbers, 8);
    header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
        + pngChunk("IDAT", QByteArray()) + pngChunk("IEND", QByteArray());
}

// Makes every fixture in dir; answers the paths by name.
struct Files
{
    QString png, jpg, bmp, gif, cutJpg, empty, nameless, huge;
};

inline bool make(const QDir &dir, Files &files)
{
    files.png = dir.filePath(QStringLiteral("red.png"));
    files.jpg = dir.filePath(QStringLiteral("blue.jpg"));
    files.bmp = dir.filePath(QStringLiteral("green.bmp"));
    files.gif = dir.filePath(QStringLiteral("grey.gif"));
    files.cutJpg = dir.filePath(QStringLiteral("cut.jpg"));
    files.empty = dir.filePath(QStringLiteral("empty.png"));
    files.nameless = dir.filePath(QStringLiteral(".png"));
    files.huge = dir.filePath(QStringLiteral("huge.png"));
    if (!convert(QStringLiteral("xc:red"), files.png) || !convert(QStringLiteral("xc:blue"), files.jpg)
        || !convert(QStringLiteral("xc:green"), files.bmp)
        || !convert(QStringLiteral("xc:gray"), files.gif))
        return false;
    // The JPEG cut where its picture data starts: the header reads, the picture does not.
    const QByteArray jpg = readFile(files.jpg);
    const int scan = jpg.indexOf(QByteArray("\xff\xda", 2));
    if (scan <= 0 || !writeFile(files.cutJpg, jpg.left(scan)))
        return false;
    return writeFile(files.empty, QByteArray()) && QFile::copy(files.png, files.nameless)
        && writeFile(files.huge, pngHeaderClaiming(100000, 100000));
}

} // namespace PictureFixtures
