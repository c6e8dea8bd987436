#pragma once

#include <QString>
#include <QStringList>

namespace QBrows {

// The addresses typed into any browser, most recent first, at most 1024: read from
// "~/.QBrows/urlHistory.dat" once per run and written back at its end. The file is a plain
// sequence of data-stream strings (stream version 12) without header or count.
class UrlHistory final
{
public:
    static constexpr int MaxEntries = 1024;
    static constexpr int MaxSuggestions = 20;

    // The process-wide list, loaded from the user's file on first use.
    static UrlHistory &instance();
    // Forgets the process-wide list, so that the next use loads the file again (tests).
    static void resetInstance();
    static QString defaultPath();

    // Puts an address at the front unless it is empty or listed already; the password of an
    // address that carries one never enters the list, whether the address is valid or not.
    void add(const QString &address);
    // The entries that contain text, ignoring case, in list order, at most 20.
    QStringList suggestions(const QString &text) const;
    QStringList entries() const { return m_entries; }

    // Reads up to 1024 non-empty strings; stops at the first that is not whole. A missing,
    // unreadable or odd file gives what was whole before it.
    bool load(const QString &path);
    // Replaces the file through a save file: a failed write keeps the old one.
    bool save(const QString &path) const;
    bool save() const { return save(defaultPath()); }

    // The address as the list keeps it: without a password. An invalid address loses it as
    // typed; one where it can't be told from the rest comes back empty and is not kept.
    static QString withoutPassword(const QString &address);

private:
    QStringList m_entries;
};

} // namespace QBrows
