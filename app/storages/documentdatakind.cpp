#include "documentdatakind.h"

#include <QFile>

bool DocumentDataKind::write(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *, QPixmap &,
                             QString &, const QString &, QString &error)
{
    error = unknownTypeError();
    return false;
}

bool DocumentDataKind::read(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *,
                            const QString &, QString &error)
{
    error = unknownTypeError();
    return false;
}

bool DocumentDataKind::toServer(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *,
                                QByteArray &, QByteArray &, QString &error)
{
    error = unknownTypeError();
    return false;
}

bool DocumentDataKind::fromServer(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *,
                                  const QByteArray &, const QByteArray &, QString &error)
{
    error = unknownTypeError();
    return false;
}

bool DocumentDataKind::exportToRaw(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *,
                                   RawData *, QString &error)
{
    error = unknownTypeError();
    return false;
}

bool DocumentDataKind::importFromRaw(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *,
                                     RawData *, QString &error)
{
    error = unknownTypeError();
    return false;
}

bool DocumentDataKind::releaseResources(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *,
                                        QString &)
{
    return true;
}

bool PlaceholderDataKind::write(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *,
                                QPixmap &preview, QString &pretext, const QString &filePath,
                                QString &)
{
    preview = QPixmap();
    pretext.clear();
    QFile file(filePath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool PlaceholderDataKind::read(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *,
                               const QString &, QString &)
{
    return true;
}

bool PlaceholderDataKind::toServer(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *,
                                   QByteArray &, QByteArray &, QString &)
{
    return true;
}
