// The "Upload files" tab, its dialog and the menu command, run against a real FTP server.
#include "RealFtpServer.h"
#include "RealSshServer.h"
#include "widgets/RecordListView.h"
#include "support/ListRows.h"
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTreeView>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

class UploadGuiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void dialogThenMenu_uploadsWithLogProgressAndPanel();
    void failures_toldAtTheEndAndABadPortStopsTheRun();
    void unknownSshHost_askedInTheWindow();
    void schemeChoice_writtenIntoTheTarget();
    void password_maskedAndNeverInTheList();
    void enterAndDoubleClick_editByIdentity();
    void headerClicks_sortAndDeleteKey_removesThreeRows();
    void folderEntry_previewedThenDeployed_inTheTransferList();

private:
    QLineEdit *box(const char *name) const { return m_dialog->findChild<QLineEdit *>(QLatin1String(name)); }
    void clickSave() { m_dialog->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click(); }
    void addThroughDialog(const QString &source, const QString &target, const QString &password);
    void select(const QList<int> &rows);
    QStringList sources() const;
    QStringList logLines() const;
    void waitForRunEnd();

    RealFtpServer m_server{RealFtpServer::Kind::Pyftpdlib};
    IsolatedHome m_home;
    QTemporaryDir m_dir;
    std::unique_ptr<WindowFixture> m_fixture;
    RecordListView *m_list = nullptr;
    QDialog *m_dialog = nullptr;
};

void UploadGuiTest::initTestCase()
{
    const QString problem = m_server.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    m_server.makeFolder(QStringLiteral("in"));
}

void UploadGuiTest::init()
{
    m_fixture = std::make_unique<WindowFixture>(m_dir.path());
    m_fixture->window.buildOtherPages();
    m_list = m_fixture->widget<RecordListView>("ListView5");
    m_dialog = m_fixture->widget<QDialog>("TForm5");
    m_fixture->showProjectTab("TabSheet13");
    QVERIFY(m_fixture->show());
}

void UploadGuiTest::cleanup()
{
    m_fixture.reset();
}

void UploadGuiTest::addThroughDialog(const QString &source, const QString &target, const QString &password)
{
    m_fixture->trigger("Newupload1");
    QVERIFY(m_dialog->isVisible());
    m_fixture->prompts.answers.push_back(source);
    m_dialog->findChild<QToolButton *>(QStringLiteral("SpeedButton3"))->click();
    QTest::keyClicks(box("Edit4"), target);
    QTest::keyClicks(box("Edit3"), QString::fromLatin1(RealFtpServer::SystemUser));
    QTest::keyClicks(box("Edit5"), password);
    box("Edit2")->setText(QString::number(m_server.port()));
    clickSave();
    QVERIFY(!m_dialog->isVisible());
}

void UploadGuiTest::select(const QList<int> &rows)
{
    m_list->clearSelection();
    for (int row : rows)
        selectRow(m_list, row);
}

QStringList UploadGuiTest::sources() const
{
    QStringList shown;
    for (int row = 0; row < rowCount(m_list); ++row)
        shown.append(cellText(m_list, row, 0));
    return shown;
}

QStringList UploadGuiTest::logLines() const
{
    const auto *log = m_fixture->window.findChild<QListWidget *>(QStringLiteral("ListBox1"));
    QStringList lines;
    for (int row = 0; row < log->count(); ++row)
        lines.append(log->item(row)->text());
    return lines;
}

void UploadGuiTest::waitForRunEnd()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->window.isChoreRunning(), 30000);
}

void UploadGuiTest::dialogThenMenu_uploadsWithLogProgressAndPanel()
{
    m_fixture->workspace.project.setName(QStringLiteral("R&D"));
    // An empty list is finished at once.
    m_fixture->trigger("Uploadfiles1");
    waitForRunEnd();
    QCOMPARE(m_fixture->prompts.messages, QStringList{"Finished"});
    QVERIFY(logLines().isEmpty());
    m_fixture->prompts.messages.clear();

    const QByteArray content = QByteArray(300000, 'u') + "end";
    const QString source = writeFile(m_dir.filePath(QStringLiteral("a.zip")), content);
    m_fixture->trigger("Newupload1");
    for (const char *name : {"Edit1", "Edit4", "Edit3", "Edit5", "Edit2"})
        QVERIFY(box(name)->text().isEmpty());
    // The Tab key goes down the dialog: from, to, user name, password, port.
    QStringList tabOrder;
    QWidget *widget = box("Edit1");
    do {
        if (qobject_cast<QLineEdit *>(widget))
            tabOrder.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != box("Edit1"));
    QCOMPARE(tabOrder, (QStringList{"Edit1", "Edit4", "Edit3", "Edit5", "Edit2"}));
    m_dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    addThroughDialog(source, QStringLiteral("ftp://localhost/in"), QString::fromLatin1(RealFtpServer::Password));
    QCOMPARE(sources(), QStringList{source});

    m_fixture->trigger("Uploadfiles1");
    // While it runs, the pages, the navigation list and the other chores wait.
    QVERIFY(m_fixture->window.isChoreRunning());
    QVERIFY(!m_fixture->window.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->isEnabled());
    QVERIFY(!m_fixture->window.findChild<QListWidget *>(QStringLiteral("ListView1"))->isEnabled());
    QVERIFY(!m_fixture->window.findChild<QAction *>(QStringLiteral("Uploadfiles1"))->isEnabled());
    QVERIFY(m_fixture->window.findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text().startsWith(QLatin1String("R&D ------- Upload")));
    waitForRunEnd();

    QCOMPARE(m_fixture->prompts.messages, QStringList{"Finished"});
    QVERIFY(m_fixture->prompts.errors.isEmpty());
    QCOMPARE(readFile(m_server.root() + "/in/a.zip"), content);
    const QStringList newestFirst{"Disconnected.", "Disconnecting.", "Transfer complete", "Starting FTP transfer",
                                  "Upload: " + source, "Change dir: in", "Connection established", "Connected.",
                                  "Connecting to 127.0.0.1.", "Resolving hostname localhost."};
    QCOMPARE(logLines(), newestFirst);
    QCOMPARE(m_fixture->window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value(), 0);
    QCOMPARE(m_fixture->window.findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("R&D - (0 tasks to do)"));
    QVERIFY(m_fixture->window.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->isEnabled());
    QVERIFY(m_fixture->window.findChild<QAction *>(QStringLiteral("Uploadfiles1"))->isEnabled());

    // A second run adds to the log and keeps the first run's lines below.
    m_fixture->trigger("Uploadfiles1");
    waitForRunEnd();
    QCOMPARE(logLines().size(), 2 * newestFirst.size());
    QCOMPARE(logLines().mid(newestFirst.size()), newestFirst);

    // A line cut by the narrow pane shows whole on hover; Copy takes the selected lines, Save
    // every line, both oldest first as they came.
    auto *log = m_fixture->window.findChild<QListWidget *>(QStringLiteral("ListBox1"));
    QCOMPARE(log->item(newestFirst.indexOf("Upload: " + source))->toolTip(), "Upload: " + source);
    log->clearSelection();
    log->item(0)->setSelected(true);
    log->item(2)->setSelected(true);
    log->findChild<QAction *>(QStringLiteral("LogCopy"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Transfer complete\nDisconnected."));
    const QString saved = m_dir.filePath(QStringLiteral("log.txt"));
    m_fixture->prompts.answers.push_back(saved);
    log->findChild<QAction *>(QStringLiteral("LogSave"))->trigger();
    QStringList oldestFirst = newestFirst + newestFirst;
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    QCOMPARE(readFile(saved), (oldestFirst.join("\r\n") + "\r\n").toUtf8());
}

void UploadGuiTest::failures_toldAtTheEndAndABadPortStopsTheRun()
{
    const QString missing = m_dir.filePath(QStringLiteral("missing.zip"));
    const QString present = writeFile(m_dir.filePath(QStringLiteral("b.zip")), "b");
    const QString in = QStringLiteral("ftp://127.0.0.1/in");
    const QString port = QString::number(m_server.port());
    const UploadEntry gone{missing, in, "u", "p", "21"};
    const UploadEntry refused{present, in, RealFtpServer::SystemUser, "wrong-one", port};
    const QString reasons = "\n" + missing + ": File does not exist\n" + present
        + ": The server refused the login: 530 Authentication failed.";

    // Every entry failed: no plain "Finished", but one message with each entry and its reason.
    m_fixture->workspace.project.setUploads({gone, refused});
    m_fixture->trigger("Uploadfiles1");
    waitForRunEnd();
    QVERIFY(m_fixture->prompts.messages.isEmpty());
    QCOMPARE(m_fixture->prompts.warnings, QStringList{"Finished, but 2 of 2 uploads failed:\n" + reasons});
    QVERIFY(logLines().contains("Failure: " + present));

    // A port that is no number stops the run there, and says what failed before.
    m_fixture->prompts.errors.clear();
    m_fixture->workspace.project.setUploads({gone, refused, {present, in, "u", "p", "2 1"},
                                     {present, in, RealFtpServer::SystemUser, RealFtpServer::Password, port}});
    m_fixture->trigger("Uploadfiles1");
    waitForRunEnd();
    QVERIFY(m_fixture->prompts.messages.isEmpty());
    QCOMPARE(m_fixture->prompts.errors, QStringList{"Upload 3: the port \"2 1\" is not a whole number\n\n"
                                           "Before that, these could not be handled:" + reasons});
    QVERIFY(!QFileInfo::exists(m_server.root() + "/in/b.zip"));
    QVERIFY(!logLines().join('\n').contains(QLatin1String("wrong-one")));
    QVERIFY(m_fixture->window.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->isEnabled());
    QCOMPARE(m_fixture->window.findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral(" - (0 tasks to do)"));
}

void UploadGuiTest::unknownSshHost_askedInTheWindow()
{
    RealSshServer ssh;
    const QString problem = ssh.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString folder = ssh.folder(QStringLiteral("gui"));
    const QString source = writeFile(m_dir.filePath(QStringLiteral("asked.zip")), "asked");
    m_fixture->workspace.project.setUploads({{source, "sftp://127.0.0.1/" + folder, RealFtpServer::SystemUser,
                                      RealFtpServer::Password, QString::number(ssh.port())}});
    m_fixture->prompts.answers.push_back(QStringLiteral("yes"));
    m_fixture->trigger("Uploadfiles1");
    waitForRunEnd();

    QCOMPARE(m_fixture->prompts.questions.size(), 1);
    QVERIFY2(m_fixture->prompts.questions.first().startsWith(QStringLiteral("The server 127.0.0.1 port %1 presents key %2")
                                                        .arg(ssh.port())
                                                        .arg(ssh.hostKeyFingerprint())),
             qPrintable(m_fixture->prompts.questions.first()));
    QCOMPARE(m_fixture->prompts.messages, QStringList{"Finished"});
    QCOMPARE(readFile(folder + "/asked.zip"), QByteArray("asked"));
    QVERIFY(logLines().contains(QStringLiteral("Uploading over SFTP")));
}

void UploadGuiTest::schemeChoice_writtenIntoTheTarget()
{
    auto *scheme = m_dialog->findChild<QComboBox *>(QStringLiteral("SchemeBox"));
    m_fixture->trigger("Newupload1");
    QCOMPARE(scheme->currentText(), QStringLiteral("SFTP"));
    QCOMPARE(scheme->nextInFocusChain(), box("Edit4")); // chosen first, then the rest of the URL
    QTest::keyClicks(box("Edit4"), QStringLiteral("host/dir"));

    // Chosen with the keyboard, as with the mouse: the scheme goes into the URL; the port, left
    // empty, and the path rule the dialog tells follow the protocol; a typed port follows the
    // protocol's usual one unless another was typed.
    auto *rule = m_dialog->findChild<QLabel *>(QStringLiteral("PathRule"));
    const QString ftpPort = QStringLiteral("empty: the URL's port, else 21");
    const QString sftpPort = QStringLiteral("empty: the URL's port, else ~/.ssh/config's, else 22");
    QCOMPARE(box("Edit2")->placeholderText(), sftpPort);
    QVERIFY2(rule->text().startsWith("SFTP paths are absolute"), qPrintable(rule->text()));
    const QList<std::pair<Qt::Key, QStringList>> steps = {
        {Qt::Key_Down, {"FTPS", "ftps://host/dir", "", ftpPort}},
        {Qt::Key_Down, {"FTP", "ftp://host/dir", "21", ftpPort}},
        {Qt::Key_Home, {"SFTP", "sftp://host/dir", "22", sftpPort}},
        {Qt::Key_End, {"FTP", "ftp://host/dir", "21", ftpPort}},
    };
    for (const auto &[key, expected] : steps) {
        QTest::keyClick(scheme, key);
        QCOMPARE((QStringList{scheme->currentText(), box("Edit4")->text(), box("Edit2")->text(), box("Edit2")->placeholderText()}),
                 expected);
        QVERIFY2(rule->text().startsWith(key == Qt::Key_Home ? "SFTP paths are absolute" : "FTP paths start in the login folder"),
                 qPrintable(rule->text()));
        if (box("Edit2")->text().isEmpty())
            box("Edit2")->setText(QStringLiteral("21"));
    }
    // A scheme typed into the URL shows in the choice.
    box("Edit4")->clear();
    QTest::keyClicks(box("Edit4"), QStringLiteral("sftp://other/dir"));
    QCOMPARE(scheme->currentText(), QStringLiteral("SFTP"));
    clickSave();
    QCOMPARE(m_fixture->workspace.project.data().uploads.last().target, QStringLiteral("sftp://other/dir"));

    // A URL typed without a scheme is saved with the chosen one; an entry shows its own.
    m_fixture->trigger("Newupload1");
    QTest::keyClick(scheme, Qt::Key_Down);
    box("Edit4")->setText(QStringLiteral("bare/dir"));
    clickSave();
    QCOMPARE(m_fixture->workspace.project.data().uploads.last().target, QStringLiteral("ftps://bare/dir"));
    select({0});
    QTest::keyClick(m_list, Qt::Key_Return);
    QCOMPARE(scheme->currentText(), QStringLiteral("SFTP"));
}

void UploadGuiTest::password_maskedAndNeverInTheList()
{
    addThroughDialog(QStringLiteral("/tmp/x.zip"), QStringLiteral("ftp://bob:url-pw@host/in"), QStringLiteral("hidden-pw"));
    QCOMPARE(m_fixture->workspace.project.data().uploads.first().password, QStringLiteral("hidden-pw"));
    QCOMPARE(m_fixture->workspace.project.data().uploads.first().target, QStringLiteral("ftp://bob:url-pw@host/in"));
    QCOMPARE(m_list->model()->columnCount(), 2);
    QCOMPARE(cellText(m_list, 0, 1), QStringLiteral("ftp://bob:****@host/in"));
    for (int column = 0; column < m_list->model()->columnCount(); ++column)
        QVERIFY(!cellText(m_list, 0, column).contains(QLatin1String("hidden-pw")));

    select({0});
    QTest::keyClick(m_list, Qt::Key_Return);
    QCOMPARE(box("Edit5")->text(), QStringLiteral("hidden-pw"));
    QCOMPARE(box("Edit5")->echoMode(), QLineEdit::Password);
    auto *reveal = m_dialog->findChild<QToolButton *>(QStringLiteral("ShowPassword"));
    QCOMPARE(reveal->text(), QStringLiteral("Show"));
    // Reached from the password by Tab and pressed with Space.
    QCOMPARE(box("Edit5")->nextInFocusChain(), reveal);
    QVERIFY(reveal->focusPolicy() & Qt::TabFocus);
    reveal->setFocus();
    QTest::keyClick(reveal, Qt::Key_Space);
    QCOMPARE(box("Edit5")->echoMode(), QLineEdit::Normal);
    QCOMPARE(reveal->text(), QStringLiteral("Hide"));
    // Shown again, the dialog hides it again.
    m_fixture->trigger("Newupload1");
    QCOMPARE(box("Edit5")->echoMode(), QLineEdit::Password);
}

void UploadGuiTest::enterAndDoubleClick_editByIdentity()
{
    m_fixture->workspace.project.setUploads({{"/c/one.zip", "ftp://c/", "cu", "cp", "21"},
                                     {"/a/two.zip", "ftp://a/", "au", "ap", "2121"},
                                     {"/b/three.zip", "ftp://b/", "bu", "bp", "21"}});
    // Double-click anywhere in the list edits the first selected row.
    select({2, 1});
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                       rowRect(m_list, 2).center());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE((QStringList{box("Edit1")->text(), box("Edit4")->text(), box("Edit3")->text(), box("Edit5")->text(),
                          box("Edit2")->text()}),
             (QStringList{"/a/two.zip", "ftp://a/", "au", "ap", "2121"}));

    // Sorted meanwhile: Save still writes that entry, wherever it went.
    m_fixture->workspace.project.sortList(ProjectList::Uploads, 1);
    box("Edit2")->setText(QStringLiteral("2222"));
    clickSave();
    QCOMPARE(sources(), (QStringList{"/a/two.zip", "/b/three.zip", "/c/one.zip"}));
    QCOMPARE(m_fixture->workspace.project.data().uploads.first().port, QStringLiteral("2222"));

    // Deleted meanwhile: Save appends rather than overwrite another entry.
    select({2});
    QTest::keyClick(m_list, Qt::Key_Enter);
    QCOMPARE(box("Edit1")->text(), QStringLiteral("/c/one.zip"));
    m_fixture->trigger("Delete6");
    clickSave();
    QCOMPARE(sources(), (QStringList{"/a/two.zip", "/b/three.zip", "/c/one.zip"}));

    // Nothing selected: nothing to edit.
    m_dialog->close();
    select({});
    QTest::keyClick(m_list, Qt::Key_Return);
    QVERIFY(!m_dialog->isVisible());
}

void UploadGuiTest::headerClicks_sortAndDeleteKey_removesThreeRows()
{
    m_fixture->workspace.project.setUploads({{"abd", "ftp://2/", "", "", "21"},
                                     {"ABC", "ftp://3/", "", "", "21"},
                                     {"\u00e9t\u00e9", "ftp://1/", "", "", "21"},
                                     {"Zed", "ftp://4/", "", "", "21"}});
    QHeaderView *header = m_list->header();
    const auto clickColumn = [header](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickColumn(0);
    QCOMPARE(sources(), (QStringList{"ABC", "abd", "Zed", "\u00e9t\u00e9"}));
    clickColumn(0);
    QCOMPARE(sources(), (QStringList{"\u00e9t\u00e9", "Zed", "abd", "ABC"}));
    clickColumn(1);
    QCOMPARE(sources(), (QStringList{"\u00e9t\u00e9", "abd", "ABC", "Zed"}));

    select({0, 1, 3});
    QTest::keyClick(m_list, Qt::Key_Delete);
    QCOMPARE(sources(), QStringList{"ABC"});
    QCOMPARE(m_fixture->workspace.project.data().uploads.size(), 1);
}




void UploadGuiTest::folderEntry_previewedThenDeployed_inTheTransferList()
{
    const QString site = m_dir.filePath(QStringLiteral("site"));
    for (const char *name : {"index.html", "css/site.css", "img/logo.svg"})
        writeFile(site + "/" + QLatin1String(name), QByteArray(name).repeated(100));
    m_fixture->trigger("Newupload1");
    m_fixture->prompts.answers.push_back(site);
    m_dialog->findChild<QAction *>(QStringLiteral("BrowseFolder"))->trigger();
    QCOMPARE(box("Edit1")->text(), site);
    auto *removeStale = m_dialog->findChild<QCheckBox *>(QStringLiteral("RemoveStale"));
    QVERIFY(removeStale->isEnabled());
    removeStale->setChecked(true);
    QTest::keyClicks(box("Edit4"), QStringLiteral("ftp://127.0.0.1/site"));
    QTest::keyClicks(box("Edit3"), QString::fromLatin1(RealFtpServer::SystemUser));
    QTest::keyClicks(box("Edit5"), QString::fromLatin1(RealFtpServer::Password));
    box("Edit2")->setText(QString::number(m_server.port()));
    clickSave();
    // The option travels in the entry's five lines, and the dialog shows it as the box again.
    QCOMPARE(m_fixture->workspace.project.data().uploads.value(0).target, QStringLiteral("ftp://127.0.0.1/site#remove-stale"));
    selectRow(m_list, 0);
    emit m_list->editRequested();
    QCOMPARE(box("Edit4")->text(), QStringLiteral("ftp://127.0.0.1/site"));
    QVERIFY(removeStale->isChecked());
    m_dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();

    auto *transfers = m_fixture->window.findChild<QTreeView *>(QStringLiteral("TransferList"));
    const auto states = [transfers] {
        QStringList shown;
        for (int row = 0; row < transfers->model()->rowCount(); ++row)
            shown.append(transfers->model()->index(row, 0).data().toString() + " "
                         + transfers->model()->index(row, 2).data().toString());
        return shown;
    };
    m_fixture->trigger("PreviewUploads");
    waitForRunEnd();
    QCOMPARE(m_fixture->prompts.messages.size(), 1);
    QVERIFY2(m_fixture->prompts.messages[0].startsWith("Preview, nothing was sent:\n" + site + " -> ftp://"),
             qPrintable(m_fixture->prompts.messages[0]));
    QVERIFY(m_fixture->prompts.messages[0].endsWith("3 to upload (3,400 bytes), 0 unchanged, 0 to remove"));
    QCOMPARE(states(), (QStringList{"css/site.css Waiting", "img/logo.svg Waiting", "index.html Waiting"}));
    QVERIFY(!QFileInfo::exists(m_server.root() + "/site/index.html"));

    m_fixture->trigger("Uploadfiles1");
    waitForRunEnd();
    QVERIFY2(m_fixture->prompts.errors.isEmpty() && m_fixture->prompts.warnings.isEmpty(),
             qPrintable((m_fixture->prompts.errors + m_fixture->prompts.warnings).join('\n')));
    QCOMPARE(states(), (QStringList{"css/site.css Done", "img/logo.svg Done", "index.html Done"}));
    QCOMPARE(readFile(m_server.root() + "/site/img/logo.svg"), QByteArray("img/logo.svg").repeated(100));
}

QTEST_MAIN(UploadGuiTest)
#include "upload_gui_test.moc"
