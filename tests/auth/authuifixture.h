#pragma once

#include "dataprotection.h"
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "ilocalauthstorage.h"
#include "memorylocalauthstorage.h"
#include "win32localauthstorage2.h"
#include "zadeauth.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A fresh ZADEAuth over the fake sign-in service, with its account files in a temporary
// folder of the test home (or a memory store), as the main window sets it up. "ann" is a
// user of the service; nothing is stored locally yet.
class AuthUiFixture
{
public:
    explicit AuthUiFixture(bool diskStore = true)
    {
        ZADEAuth::resetInstance();
        DataProtection::reset();
        DataProtection::setEntropy("TestEntropy4Accounts0123456");
        DataProtection::setKeyFolder(dir.filePath("keys"));
        QVERIFY(http.listen());
        service = std::make_unique<FakeSignInService>(&http, "/api/");
        service->addUser("ann@example.org", "secret", 17);
        host = service->hostUrl().toString();
        ZADEAuth &a = auth();
        a.setUsersRoot(dir.filePath("users"));
        if (diskStore) {
            auto *store = new Win32LocalAuthStorage2;
            store->open(settingsFolder());
            a.setLocalAuthStorage(store);
        } else {
            a.setLocalAuthStorage(new MemoryLocalAuthStorage);
        }
        a.setHost(host);
        a.setup(settingsFolder(), QString());
        a.setTransferTimeout(3000);
    }
    ~AuthUiFixture()
    {
        ZADEAuth::resetInstance();
        DataProtection::reset();
    }

    static ZADEAuth &auth() { return ZADEAuth::instance(); }
    static ILocalAuthStorage *store() { return ZADEAuth::instance().localAuthStorage(); }
    QString settingsFolder() const { return dir.filePath("settings/ZADEAuth"); }
    int signInRequests() const { return http.count("POST", "/api/users/sign_in/token"); }
    // A folder of the test's own, created.
    QString newFolder(const QString &name) const
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    QTemporaryDir dir;
    FakeHttpService http;
    std::unique_ptr<FakeSignInService> service;
    QString host;
};
