// Feeds arbitrary bytes to the readers of the files this program keeps between runs, which
// another version, a crash or a person may have left in any state: the startup snapshot, the
// stored session, the user-defaults file, and the reference dates they hold. A refused file is
// the expected outcome of most inputs; anything else is a fault.
#include "Auth/StoredSession.h"
#include "Platform/BundleInfo.h"
#include "Platform/UserDefaults.h"
#include "State/StartupCache.h"
#include "Support/AppConfig.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"
#include "Support/ReferenceDate.h"

#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void readSnapshot(const QByteArray& bytes)
{
    try {
        (void)StartupCache::Snapshot::decode(JSONObjectReader::fromBytes(bytes));
    } catch (const JSONDecodeError&) {
    }
}

void readSession(const QByteArray& bytes)
{
    try {
        (void)StoredSession::decode(bytes);
    } catch (const JSONDecodeError&) {
    }
}

// The settings the application reads, from a defaults file holding `bytes`. The file lives in
// memory: a file on disk per input would make disk writes most of the run.
void readDefaults(const QByteArray& bytes)
{
    static const int file = memfd_create("defaults.json", 0);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(file);
    if (file < 0 || ftruncate(file, 0) != 0 || pwrite(file, bytes.constData(), size_t(bytes.size()), 0) != bytes.size())
        std::abort();
    UserDefaults defaults(path);
    UserDefaults::setStandard(&defaults);
    (void)AppConfig::appearance();
    (void)AppConfig::readerMode();
    (void)AppConfig::speechRate();
    (void)AppConfig::speechVoiceIdentifier();
    (void)AppConfig::apiBaseURL();
    (void)AppConfig::registeredClientID(AppConfig::issuerURL());
    UserDefaults::setStandard(nullptr);
}

// A reference date of arbitrary seconds, as the files hold them.
void readReferenceDate(const uint8_t* data, size_t size)
{
    double seconds = 0;
    if (size < sizeof seconds)
        return;
    std::memcpy(&seconds, data, sizeof seconds);
    const QDateTime date = ReferenceDate::date(seconds);
    if (date.isValid())
        (void)ReferenceDate::seconds(date);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A build that lets the defaults choose the service's endpoints, so that those are read too.
    AppConfig::useBundleInfo(BundleInfo(QJsonObject {{QStringLiteral("QuenlarkBuildChannel"), QStringLiteral("local")}}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    readSnapshot(bytes);
    readSession(bytes);
    readDefaults(bytes);
    readReferenceDate(data, size);
    return 0;
}
