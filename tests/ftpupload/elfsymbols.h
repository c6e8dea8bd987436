#pragma once

#include <QFile>
#include <QStringList>

#include <cstring>

// The names of the defined global functions in the dynamic symbol table of a 64-bit
// little-endian ELF file: what the dynamic linker and dlsym() can find in it. Empty for
// anything else.
inline QStringList exportedFunctions(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray elf = file.readAll();
    auto read = [&elf](qint64 offset, auto &value) {
        if (offset < 0 || offset + qint64(sizeof(value)) > elf.size())
            return false;
        std::memcpy(&value, elf.constData() + offset, sizeof(value));
        return true;
    };
    if (!elf.startsWith("\x7f" "ELF") || elf.size() < 64 || elf.at(4) != 2 || elf.at(5) != 1)
        return {};
    quint64 sectionsAt = 0;
    quint16 sectionSize = 0, sections = 0;
    if (!read(0x28, sectionsAt) || !read(0x3a, sectionSize) || !read(0x3c, sections)
        || sectionSize < 64)
        return {};
    QStringList names;
    for (quint16 i = 0; i < sections; ++i) {
        const qint64 header = qint64(sectionsAt) + qint64(i) * sectionSize;
        quint32 type = 0, link = 0;
        quint64 offset = 0, size = 0, entrySize = 0;
        if (!read(header + 4, type) || type != 11 /* SHT_DYNSYM */)
            continue;
        if (!read(header + 0x18, offset) || !read(header + 0x20, size)
            || !read(header + 0x28, link) || !read(header + 0x38, entrySize) || entrySize < 24)
            return {};
        quint64 stringsAt = 0;
        const qint64 stringsHeader = qint64(sectionsAt) + qint64(link) * sectionSize;
        if (!read(stringsHeader + 0x18, stringsAt))
            return {};
        for (quint64 at = offset; at + entrySize <= offset + size; at += entrySize) {
            quint32 name = 0;
            quint8 info = 0;
            quint16 section = 0;
            if (!read(qint64(at), name) || !read(qint64(at) + 4, info)
                || !read(qint64(at) + 6, section))
                return {};
            const bool global = (info >> 4) == 1, function = (info & 0xf) == 2;
            const qint64 nameAt = qint64(stringsAt) + name;
            if (!global || !function || section == 0 || nameAt >= elf.size())
                continue;
            names.append(QString::fromLatin1(elf.constData() + nameAt));
        }
    }
    return names;
}
