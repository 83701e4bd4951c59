/*
 * Checks what the service keeps in its state file between runs and what it does with a file it
 * cannot use. A test hands each run to startRun, which names the file, starts the service and
 * moves serviceUrl, so the inherited helpers talk to the latest run. Earlier runs live in inner
 * scopes and are gone before the next one starts on the same file. The last test starts the
 * program as a process of its own and checks which files it leaves behind.
 */
#include "ServiceFixture.h"

#include "support/Await.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

using testing_support::await;

namespace {
// Every permission bit except the owner's. A file masked with this gives an empty set only when
// nobody but its owner has access.
constexpr QFile::Permissions groupOrOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// The warnings logged while it lives, from any thread.
class WarningLog {
public:
    // The list is shared by all instances, because a message handler is a plain function without
    // an object. It is emptied before the handler goes in, so lines from an earlier log do not
    // count, and only one log may be in use at a time.
    WarningLog()
    {
        {
            const QMutexLocker lock(&mutex());
            recorded().clear();
        }
        previous = qInstallMessageHandler(&WarningLog::record);
    }
    // While the log lives, messages are not passed on to the previous handler, so warnings are
    // kept instead of printed and other kinds are dropped. Restoring it here ends that.
    ~WarningLog() { qInstallMessageHandler(previous); }

    QStringList lines() const
    {
        const QMutexLocker lock(&mutex());
        return recorded();
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtWarningMsg)
            return;
        // Qt calls the handler on whichever thread logs, so the list is touched only under the
        // lock, as in lines().
        const QMutexLocker lock(&mutex());
        recorded().append(text);
    }
    static QMutex& mutex()
    {
        static QMutex shared;
        return shared;
    }
    static QStringList& recorded()
    {
        static QStringList shared;
        return shared;
    }

    QtMessageHandler previous;
};

// `json` with the member at `path` (object keys and list indexes) set to `value`, or removed
// when `value` is undefined.
QJsonValue changed(const QJsonValue& json, QStringList path, const QJsonValue& value)
{
    // The recursion ends here and each level above puts the result back into its own copy, so the
    // caller's value stays untouched. For demo, channels, 0, name and an undefined value, the
    // innermost object loses "name", then the list, "demo" and the root are rebuilt around it.
    if (path.isEmpty())
        return value;
    const QString step = path.takeFirst();
    if (json.isArray()) {
        QJsonArray array = json.toArray();
        const int index = step.toInt();
        // The index must exist. An element is replaced in place, so removal is meant for object
        // members and a list keeps its length.
        array[index] = changed(array[index], path, value);
        return array;
    }
    QJsonObject object = json.toObject();
    // A missing key reads as undefined and then as an empty object, so a path that does not exist
    // is created rather than reported.
    const QJsonValue inner = changed(object.value(step), path, value);
    if (inner.isUndefined())
        object.remove(step);
    else
        object.insert(step, inner);
    return object;
}
} // namespace

// Runs of the service one after another on one state file. Each run is a service of its own,
// as each start of the program is: nothing passes from one to the next but the file.
class ServiceState : public ServiceFixture {
protected:
    // Does not call the base version, so the inherited service stays stopped until a test passes
    // it to startRun, as a run like the others.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Starts `run` on the state file and points the helpers at it.
    void startRun(LocalService& run, quint16 port = 0)
    {
        // Named before the start, so that the run comes up with what the file holds.
        run.setStateFile(statePath());
        run.setSimulatedWorkDuration(0);
        // A failed ASSERT returns from this helper alone; serviceUrl then still points to the run
        // before.
        ASSERT_TRUE(run.start(port));
        serviceUrl = run.baseUrl();
    }

    // The test creates only the outer folder. The "service" folder is left for the service to
    // make, which is why its permissions can be checked too.
    QString statePath() const { return folder.filePath(QStringLiteral("service/state.json")); }

    LoopbackHttp::Response api(const QByteArray& method, const QString& path, const QString& token,
        const QJsonObject& body = {})
    {
        LoopbackHttp::Headers headers = bearer(token);
        headers.append({ "Content-Type", QByteArray("application/json") });
        // An empty object means no body at all, not "{}", which is what the GET and DELETE calls
        // rely on.
        return await(http.send(url(QStringLiteral("/api/v1") + path), method, headers,
            body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }

    LoopbackHttp::Response refresh(const QString& clientId, const QString& refreshToken)
    {
        return postForm(QStringLiteral("/oauth2/token"), QUrlQuery {
            { QStringLiteral("grant_type"), QStringLiteral("refresh_token") },
            { QStringLiteral("refresh_token"), refreshToken },
            { QStringLiteral("client_id"), clientId },
        });
    }

    QTemporaryDir folder;
};

TEST_F(ServiceState, SignInClientAndChangesOutlastTheRun)
{
    // What the person sees, read in each run.
    const QStringList pages { QStringLiteral("/user"), QStringLiteral("/channels"), QStringLiteral("/feeds"),
        QStringLiteral("/feed-items?limit=100&include_total=true"), QStringLiteral("/bookmarks"),
        QStringLiteral("/highlights"), QStringLiteral("/saved-searches"), QStringLiteral("/connected-accounts"),
        QStringLiteral("/newsletters/address") };
    const auto read = [&](const QString& access) {
        QStringList answers;
        for (const QString& page : pages) {
            const auto answer = api("GET", page, access);
            EXPECT_EQ(answer.status, 200) << qPrintable(page) << answer.body.constData();
            // Whole bodies are compared as text, so even the order of entries must survive a
            // restart. The answers follow the order of the pages, which makes index 1 the
            // channels.
            answers.append(QString::fromUtf8(answer.body));
        }
        return answers;
    };

    QString clientId;
    QJsonObject tokens;
    QStringList firstPages;
    quint16 port = 0;
    {
        LocalService first;
        startRun(first);
        // The system picked this port, since startRun asked for 0. It is kept so that the second
        // run can have the same origin.
        port = quint16(first.baseUrl().port());
        tokens = signIn(&clientId);
        const QString access = tokens.value(QStringLiteral("access_token")).toString();
        const auto created = api("POST", QStringLiteral("/channels"), access, QJsonObject {
            { QStringLiteral("name"), QStringLiteral("Field Trips") },
            { QStringLiteral("description"), QStringLiteral("Walks and what grows there") },
            { QStringLiteral("is_public"), false },
        });
        ASSERT_EQ(created.status, 201) << created.body.constData();
        ASSERT_EQ(api("POST", QStringLiteral("/feeds/refresh"), access).status, 200);
        firstPages = read(access);
    }
    // Makes sure the new channel is in the snapshot; without it, equal pages in the next run would
    // not show that a change was saved.
    ASSERT_TRUE(firstPages[1].contains(QStringLiteral("Field Trips")));

    // On the same port, as the run command's service: the access token still serves.
    QString refreshToken;
    {
        LocalService second;
        startRun(second, port);
        EXPECT_EQ(read(tokens.value(QStringLiteral("access_token")).toString()), firstPages);

        const auto renewed = refresh(clientId, tokens.value(QStringLiteral("refresh_token")).toString());
        ASSERT_EQ(renewed.status, 200) << renewed.body.constData();
        // Refreshing spends the first run's token, so the third run has to continue with this one.
        refreshToken = renewed.json().value(QStringLiteral("refresh_token")).toString();

        // The client registered in the first run signs in again without registering anew.
        const auto exchanged = postForm(QStringLiteral("/oauth2/token"), codeExchange(clientId, authorizationCode(clientId)));
        EXPECT_EQ(exchanged.status, 200) << exchanged.body.constData();
        // Still one client: it came from the file, and signing in added no second one.
        EXPECT_EQ(second.registeredClients().size(), 1);
    }

    // On another port the addresses move with the service.
    startRun(service);
    // The third run gets its access token from the second run's refresh token, so the chain of
    // tokens passes through the file twice.
    const auto renewed = refresh(clientId, refreshToken);
    ASSERT_EQ(renewed.status, 200) << renewed.body.constData();
    const QString firstOrigin = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QStringList moved = firstPages;
    moved.replaceInStrings(firstOrigin, service.baseUrl().toString());
    // Stops when the replacement changed nothing, because the comparison below would then say
    // nothing about moved addresses.
    ASSERT_NE(moved, firstPages);
    EXPECT_EQ(read(renewed.json().value(QStringLiteral("access_token")).toString()), moved);

    const QFileInfo file(statePath());
    EXPECT_EQ(file.permissions() & groupOrOthers, QFile::Permissions());
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & groupOrOthers, QFile::Permissions());
    QFile state(statePath());
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const QByteArray written = state.readAll();
    EXPECT_FALSE(written.contains(renewed.json().value(QStringLiteral("refresh_token")).toString().toLatin1()))
        << "a refresh token is kept by its digest alone";
}

TEST_F(ServiceState, RefreshTokensAreSpentAcrossRuns)
{
    QString clientId;
    QString refreshToken;
    {
        LocalService first;
        startRun(first);
        refreshToken = signIn(&clientId).value(QStringLiteral("refresh_token")).toString();
        // This spends the token in the first run. The second run can learn of it only from the
        // file, and would accept the token again if that were not recorded.
        ASSERT_EQ(refresh(clientId, refreshToken).status, 200);
    }
    startRun(service);
    const auto reused = refresh(clientId, refreshToken);
    EXPECT_EQ(reused.status, 400) << reused.body.constData();
    EXPECT_EQ(reused.json().value(QStringLiteral("error")).toString(), QStringLiteral("invalid_grant"));
}

TEST_F(ServiceState, AStateFileThatCannotBeReadLeavesTheDemoDataAndIsReplaced)
{
    {
        LocalService first;
        startRun(first);
        const QString access = signIn().value(QStringLiteral("access_token")).toString();
        // Makes the saved state differ from the demo data. Channel 101 is gone from the file, so
        // seeing it later proves that the file was not used.
        ASSERT_EQ(api("DELETE", QStringLiteral("/channels/101"), access).status, 200);
    }
    QFile written(statePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QJsonValue good = QJsonDocument::fromJson(written.readAll()).object();
    written.close();
    // Needed because changed() would quietly create a missing "demo", and the cases below would
    // then not damage what they name.
    ASSERT_TRUE(good.toObject().contains(QStringLiteral("demo")));
    const auto bytes = [](const QJsonValue& json) { return QJsonDocument(json.toObject()).toJson(); };

    struct Case {
        const char* name;
        std::function<QByteArray()> content; // none: a folder in the file's place
    };
    // Each file is broken in one way. The first 200 bytes end in the middle of the JSON, "[]" is
    // valid JSON but no object, and the article points to feed 999999, where each value has the
    // right type and only the reference leads nowhere.
    const std::vector<Case> cases {
        { "cut short", [&] { return bytes(good).left(200); } },
        { "a list", [] { return QByteArray("[]"); } },
        { "another version", [&] { return bytes(changed(good, { QStringLiteral("version") }, 2)); } },
        { "a member missing",
            [&] { return bytes(changed(good, { QStringLiteral("demo"), QStringLiteral("channels"), QStringLiteral("0"), QStringLiteral("name") }, QJsonValue::Undefined)); } },
        { "a number as text",
            [&] { return bytes(changed(good, { QStringLiteral("demo"), QStringLiteral("next_id") }, QStringLiteral("10000"))); } },
        { "no origin", [&] { return bytes(changed(good, { QStringLiteral("origin") }, QString())); } },
        { "a short signing key",
            [&] { return bytes(changed(good, { QStringLiteral("signing_key") }, QStringLiteral("c2hvcnQ="))); } },
        { "an article of no feed",
            [&] { return bytes(changed(good, { QStringLiteral("demo"), QStringLiteral("articles"), QStringLiteral("0"), QStringLiteral("feed_id") }, 999999)); } },
        { "an unreadable file", {} },
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.name);
        QFile::remove(statePath());
        if (broken.content) {
            QFile file(statePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(broken.content());
        } else {
            // A folder at this path can be neither read nor overwritten as a file. The case stands
            // last because QFile::remove at the top of the loop does not remove folders; the line
            // after the loop clears it.
            ASSERT_TRUE(QDir().mkdir(statePath()));
        }

        // Installed before the run starts, since the warning is logged while the file is loaded.
        const WarningLog warnings;
        LocalService run;
        startRun(run);
        // Exactly one warning, counted before the sign-in so that messages from later writes are
        // not included.
        EXPECT_EQ(warnings.lines().filter(QStringLiteral("state file")).size(), 1) << warnings.lines().join(u'\n').toStdString();
        const QString access = signIn().value(QStringLiteral("access_token")).toString();
        const auto channels = api("GET", QStringLiteral("/channels"), access);
        // The match has no space after the colon, so it relies on the API answering with compact
        // JSON.
        EXPECT_TRUE(channels.body.contains("\"id\":101")) << "the demo data, with the channel the file deleted";
        // Ends the run before its file is read below.
        run.stop();

        if (!broken.content)
            continue;
        QFile replaced(statePath());
        ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
        // In the "another version" case the file held 2, so finding 1 there shows that it was
        // written anew.
        EXPECT_EQ(QJsonDocument::fromJson(replaced.readAll()).object().value(QStringLiteral("version")), 1)
            << "the next write replaces the file";
    }
    QDir(statePath()).removeRecursively();
}

// The program: its state file lies in the user's data folder unless named, and --fresh keeps
// none. A stop by SIGTERM writes what changed just before.
TEST_F(ServiceState, TheProgramKeepsItsStateInTheNamedOrDefaultFileUnlessFresh)
{
    struct Case {
        const char* name;
        QStringList arguments;
        QString expectedFile; // in the test's folder; empty: no file at all
    };
    // The last case gives both options, and --fresh wins: the named path must stay empty.
    const std::vector<Case> cases {
        { "by default", {}, QStringLiteral("data/quenlark-local-service/state.json") },
        { "named", { QStringLiteral("--state"), folder.filePath(QStringLiteral("named/state.json")) },
            QStringLiteral("named/state.json") },
        { "fresh", { QStringLiteral("--fresh") }, QString() },
        { "fresh and named", { QStringLiteral("--fresh"), QStringLiteral("--state"), folder.filePath(QStringLiteral("named/state.json")) },
            QString() },
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.name);
        // A file left by the pass before would be listed again at the end, most visibly in the
        // fresh cases. Removing takes the folder itself too, so it is made again.
        QDir(folder.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder.path()));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables point into the test's folder, so the default location falls there and the
        // real user's data is left alone.
        environment.insert(QStringLiteral("HOME"), folder.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUENLARK_LOCAL_SERVICE_PROGRAM), QStringList { QStringLiteral("--port"), QStringLiteral("0") } + run.arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        // Also ends when the program exits early. The line read next is then empty, its address is
        // invalid, and the ASSERT below shows what the program wrote to its error output.
        ASSERT_TRUE(testing_support::waitUntil([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }));
        serviceUrl = QUrl(QString::fromUtf8(program.readLine()).trimmed());
        ASSERT_TRUE(serviceUrl.isValid()) << program.readAllStandardError().constData();
        // Gives the program something to save just before it is told to stop.
        registerClient();

        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000));
        // A process killed by the signal would count as crashed, so a normal exit with code 0
        // shows that the program handles SIGTERM and finishes by itself.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();

        QStringList files;
        for (QDirIterator found(folder.path(), QDir::Files, QDirIterator::Subdirectories); found.hasNext();)
            files.append(QDir(folder.path()).relativeFilePath(found.next()));
        // The whole listing is compared, so a stray temporary file or a state file in the wrong
        // place fails as well as a missing one.
        EXPECT_EQ(files, run.expectedFile.isEmpty() ? QStringList() : QStringList { run.expectedFile });
    }
}
