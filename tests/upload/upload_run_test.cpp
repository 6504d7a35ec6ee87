// Upload runs against a real FTP server on 127.0.0.1: what arrives, what is logged, which
// failures let the run go on and which stop it, and cancelling in the middle of a file.
#include "RealFtpServer.h"
#include "ScriptedFtpServer.h"
#include "chores/ChoreRunner.h"
#include "project/Error.h"
#include "support/TestSupport.h"
#include "upload/TargetUrl.h"
#include "upload/UploadRun.h"
#include "upload/UploadTransport.h"

#include <QRandomGenerator>
#include <QtTest>

#include <sys/stat.h>

namespace {

constexpr auto User = RealFtpServer::SystemUser;
constexpr auto Password = RealFtpServer::Password;

// An entry as a row writes it: "{port}" in the target and the port stands for the server's
// port, "{closed}" for a port nobody listens on; the source is a file name in the local folder.
struct EntrySpec
{
    QString source;
    QString target;
    QString user = QString::fromLatin1(User);
    QString password = QString::fromLatin1(Password);
    QString port = QStringLiteral("{port}");
};

struct RunResult
{
    QStringList log;
    QList<ChoreFailure> failures;
    QString error;
};

QByteArray contentOf(const QString &name)
{
    if (name.startsWith(QLatin1String("empty")))
        return {};
    QByteArray bytes(70000 + name.size(), Qt::Uninitialized);
    QRandomGenerator generator(qHash(name));
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort(); // free again once the server goes
}

} // namespace

Q_DECLARE_METATYPE(QList<EntrySpec>)

class UploadRunTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void successfulEntry_logsTheWholeDialogue();
    void run_data();
    void run();
    void uploadPort_data();
    void uploadPort();
    void uploadFolder_data();
    void uploadFolder();
    void crackTargetUrl_data();
    void crackTargetUrl();
    void cancel_endsTheTransferAndTheRun_data();
    void cancel_endsTheTransferAndTheRun();
    void cancelOfADirectStore_saysTheFileMayBeIncomplete();
    void dataCutShortButConfirmed_isAFailure();

private:
    QList<UploadEntry> entriesOf(const QList<EntrySpec> &specs, const RealFtpServer &server);
    RunResult runAll(const QList<UploadEntry> &entries);

    RealFtpServer m_server{RealFtpServer::Kind::Pyftpdlib};
    QTemporaryDir m_local;
    QString m_closedPort;
};

void UploadRunTest::initTestCase()
{
    const QString problem = m_server.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_closedPort = QString::number(closedPort());
}

QList<UploadEntry> UploadRunTest::entriesOf(const QList<EntrySpec> &specs, const RealFtpServer &server)
{
    QList<UploadEntry> entries;
    for (const EntrySpec &spec : specs) {
        const QString source = m_local.filePath(spec.source);
        if (spec.source.startsWith(QLatin1String("pipe")))
            mkfifo(QFile::encodeName(source).constData(), 0600);
        else if (!spec.source.startsWith(QLatin1String("missing")))
            writeFile(source, contentOf(spec.source));
        const auto expand = [&](QString text) {
            return text.replace(QLatin1String("{port}"), QString::number(server.port()))
                .replace(QLatin1String("{closed}"), m_closedPort);
        };
        entries.append({source, expand(spec.target), spec.user, spec.password, expand(spec.port)});
    }
    return entries;
}

RunResult UploadRunTest::runAll(const QList<UploadEntry> &entries)
{
    ChoreProgress progress;
    RunResult result;
    try {
        runUploads(entries, progress);
    } catch (const Error &error) {
        result.error = error.message();
    }
    result.log = progress.takeLog();
    result.failures = progress.failures();
    return result;
}

void UploadRunTest::successfulEntry_logsTheWholeDialogue()
{
    m_server.makeFolder(QStringLiteral("one"));
    const QList<UploadEntry> entries =
        entriesOf({{QStringLiteral("dialogue.bin"), QStringLiteral("ftp://localhost/one")}}, m_server);
    const RunResult result = runAll(entries);
    QCOMPARE(result.error, QString());
    QVERIFY(result.failures.isEmpty());
    QCOMPARE(result.log, (QStringList{"Resolving hostname localhost.", "Connecting to 127.0.0.1.", "Connected.",
                                      "Connection established", "Change dir: one", "Upload: " + entries[0].source,
                                      "Starting FTP transfer", "Transfer complete", "Disconnecting.",
                                      "Disconnected."}));
    QCOMPARE(readFile(m_server.root() + "/one/dialogue.bin"), contentOf(QStringLiteral("dialogue.bin")));
}

void UploadRunTest::run_data()
{
    QTest::addColumn<QList<EntrySpec>>("entries");
    QTest::addColumn<QStringList>("stored");   // below the server's root
    QTest::addColumn<QStringList>("failures"); // each failure: its file's name and the reason
    QTest::addColumn<QString>("error");        // the error that stopped the run
    QTest::addColumn<QStringList>("logged");   // lines the log must hold, in this order

    const QString in = QStringLiteral("ftp://127.0.0.1/in");
    const QString local = m_local.path() + QLatin1Char('/');
    QTest::newRow("missing source: message, no connection, the run goes on")
        << QList<EntrySpec>{{"missing.bin", in}, {"a1.bin", in}} << QStringList{"in/a1.bin"}
        << QStringList{"missing.bin: File does not exist"} << QString()
        << QStringList{"Connecting to 127.0.0.1.", "Upload: " + local + "a1.bin", "Transfer complete"};
    QTest::newRow("named pipe: no file to send, never a wait for a writer; the run goes on")
        << QList<EntrySpec>{{"pipe14.bin", in}, {"b14.bin", in}} << QStringList{"in/b14.bin"}
        << QStringList{"pipe14.bin: File does not exist"} << QString()
        << QStringList{"Upload: " + local + "b14.bin", "Transfer complete"};
    QTest::newRow("wrong password: failure, the next entry runs")
        << QList<EntrySpec>{{"a2.bin", in, User, "not-it"}, {"b2.bin", in}} << QStringList{"in/b2.bin"}
        << QStringList{"a2.bin: The server refused the login: 530 Authentication failed."} << QString()
        << QStringList{"Connected.", "Disconnected.", "Failure: " + local + "a2.bin", "Upload: " + local + "b2.bin"};
    QTest::newRow("missing folder: the server's, with its reply; nothing sent, the next entry runs")
        << QList<EntrySpec>{{"a3.bin", "ftp://127.0.0.1/nowhere"}, {"b3.bin", in}} << QStringList{"in/b3.bin"}
        << QStringList{"a3.bin: The server has no folder \"nowhere\": 550 No such file or directory."} << QString()
        << QStringList{"Change dir: nowhere", "Failure: " + local + "a3.bin", "Disconnected.",
                       "Upload: " + local + "b3.bin"};
    QTest::newRow("no path: an empty CWD, which this server takes as its root")
        << QList<EntrySpec>{{"a4.bin", "ftp://127.0.0.1"}, {"b4.bin", "ftp://127.0.0.1/"}}
        << QStringList{"a4.bin", "b4.bin"} << QStringList{} << QString() << QStringList{"Change dir: ", "Change dir: "};
    QTest::newRow("two slashes: the folder stays absolute")
        << QList<EntrySpec>{{"a5.bin", "ftp://127.0.0.1//in"}} << QStringList{"in/a5.bin"} << QStringList{}
        << QString() << QStringList{"Change dir: /in"};
    QTest::newRow("the account in the URL is ignored for the entry's, its port wins over the entry's")
        << QList<EntrySpec>{{"a6.bin", "ftp://intruder:url-secret@127.0.0.1:{port}/in", User, Password, "{closed}"}}
        << QStringList{"in/a6.bin"} << QStringList{} << QString() << QStringList{"Transfer complete"};
    QTest::newRow("server not running: failure naming host and port, the next entry runs")
        << QList<EntrySpec>{{"a7.bin", in, User, Password, "{closed}"}, {"b7.bin", in}} << QStringList{"in/b7.bin"}
        << QStringList{"a7.bin: Cannot connect to 127.0.0.1 port {closed}: Socket Error # 111: Connection refused"} << QString()
        << QStringList{"Connecting to 127.0.0.1.", "Failure: " + local + "a7.bin", "Upload: " + local + "b7.bin"};
    QTest::newRow("empty file: complete once the server stored it")
        << QList<EntrySpec>{{"empty8.bin", in}} << QStringList{"in/empty8.bin"} << QStringList{} << QString()
        << QStringList{"Upload: " + local + "empty8.bin", "Transfer complete", "Disconnected."};
    QTest::newRow("port with a blank stops the run")
        << QList<EntrySpec>{{"a9.bin", in}, {"b9.bin", in, User, Password, "21 "}, {"c9.bin", in}}
        << QStringList{"in/a9.bin"} << QStringList{} << QStringLiteral("Upload 2: the port \"21 \" is not a whole number")
        << QStringList{"Upload: " + local + "a9.bin"};
    QTest::newRow("port of letters stops the run")
        << QList<EntrySpec>{{"a10.bin", in, User, Password, "ftp"}, {"b10.bin", in}} << QStringList{}
        << QStringList{} << QStringLiteral("Upload 1: the port \"ftp\" is not a whole number") << QStringList{};
    QTest::newRow("empty port: the URL's")
        << QList<EntrySpec>{{"a11.bin", "ftp://127.0.0.1:{port}/in", User, Password, ""}} << QStringList{"in/a11.bin"}
        << QStringList{} << QString() << QStringList{"Transfer complete"};
    QTest::newRow("port out of range stops the run rather than wrap round")
        << QList<EntrySpec>{{"a12.bin", in, User, Password, "65557"}} << QStringList{} << QStringList{}
        << QStringLiteral("Upload 1: the port \"65557\" is not a port number from 1 to 65535") << QStringList{};
    QTest::newRow("rejected URL stops the run, its password hidden")
        << QList<EntrySpec>{{"a13.bin", in}, {"b13.bin", "ftp//bob:url-secret@127.0.0.1/in"}, {"c13.bin", in}}
        << QStringList{"in/a13.bin"} << QStringList{}
        << QStringLiteral("Upload 2: The URL \"ftp//bob:****@127.0.0.1/in\" is not usable: it is not an "
                          "absolute URL such as ftp://host/folder.")
        << QStringList{"Upload: " + local + "a13.bin", "Disconnected."};
}

void UploadRunTest::run()
{
    QFETCH(QList<EntrySpec>, entries);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, failures);
    QFETCH(QString, error);
    QFETCH(QStringList, logged);

    // Each row gets a server of its own, so the files it finds are its own.
    RealFtpServer server(RealFtpServer::Kind::Pyftpdlib);
    QVERIFY(server.start().isEmpty());
    server.makeFolder(QStringLiteral("in"));
    const QList<UploadEntry> list = entriesOf(entries, server);
    const RunResult result = runAll(list);

    QCOMPARE(result.error, error);
    failures.replaceInStrings(QStringLiteral("{closed}"), m_closedPort);
    QStringList failed;
    for (const ChoreFailure &failure : result.failures)
        failed.append(QFileInfo(failure.item).fileName() + QStringLiteral(": ") + failure.reason);
    QCOMPARE(failed, failures);

    QStringList arrived;
    QDirIterator files(server.root(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        arrived.append(QDir(server.root()).relativeFilePath(files.next()));
    arrived.sort();
    QCOMPARE(arrived, stored);
    for (const QString &name : stored)
        QCOMPARE(readFile(server.root() + QLatin1Char('/') + name), contentOf(QFileInfo(name).fileName()));

    qsizetype from = 0;
    for (const QString &line : logged) {
        const qsizetype at = result.log.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("\"%1\" missing or out of order in:\n%2").arg(line, result.log.join('\n'))));
        from = at + 1;
    }
    // The failure lines of the log are the entries that failed on the server.
    QCOMPARE(result.log.filter(QStringLiteral("Failure: ")).size(),
             failures.size() - failures.filter(QStringLiteral("File does not exist")).size());
    const QString everything = result.log.join('\n') + result.error + failed.join('\n');
    QVERIFY(!everything.contains(QLatin1String(Password)));
    QVERIFY(!everything.contains(QLatin1String("url-secret")));
}

void UploadRunTest::uploadPort_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("urlPort"); // 0: the URL names none
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("port");     // 0: refused
    QTest::addColumn<bool>("readsSshConfig");

    QTest::newRow("ftp: the URL's wins") << "ftp" << 2121 << "21" << 2121 << false;
    QTest::newRow("ftp: the field's") << "ftp" << 0 << "2121" << 2121 << false;
    QTest::newRow("ftp: empty, the default") << "ftps" << 0 << "" << 21 << false;
    QTest::newRow("ftp: an unused bad field is no matter") << "ftp" << 990 << "x" << 990 << false;
    QTest::newRow("ftp: 21 is 21") << "ftp" << 0 << "21" << 21 << false;
    QTest::newRow("ftp: letters refused") << "ftp" << 0 << "ftp" << 0 << false;
    QTest::newRow("ftp: 0 refused") << "ftp" << 0 << "0" << 0 << false;
    QTest::newRow("sftp: the URL's wins") << "sftp" << 2222 << "22" << 2222 << false;
    QTest::newRow("sftp: the field's") << "sftp" << 0 << "2200" << 2200 << false;
    QTest::newRow("sftp: empty, ~/.ssh/config's") << "sftp" << 0 << "" << 4022 << true;
    QTest::newRow("sftp: the dialog's old 21, ~/.ssh/config's") << "sftp" << 0 << "21" << 4022 << true;
    QTest::newRow("sftp: 22 typed, no config asked") << "sftp" << 0 << "22" << 22 << false;
}

void UploadRunTest::uploadPort()
{
    QFETCH(QString, scheme);
    QFETCH(int, urlPort);
    QFETCH(QString, field);
    QFETCH(int, port);
    QFETCH(bool, readsSshConfig);
    bool readConfig = false;
    const auto sshConfig = [&readConfig] {
        readConfig = true;
        return quint16(4022);
    };
    try {
        QCOMPARE(int(::uploadPort(protocolOfScheme(scheme), urlPort, field, sshConfig)), port);
    } catch (const Error &error) {
        QVERIFY2(port == 0, qPrintable(error.message()));
        QVERIFY(error.message().contains("\"" + field + "\""));
    }
    QCOMPARE(readConfig, readsSshConfig);
}

void UploadRunTest::uploadFolder_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");

    QTest::newRow("ftp: from the login folder") << "ftp" << "/home/u/www/" << "home/u/www/";
    QTest::newRow("ftp: two slashes, absolute") << "ftps" << "//srv/www" << "/srv/www";
    QTest::newRow("ftp: ~ is a name") << "ftp" << "/~/www" << "~/www";
    QTest::newRow("sftp: absolute") << "sftp" << "/home/u/www/" << "/home/u/www/";
    QTest::newRow("sftp: the root") << "sftp" << "/" << "/";
    QTest::newRow("sftp: ~/ in the home folder") << "sftp" << "/~/www/" << "www/";
    QTest::newRow("sftp: ~ is the home folder") << "sftp" << "/~" << "";
    QTest::newRow("sftp: no path, the home folder") << "sftp" << "" << "";
    QTest::newRow("sftp: ~user is a name") << "sftp" << "/~u/www" << "/~u/www";
}

void UploadRunTest::uploadFolder()
{
    QFETCH(QString, scheme);
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(::uploadFolder(protocolOfScheme(scheme), path), folder);
}

void UploadRunTest::crackTargetUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("parts"); // scheme, host, port, user, password, path, extra; empty when refused

    QTest::newRow("everything") << "ftp://bob:p%40ss:w@files.example.org:2121/a/b%20c?x=1#top"
                                << QStringList{"ftp", "files.example.org", "2121", "bob", "p%40ss:w", "/a/b%20c", "?x=1#top"};
    QTest::newRow("host only") << "ftp://host" << QStringList{"ftp", "host", "0", "", "", "", ""};
    QTest::newRow("any scheme") << "http://host/" << QStringList{"http", "host", "0", "", "", "/", ""};
    QTest::newRow("scheme of 10") << "abcdefghij://h/p" << QStringList{"abcdefghij", "h", "0", "", "", "/p", ""};
    QTest::newRow("path of 1000") << "ftp://h" + QString(1000, 'p').replace(0, 1, '/')
                                  << QStringList{"ftp", "h", "0", "", "", QString(1000, 'p').replace(0, 1, '/'), ""};
    QTest::newRow("relative") << "host/folder" << QStringList{};
    QTest::newRow("no slashes") << "ftp:host/folder" << QStringList{};
    QTest::newRow("no host") << "ftp:///folder" << QStringList{};
    QTest::newRow("scheme of 11") << "abcdefghijk://h/p" << QStringList{};
    QTest::newRow("host of 201") << "ftp://" + QString(201, 'h') << QStringList{};
    QTest::newRow("password of 201") << "ftp://u:" + QString(201, 'w') + "@h/" << QStringList{};
    QTest::newRow("path of 1001") << "ftp://h/" + QString(1000, 'p') << QStringList{};
    QTest::newRow("extra of 2001") << "ftp://h/?" + QString(2000, 'x') << QStringList{};
    QTest::newRow("port of letters") << "ftp://h:ab/" << QStringList{};
    QTest::newRow("port too large") << "ftp://h:65536/" << QStringList{};
}

void UploadRunTest::crackTargetUrl()
{
    QFETCH(QString, url);
    QFETCH(QStringList, parts);
    try {
        const TargetUrl target = ::crackTargetUrl(url);
        QCOMPARE((QStringList{target.scheme, target.host, QString::number(target.port), target.user, target.password,
                              target.path, target.extra}),
                 parts);
    } catch (const Error &error) {
        QVERIFY2(parts.isEmpty(), qPrintable(error.message()));
        QVERIFY(error.message().contains(QLatin1String("is not usable")));
        QVERIFY(!error.message().contains(QString(201, 'w')));
    }
}

void UploadRunTest::cancel_endsTheTransferAndTheRun_data()
{
    QTest::addColumn<RealFtpServer::Kind>("kind");
    QTest::newRow("pyftpdlib") << RealFtpServer::Kind::Pyftpdlib;
    // Reads the data connection to its end before it looks at the control connection again.
    QTest::newRow("vsftpd") << RealFtpServer::Kind::Vsftpd;
}

void UploadRunTest::cancel_endsTheTransferAndTheRun()
{
    QFETCH(RealFtpServer::Kind, kind);
    // A server that reads 1 MB a second: the 16 MB file would take sixteen seconds, and what the
    // system buffers for the connection, several seconds more.
    RealFtpServer slow(kind);
    const QString problem = slow.start(1 << 20);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString source = writeFile(m_local.filePath(QStringLiteral("large/big.bin")), QByteArray(16 << 20, 'x'));
    slow.makeFolder(QStringLiteral("up"));
    const QString in = QStringLiteral("ftp://127.0.0.1/up");
    const QList<UploadEntry> entries = {{source, in, User, Password, QString::number(slow.port())},
                                        {writeFile(m_local.filePath(QStringLiteral("large/after.bin")), "after"), in,
                                         User, Password, QString::number(slow.port())}};

    ChoreRunner runner;
    QStringList log;
    connect(&runner, &ChoreRunner::logged, this, [&log](const QString &line) { log.append(line); });
    connect(&runner, &ChoreRunner::progressed, &runner, [&runner](const ChoreProgress::Snapshot &snapshot) {
        if (snapshot.done > (2 << 20)) // the system's buffers hold a good part of it by now
            runner.cancel();
    });
    const ChoreReport report = runner.run(QStringLiteral("Upload files"), [&entries](ChoreProgress &progress) {
        runUploads(entries, progress);
    });

    QVERIFY(report.cancelled);
    QVERIFY(!report.error);
    QVERIFY2(log.endsWith(QStringLiteral("Cancelled")), qPrintable(log.join('\n')));
    QVERIFY(log.contains(QStringLiteral("Transfer aborted")));
    QVERIFY(!log.contains(QStringLiteral("Transfer complete")));
    QVERIFY(log.contains(QStringLiteral("Disconnected.")));
    const QString temporary = temporaryUploadName(source, QStringLiteral("big.bin"));
    const QString kept = keptPartNote(temporary);
    QCOMPARE(report.failures, (QList<ChoreFailure>{{source, kept}}));
    // Told as a warning that says what became of the file cut off.
    const ChoreEnd end = choreEnd(report, uploadEndWording(report, entries.size()));
    QVERIFY(end.warning);
    QCOMPARE(end.text, "Cancelled\n\n1 of 2 uploads failed:\n\n" + source + ": " + kept);
    // Only the part sent is left on the server, under its temporary name, for the next run to go on with.
    QTRY_COMPARE(QDir(slow.root() + "/up").entryList(QDir::Files | QDir::Hidden), QStringList{temporary});
    // The data connection is dropped, not closed in order: the server never takes the cut file
    // for a whole one.
    if (kind == RealFtpServer::Kind::Vsftpd) {
        QTRY_VERIFY_WITH_TIMEOUT(slow.transferLog().contains("UPLOAD"), 20000);
        QVERIFY2(slow.transferLog().contains("FAIL UPLOAD"), slow.transferLog().constData());
    }
}

// A server that refuses the rename gets the file under its real name directly: cut off there,
// that file may be incomplete, and the end report says so.
void UploadRunTest::cancelOfADirectStore_saysTheFileMayBeIncomplete()
{
    RealFtpServer slow(RealFtpServer::Kind::PyftpdlibWithoutRename);
    const QString problem = slow.start(1 << 20);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    slow.makeFolder(QStringLiteral("up"));
    const QString source = writeFile(m_local.filePath(QStringLiteral("direct/big.bin")), QByteArray(3 << 20, 'd'));
    const QList<UploadEntry> entries = {{source, QStringLiteral("ftp://127.0.0.1/up"), User, Password, QString::number(slow.port())}};

    ChoreRunner runner;
    bool direct = false;
    // Half a second into the direct store, of the three seconds the server takes to read it.
    connect(&runner, &ChoreRunner::logged, this, [&runner, &direct](const QString &line) {
        if (!direct && line.startsWith(QStringLiteral("The server refused to rename"))) {
            direct = true;
            QTimer::singleShot(500, &runner, &ChoreRunner::cancel);
        }
    });
    const ChoreReport report = runner.run(QStringLiteral("Upload files"), [&entries](ChoreProgress &progress) {
        runUploads(entries, progress);
    });

    QVERIFY(direct);
    QVERIFY(report.cancelled);
    QVERIFY(!report.error);
    QCOMPARE(report.failures, (QList<ChoreFailure>{{source, "Cancelled during the transfer; the file \"big.bin\" on the "
                                                            "server may be incomplete."}}));
}

// A server that closes the data connection early and still says the file is stored: the file
// on the server is cut short, so the entry failed.
void UploadRunTest::dataCutShortButConfirmed_isAFailure()
{
    ScriptedFtpServer server;
    ScriptedFtpServer::Answer cutShort{"150 Opening\r\n", true, 0, "226 Transfer complete\r\n"};
    cutShort.dataLimit = 1 << 16;
    server.on("STOR", cutShort);
    const QString port = QString::number(server.start());
    const QString source = writeFile(m_local.filePath(QStringLiteral("cut/big.bin")), QByteArray(16 << 20, 'c'));
    const RunResult result = runAll({{source, QStringLiteral("ftp://127.0.0.1/"), User, Password, port}});
    server.finish();

    QCOMPARE(result.error, QString());
    QCOMPARE(server.received().size(), 1 << 16);
    QCOMPARE(result.failures.size(), 1);
    const QString reason = result.failures.first().reason;
    QVERIFY2(reason.startsWith(QStringLiteral("The server ended the transfer after ")), qPrintable(reason));
    QVERIFY(reason.endsWith(QStringLiteral(" of 16777216 bytes.")));
    QVERIFY(result.log.contains("Failure: " + source));
}

QTEST_GUILESS_MAIN(UploadRunTest)
#include "upload_run_test.moc"
