#pragma once

#include <QString>
#include <QStringList>

// What the disk under a folder allows, measured in the same run as a benchmark, so that each
// result can be read as a share of what this machine can do: small writes made durable with
// fdatasync, and SQLite commits of one small row in the journal mode and synchronous level the
// storages use.
struct MachineLimits
{
    QString folder;
    QString journalMode;
    int synchronous = 2;
    double fsyncMs = 0;
    double commitMs = 0;

    double fsyncsPerSecond() const { return fsyncMs > 0 ? 1000.0 / fsyncMs : 0; }
    double commitsPerSecond() const { return commitMs > 0 ? 1000.0 / commitMs : 0; }

    // The time per object the disk alone needs for this many commits and further fsyncs
    // (file saves outside SQLite) per object.
    double diskMsPerObject(double commitsPerObject, double fsyncsPerObject = 0) const
    {
        return commitsPerObject * commitMs + fsyncsPerObject * fsyncMs;
    }
};

// The journal mode and synchronous level of the SQL storages as they open: a documents
// storage is opened in a scratch folder and asked.
void storageJournalSettings(QString &journalMode, int &synchronous);

// Measures both limits in the folder (made when missing).
MachineLimits measureMachineLimits(const QString &folder);

// The lines every profile prints first.
void printMachineLimits(const MachineLimits &limits);

// Hooks every SQLite connection open now, so
// that commitCount() counts their commits.
void hookCommits();
long long commitCount();
void resetCommitCount();
