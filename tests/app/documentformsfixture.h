#pragma once

#include "fakeimagesservice.h"
#include "imagesdatabase.h"
#include "managersfixture.h"
#include "onlineservice.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

// A signed-in fake service with its images interface, a real images database and the
// documents manager of a storage set, in a temporary folder.
struct DocumentFormsFixture
{
    DocumentFormsFixture()
    {
        images.setAuthorizer([this](const FakeHttpRequest &r) {
            return r.header("Authorization") == "Bearer " + token;
        });
        token = online.signIn.tokenOf(QStringLiteral("ann@example.org")).toUtf8();
        db.open(dir.filePath(QStringLiteral("Images")), true);
    }

    bool isReady() const { return online.isReady() && managers.isReady() && dir.isValid(); }

    qint64 addPicture(QColor color = Qt::red, QSize size = QSize(32, 24))
    {
        qint64 id = -1;
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return db.addImage(id, QPixmap::fromImage(image), QPixmap()) ? id : -1;
    }

    OnlineService online;
    FakeImagesService images{&online.http};
    QByteArray token;
    QTemporaryDir dir;
    ImagesDatabase db;
    ManagersFixture managers;
};

inline QByteArray encodedPicture(QSize size, const char *format = "png", QColor color = Qt::blue)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The entries of a ZIP archive as python3's zipfile reads them: "name method size" per line,
// in the archive's order; empty when python3 is missing or the archive is unreadable.
inline QStringList zipEntriesByPython(const QByteArray &zip, QString *error = nullptr)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size())
        return {};
    file.close();
    // Debian's own python3, not one that another tool put first on the path.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess process;
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import sys, zipfile\n"
                                          "z = zipfile.ZipFile(sys.argv[1])\n"
                                          "assert z.testzip() is None\n"
                                          "for i in z.infolist():\n"
                                          "    print(i.filename, i.compress_type, i.file_size)\n"),
                           path});
    process.waitForFinished(30000);
    if (error)
        *error = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
