// The version library against a real HTTP server on 127.0.0.1 serving a
// fixture tree of static nginx-style listings (CRLF line ends): the listing
// reading, the walk and its paging, signed downloads placed byte-identical,
// refused ones (bad or missing signature, 404, redirect, short body, no key)
// changing no file, the backup through the command runner (real tar on the
// test folder), a silent and a refused server. The signing keys are made
// here with openssl; none is kept in the sources.

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "app/appglobals.h"
#include "settings/packageinstaller.h"
#include "settings/packagesignature.h"
#include "settings/updatecatalog.h"
#include "settings/versiondownloaddialog.h"
#include "tests/common/testsupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace {

using TestSupport::fileBytes;
using TestSupport::writeFile;

// Covers a program that is missing, takes over 30 s or ends with an error: each gives false. Both
// output channels are merged, so the logged text includes the tool's error message.
bool openssl(const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << "openssl" << arguments << p.readAll();
        return false;
    }
    return true;
}

// One nginx autoindex page: entries ending in "/" are folders.
QByteArray listing(const QString &path, const QStringList &entries)
{
    // A single arg() call fills all three places marked %1 with the path.
    QString page = QStringLiteral("<html>\r\n<head><title>Index of %1</title></head>\r\n<body>\r\n"
                                  "<h1>Index of %1</h1><hr><pre><a href=\"../\">../</a>\r\n")
                       .arg(path);
    for (const QString &e : entries) {
        const bool folder = e.endsWith(QLatin1Char('/'));
        // Mimics nginx's columns: the date starts at column 51, so "Kelto/" with 6 characters gets
        // 45 spaces, and a longer name gets at least one. The size column ends at one place too,
        // with 19 + 1 characters for "-" and 16 + 4 for "1234". The entry goes in through one
        // arg() call, so escapes such as %2e in it aren't taken for place markers.
        page += QStringLiteral("<a href=\"%1\">%1</a>").arg(e) + QString(qMax(1, 51 - e.size()), QLatin1Char(' '))
            + QStringLiteral("16-Dec-2026 08:00") + QString(folder ? 19 : 16, QLatin1Char(' '))
            + (folder ? QStringLiteral("-") : QStringLiteral("1234")) + QStringLiteral("\r\n");
    }
    page += QStringLiteral("</pre><hr></body>\r\n</html>\r\n");
    return page.toUtf8();
}

// Answers the version library's modal boxes as they come up: the next
// answer (true first button, false second; false when none is left), and
// notes each message.
class BoxScript
{
public:
    QStringList seen;
    QList<bool> answers;

    // Must exist before the call that opens a box. That call blocks in a nested event loop, and
    // only a timer already running there can answer it.
    BoxScript()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { step(); });
        timer.start();
    }

private:
    void step()
    {
        auto *box = qobject_cast<v_SelectBox *>(QApplication::activeModalWidget());
        // A box can stay the active modal widget for several ticks; comparing it with the last one
        // answered keeps it from using up two answers.
        if (!box || !box->isVisible() || box == last)
            return;
        last = box;
        seen << box->message;
        // With no answers left the box is rejected, so an unexpected extra box can't hang the
        // test; it still shows up in the list of messages.
        const bool first = !answers.isEmpty() && answers.takeFirst();
        first ? box->accept() : box->reject();
    }

    QTimer timer;
    // A guarded pointer: it turns null when the box is deleted, so a later box at the same address
    // isn't mistaken for one already answered.
    QPointer<QWidget> last;
};

// Runs tar for real (on the test's own folder); records everything else.
class TarRunner : public RecordingRunner
{
public:
    CommandResult run(const QString &program, const QStringList &arguments, int timeoutMs) override
    {
        // Only the recording is wanted from the base class; its result is dropped. Programs other
        // than tar get a default result and are not run.
        RecordingRunner::run(program, arguments, timeoutMs);
        CommandResult result;
        if (program != QLatin1String("tar"))
            return result;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        result.started = p.waitForStarted(5000);
        // On a failed start or a timeout a new default result is returned, so "started" doesn't
        // stay true for a tar that never finished.
        if (!result.started || !p.waitForFinished(timeoutMs))
            return CommandResult();
        result.exitCode = p.exitCode();
        result.output = p.readAll();
        return result;
    }
};

// In the order of the base listing, which is also the order of the dialog's columns. Column
// numbers in the tests refer to it: 0 has ten packages, 1 has none, 2 has six.
const QStringList kProducts{QStringLiteral("ProductA"), QStringLiteral("ProductB"), QStringLiteral("ProductC")};

} // namespace

// initTestCase makes the keys, the served tree and one server process for the whole run; init
// rebuilds only the program folder before each test. Tests drive either the dialog, whose modal
// boxes a BoxScript answers, or PackageInstaller directly, and then compare files on disk.
// Commands go through a replaceable runner, so the backup call can be recorded, run for real or
// made to fail.
class TestVersionDownload : public QObject
{
    Q_OBJECT

private:
    // Serves the www folder for all tests, so a test that changes a file there must put it back
    // for the others.
    QProcess server;
    QString base;       // http://127.0.0.1:<port>/monitor/
    QString www;
    QString programFolder;
    QString parentFolder;
    QByteArray publicKey;
    QByteArray otherKey;
    QByteArray goodPackage;

    // The place on disk of a file the server offers under the same path, so writing it changes
    // what the next request gets.
    QString productC(const QString &name) const { return www + QStringLiteral("/monitor/ProductC/Kelto/") + name; }
    // Puts a detached SHA-256 signature beside the file, with .sig added to its name. It must run
    // after the last change to the file. A failed QVERIFY here leaves only this helper; the
    // calling test is marked failed but goes on.
    void sign(const QString &file, const QString &key = QStringLiteral("key.pem"))
    {
        QVERIFY(openssl({QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-sign"), key,
                         QStringLiteral("-out"), file + QStringLiteral(".sig"), file}));
    }

    // A program folder with an earlier package, an earlier backup and an
    // unrelated file beside it.
    void resetProgramFolder()
    {
        // Starts from nothing, so leftovers of the previous test can't hide a fault. The four
        // files stand for separate duties: the program is to be kept, the earlier package to be
        // replaced, the dated backup to go only after a new one exists, and the notes to stay
        // although their name begins like a backup's.
        QDir(parentFolder).removeRecursively();
        writeFile(programFolder + QStringLiteral("/application"), "program");
        writeFile(programFolder + QStringLiteral("/newupdate.rar"), "earlier package");
        writeFile(parentFolder + QStringLiteral("/bin-AOI-2025-01-01-10:00:00.tar.gz"), "earlier backup");
        writeFile(parentFolder + QStringLiteral("/bin-AOI-notes.txt"), "notes");
    }

    // Every file under the parent folder with its digest.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> out;
        // Hidden files are included so that a half-written dot file counts as a change. With path
        // and digest together, comparing two snapshots finds added, removed and altered files;
        // empty folders aren't seen.
        QDirIterator it(parentFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            out.insert(path, QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256));
        }
        return out;
    }

    VersionDownloadDialog *makeDialog(const QByteArray &key)
    {
        // The caller owns the dialog; the tests put it into a unique_ptr at once.
        return new VersionDownloadDialog(base, programFolder, key);
    }

    QAbstractButton *packageButton(VersionDownloadDialog &dialog, const QString &name)
    {
        // Searches every column, and also packages on pages not shown at the moment. The result is
        // null when no button has the name.
        for (QButtonGroup *group : qAsConst(dialog.packageGroups)) {
            for (QAbstractButton *b : group->buttons()) {
                if (b->text() == name)
                    return b;
            }
        }
        return nullptr;
    }

    // Clicks the package in the dialog, answers YES, notes the notice.
    QString download(VersionDownloadDialog &dialog, const QString &name)
    {
        // The script is set up before the click, since confirmDownload returns only after its
        // boxes are closed. The first answer accepts the question, the second the notice.
        BoxScript script;
        script.answers = {true, true};
        QAbstractButton *button = packageButton(dialog, name);
        // Returning a telling text makes the caller's comparison fail with the missing name in it,
        // where a null button would crash the run.
        if (!button)
            return QStringLiteral("<no button %1>").arg(name);
        dialog.confirmDownload(button);
        // Message 0 is the question and 1 the notice. If no second box came up, this is an empty
        // string and not an error.
        return script.seen.value(1);
    }

private slots:
    void initTestCase()
    {
        loadMessageTable();
        g_languageIndex = 0;
        g_screenWidth = 1753;
        g_screenHeight = 1017;

        // Three key pairs: key.pem signs what should be accepted, other.pem makes well-formed
        // signatures that don't match, and rsa.pem shows that the check isn't tied to one key
        // type.
        QVERIFY(openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("EC"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-out"),
                         QStringLiteral("key.pem")}));
        QVERIFY(openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("EC"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-out"),
                         QStringLiteral("other.pem")}));
        QVERIFY(openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("RSA"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("rsa_keygen_bits:2048"), QStringLiteral("-out"),
                         QStringLiteral("rsa.pem")}));
        for (const char *k : {"key", "other", "rsa"}) {
            QVERIFY(openssl({QStringLiteral("pkey"), QStringLiteral("-in"), QString::fromLatin1(k) + ".pem",
                             QStringLiteral("-pubout"), QStringLiteral("-out"), QString::fromLatin1(k) + ".pub"}));
        }
        publicKey = fileBytes(QStringLiteral("key.pub"));
        otherKey = fileBytes(QStringLiteral("other.pub"));

        www = QDir::current().absoluteFilePath(QStringLiteral("www"));
        parentFolder = QDir::current().absoluteFilePath(QStringLiteral("root"));
        programFolder = parentFolder + QStringLiteral("/bin-AOI");

        // The base lists three products, a "V" folder that is no product
        // and a file; ProductB has no version folder and lists itself.
        writeFile(www + QStringLiteral("/monitor/index.html"),
                  listing(QStringLiteral("/monitor/"), {QStringLiteral("ProductA/"), QStringLiteral("ProductB/"),
                                                        QStringLiteral("ProductC/"), QStringLiteral("V2/"),
                                                        QStringLiteral("readme.txt")}));
        writeFile(www + QStringLiteral("/monitor/ProductA/index.html"),
                  listing(QStringLiteral("/monitor/ProductA/"), {QStringLiteral("Kelto/"), QStringLiteral("notes.txt")}));
        // Ten packages, more than the seven rows of one dialog page, so that titlesAndPaging has a
        // second page to turn to.
        QStringList tenPackages;
        for (int i = 0; i < 10; ++i)
            tenPackages << QStringLiteral("Kelto.1.0.%1.tar.gz").arg(i);
        writeFile(www + QStringLiteral("/monitor/ProductA/Kelto/index.html"),
                  listing(QStringLiteral("/monitor/ProductA/Kelto/"), tenPackages + QStringList{"readme.txt"}));
        writeFile(www + QStringLiteral("/monitor/ProductB/index.html"),
                  listing(QStringLiteral("/monitor/ProductB/"), {QStringLiteral("ProductB/"), QStringLiteral("docs.txt")}));
        // Each name has its own part. The first is good, the next five fail to download for one
        // reason each, and the last two must not be offered at all, since only names beginning
        // with "Kelto" or "kelto" count.
        const QStringList cPackages{QStringLiteral("Kelto.2.1.tar.gz"),  QStringLiteral("kelto.2.0.rar"),
                                    QStringLiteral("Kelto.gone.tar.gz"), QStringLiteral("Kelto.moved.tar.gz"),
                                    QStringLiteral("Kelto.short.tar.gz"), QStringLiteral("Kelto.nosig.rar"),
                                    QStringLiteral("KELTO.3.tar.gz"),    QStringLiteral("other.tar.gz")};
        writeFile(www + QStringLiteral("/monitor/ProductC/index.html"),
                  listing(QStringLiteral("/monitor/ProductC/"), {QStringLiteral("Kelto/")}));
        writeFile(www + QStringLiteral("/monitor/ProductC/Kelto/index.html"),
                  listing(QStringLiteral("/monitor/ProductC/Kelto/"), cPackages));

        // A base whose folder names lead out of it once decoded; above it a
        // listing the walk must never reach.
        writeFile(www + QStringLiteral("/index.html"), listing(QStringLiteral("/"), {QStringLiteral("Outside/")}));
        // Once decoded the names read "..", "../monitor", "/etc" and one with a line feed in the
        // middle; only "Good" may be followed.
        writeFile(www + QStringLiteral("/escape/index.html"),
                  listing(QStringLiteral("/escape/"), {QStringLiteral("%2e%2e/"), QStringLiteral("%2E%2E%2Fmonitor/"),
                                                       QStringLiteral("%2fetc/"), QStringLiteral("Good%0aBad/"),
                                                       QStringLiteral("Good/")}));
        writeFile(www + QStringLiteral("/escape/Good/index.html"),
                  listing(QStringLiteral("/escape/Good/"), {QStringLiteral("Kelto/")}));
        writeFile(www + QStringLiteral("/escape/Good/Kelto/index.html"),
                  listing(QStringLiteral("/escape/Good/Kelto/"),
                          {QStringLiteral("Kelto%2f..%2f..%2fx.tar.gz"), QStringLiteral("Kelto.1.tar.gz")}));
        // Servers that list more than the walk takes.
        QStringList seventyFolders;
        // Six more than the limit of 64 folders. The names run from P00 to P69, and none has a
        // page of its own, so the walk finds folders but no packages.
        for (int i = 0; i < 70; ++i)
            seventyFolders << QStringLiteral("P%1/").arg(i, 2, 10, QLatin1Char('0'));
        writeFile(www + QStringLiteral("/many/index.html"), listing(QStringLiteral("/many/"), seventyFolders));
        // 44 more than the 256 entries the walk accepts from one listing.
        QStringList threeHundredPackages;
        for (int i = 0; i < 300; ++i)
            threeHundredPackages << QStringLiteral("Kelto.3.%1.tar").arg(i);
        writeFile(www + QStringLiteral("/big/index.html"), listing(QStringLiteral("/big/"), {QStringLiteral("Prod/")}));
        writeFile(www + QStringLiteral("/big/Prod/index.html"),
                  listing(QStringLiteral("/big/Prod/"), {QStringLiteral("Kelto/")}));
        writeFile(www + QStringLiteral("/big/Prod/Kelto/index.html"),
                  listing(QStringLiteral("/big/Prod/Kelto/"), threeHundredPackages));

        // 300 kB that no compression or line-end translation leaves alone.
        goodPackage.resize(300 * 1024);
        // Unsigned arithmetic matters: the largest product, 307199 * 7919, is about 2.43 billion,
        // beyond a signed 32-bit int. The low byte is kept, so i = 1 gives 7919 & 0xff = 239.
        for (int i = 0; i < goodPackage.size(); ++i)
            goodPackage[i] = char((uint32_t(i) * 7919u + uint32_t(i) / 251u) & 0xffu);
        goodPackage[0] = '\x1f';
        writeFile(productC(QStringLiteral("Kelto.2.1.tar.gz")), goodPackage);
        sign(productC(QStringLiteral("Kelto.2.1.tar.gz")));
        writeFile(productC(QStringLiteral("kelto.2.0.rar")), "rar package");
        // A well-formed signature over the right bytes, made with the wrong key: only the
        // comparison with the configured key can refuse it.
        sign(productC(QStringLiteral("kelto.2.0.rar")), QStringLiteral("other.pem"));
        // There is a signature but no package, so this download fails on the package's own 404 and
        // not for lack of a signature.
        writeFile(productC(QStringLiteral("Kelto.gone.tar.gz.sig")), fileBytes(productC("Kelto.2.1.tar.gz.sig")));
        writeFile(productC(QStringLiteral("Kelto.moved.tar.gz")), goodPackage);
        sign(productC(QStringLiteral("Kelto.moved.tar.gz")));
        // The redirect leads to a package with the same bytes and a matching signature. A client
        // that followed it would succeed, so the refusal can come only from the redirect itself.
        writeFile(productC(QStringLiteral("Kelto.moved.tar.gz.redirect")), "/monitor/ProductC/Kelto/Kelto.2.1.tar.gz");
        writeFile(productC(QStringLiteral("Kelto.short.tar.gz")), goodPackage);
        sign(productC(QStringLiteral("Kelto.short.tar.gz")));
        // The full package and its valid signature are on disk; this empty marker file asks the
        // server for the short body.
        writeFile(productC(QStringLiteral("Kelto.short.tar.gz.short")), "");
        writeFile(productC(QStringLiteral("Kelto.nosig.rar")), "unsigned");

        // The script is found through RUVO_SOURCE_DIR, so the test has to be run with that
        // variable set.
        const QString script = qEnvironmentVariable("RUVO_SOURCE_DIR") + QStringLiteral("/tests/settings/updateserver.py");
        server.start(QStringLiteral("/usr/bin/python3"), {script, www});
        QVERIFY(server.waitForStarted(5000));
        QElapsedTimer waited;
        waited.start();
        // Waits in steps of 100 ms, up to 10 s in all, for a complete line, because output can
        // arrive in pieces.
        while (!server.canReadLine() && waited.elapsed() < 10000)
            server.waitForReadyRead(100);
        const QList<QByteArray> line = server.readLine().trimmed().split(' ');
        QCOMPARE(line.value(0), QByteArray("port"));
        // The server picks its port and prints "port" and the number. A missing or unreadable
        // number becomes 0 and fails the next check, with the line as its message.
        const int port = line.value(1).toInt();
        QVERIFY2(port > 0, line.join(' ').constData());
        // The final slash is part of the address; the tests append product paths directly to it.
        base = QStringLiteral("http://127.0.0.1:%1/monitor/").arg(port);
    }

    void cleanupTestCase()
    {
        // Closes the script's input and gives it 3 s to end by itself before it is killed, so no
        // server process outlives the test run.
        server.closeWriteChannel();
        if (!server.waitForFinished(3000)) {
            server.kill();
            server.waitForFinished(3000);
        }
    }

    void init() { resetProgramFolder(); }

    void readListingText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("packages");
        QTest::addColumn<QStringList>("folders");
        const QString date = QStringLiteral("      16-Dec-2026 09:00    1234");
        // Each row puts a first line in front of the entries, in the place of the page's heading.
        // A name ending in .tar.gz also ends in .gz, and must still be listed once only.
        QTest::newRow("tar.gz gives one package") << ("x\r\nKelto.1.2.3.tar.gz" + date + "\r\n")
                                                  << QStringList{"Kelto.1.2.3.tar.gz"} << QStringList();
        QTest::newRow("rar, lower-case name") << ("x\r\nkelto.1.2.rar" + date + "\r\n") << QStringList{"kelto.1.2.rar"}
                                              << QStringList();
        QTest::newRow("plain tar") << ("x\r\nKelto.9.tar" + date + "\r\n") << QStringList{"Kelto.9.tar"} << QStringList();
        QTest::newRow("ending not at the end") << ("x\r\nKelto.1.tar.gz.old" + date + "\r\nKelto.gzip.txt" + date + "\r\n")
                                               << QStringList() << QStringList();
        QTest::newRow("other names") << ("x\r\nKELTO.1.tar.gz" + date + "\r\nupdate.tar.gz" + date + "\r\n")
                                     << QStringList() << QStringList();
        // The heading ends in a slash too, but must not become a folder.
        QTest::newRow("folders before their date column")
            << QStringLiteral("Index of /monitor/../\r\nProductA/    16-Dec-2026 08:00   -\r\nV2/   16-Dec-2026 08:00   -\r\n")
            << QStringList() << QStringList{"ProductA", "V2"};
        QTest::newRow("no parent, no empty name")
            << QStringLiteral("x\r\n../  16-Dec-2026\r\n/   16-Dec-2026\r\n") << QStringList() << QStringList();
        QTest::newRow("one token") << QStringLiteral("Kelto.1.tar.gz") << QStringList() << QStringList();
    }

    void readListingText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, packages);
        QFETCH(QStringList, folders);
        // The leading colons are needed: inside the class the plain name means this test slot and
        // hides the function being tested. The same goes for the two slots below that share a
        // function's name.
        const ListingContent content = ::readListingText(text);
        QCOMPARE(content.packages, packages);
        QCOMPARE(content.folders, folders);
    }

    void packageExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("tar.gz") << QString("Kelto.1.2.3.tar.gz") << QString(".tar.gz");
        QTest::newRow("rar") << QString("Kelto.1.2.rar") << QString(".rar");
        // The longest matching ending wins, so .gz alone is the answer only without .tar before
        // it. Endings in the middle of a name, as in the two rows that follow, don't count.
        QTest::newRow("gz") << QString("kelto.img.gz") << QString(".gz");
        QTest::newRow("tar with gz inside") << QString("Kelto.gzfix.tar") << QString(".tar");
        QTest::newRow("rar inside tar.gz") << QString("Kelto.rar2.tar.gz") << QString(".tar.gz");
        QTest::newRow("not at the end") << QString("Kelto.1.tar.gz.old") << QString("");
        QTest::newRow("none") << QString("Kelto.zip") << QString("");
    }

    void packageExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(::packageExtension(name), extension);
    }

    void parseListingPage()
    {
        QStringList bodies;
        QString error;
        // The listing has hr elements that are never closed, and the parser has to accept them as
        // nginx writes them.
        QVERIFY(::parseListingPage(QString::fromUtf8(listing("/monitor/", {"ProductA/"})), &bodies, &error));
        QCOMPARE(bodies.size(), 1);
        QVERIFY(bodies.first().contains("ProductA/"));
        bodies.clear();
        QVERIFY(!::parseListingPage(QStringLiteral("<html>\r\n<body><img src=x></body></html>"), &bodies, &error));
        QVERIFY2(error.startsWith(QLatin1String("Error: Parse error at line 2, column ")), qPrintable(error));
        QVERIFY(bodies.isEmpty());
    }

    void walkFindsProductsAndTheirPackages()
    {
        UpdateCatalog catalog(base);
        catalog.load();
        QVERIFY(catalog.listingReachable);
        // ProductB's listing of itself is not walked again.
        QCOMPARE(catalog.productFolders, kProducts);
        // ProductB stays in the list of products but gets no package list, so asking for its
        // packages gives null.
        QCOMPARE(catalog.packageLists.size(), 2);
        QVERIFY(!catalog.packagesOf(QStringLiteral("ProductB")));
        const PackageList *a = catalog.packagesOf(QStringLiteral("ProductA"));
        QVERIFY(a);
        QCOMPARE(a->names.size(), 10);
        // The address is put together from the base, the product, the version folder and the name.
        QCOMPARE(a->urls.first(), base + QStringLiteral("ProductA/Kelto/Kelto.1.0.0.tar.gz"));
        const PackageList *c = catalog.packagesOf(QStringLiteral("ProductC"));
        QVERIFY(c);
        // The packages keep the order of the listing. "KELTO.3.tar.gz" and "other.tar.gz" are
        // missing because of how their names begin. Names whose download will fail are still
        // offered, since the walk doesn't check the files.
        QCOMPARE(c->names, (QStringList{"Kelto.2.1.tar.gz", "kelto.2.0.rar", "Kelto.gone.tar.gz", "Kelto.moved.tar.gz",
                                        "Kelto.short.tar.gz", "Kelto.nosig.rar"}));
    }

    void unsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        // Names are judged after one round of decoding, so "%2e%2e" counts as "..". Separators, a
        // drive, line feeds, NUL and other control characters are refused as well.
        QTest::newRow("escaped parent") << QString("%2e%2e") << false;
        QTest::newRow("escaped parent, mixed case") << QString("%2E%2e") << false;
        QTest::newRow("escaped separator") << QString("..%2f..") << false;
        QTest::newRow("escaped absolute") << QString("%2fetc") << false;
        QTest::newRow("escaped backslash") << QString("a%5Cb") << false;
        QTest::newRow("drive") << QString("C:") << false;
        QTest::newRow("escaped line feed") << QString("x%0ay") << false;
        QTest::newRow("escaped NUL") << QString("%00") << false;
        QTest::newRow("control character") << QString("a\x1b") << false;
        QTest::newRow("package with escaped separators") << QString("Kelto%2f..%2fx.tar.gz") << false;
        QTest::newRow("product") << QString("ProductA") << true;
        QTest::newRow("package") << QString("Kelto.1.2.3.tar.gz") << true;
        // Two dots inside a longer name don't lead to the parent folder, so a plain search for
        // ".." would be too strict.
        QTest::newRow("dots inside") << QString("Kelto..tar.gz") << true;
        // Decoded once, as the server does: a folder named "%2e%2e".
        QTest::newRow("escaped twice") << QString("%252e%252e") << true;
    }
    void unsafeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        // The function returns the reason for refusing a name, and an empty text for a name that
        // may be used.
        QCOMPARE(::unsafeListingName(name).isEmpty(), safe);
        const QString date = QStringLiteral("      16-Dec-2026 09:00    -");
        const ListingContent content = ::readListingText("x\r\n" + name + "/" + date + "\r\n");
        // The same name as a folder entry must end up in exactly one of the two lists, so nothing
        // is dropped without a trace.
        QCOMPARE(content.folders.isEmpty(), !safe);
        QCOMPARE(content.refused.isEmpty(), safe);
    }

    // Against the server: names that would leave the base once decoded are
    // neither followed nor offered, each with a log line.
    void escapingNamesAreRefused()
    {
        // Each expected line is also a demand: the test fails if one of the five isn't logged. The
        // names are escaped because they contain characters with a meaning in a pattern.
        for (const char *name : {"%2e%2e", "%2E%2E%2Fmonitor", "%2fetc", "Good%0aBad", "Kelto%2f..%2f..%2fx.tar.gz"})
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^update server: name %1 at .* refused")
                                                                   .arg(QRegularExpression::escape(name))));
        // Cuts the base back to the server's root, so that the escape folder lies beside monitor
        // and one step up would reach real listings.
        UpdateCatalog catalog(base.left(base.indexOf(QLatin1String("monitor/"))) + QStringLiteral("escape/"));
        catalog.load();
        QCOMPARE(catalog.productFolders, QStringList{"Good"});
        QCOMPARE(catalog.packageLists.size(), 1);
        QCOMPARE(catalog.packageLists.first().names, QStringList{"Kelto.1.tar.gz"});
    }

    void walkIsBounded_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("packages");
        QTest::addColumn<QString>("line");
        // 70 listed folders are cut to 64, and 300 packages to 256. The walk keeps what it has up
        // to the limit and logs that there was more.
        QTest::newRow("70 product folders") << QString("many/") << 64 << 0
                                            << QString("more than 64 product folders at .*/many/");
        QTest::newRow("300 packages") << QString("big/") << 1 << 256
                                      << QString("more than 256 entries at .*/big/Prod/Kelto/");
    }
    void walkIsBounded()
    {
        QFETCH(QString, folder);
        QFETCH(int, products);
        QFETCH(int, packages);
        QFETCH(QString, line);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^update server: ") + line));
        UpdateCatalog catalog(base.left(base.indexOf(QLatin1String("monitor/"))) + folder);
        catalog.load();
        QCOMPARE(catalog.productFolders.size(), products);
        // Sums over all products, so packages filed under a wrong product would be counted too.
        int offered = 0;
        for (const PackageList &list : qAsConst(catalog.packageLists))
            offered += list.names.size();
        QCOMPARE(offered, packages);
    }

    void titlesAndPaging()
    {
        std::unique_ptr<VersionDownloadDialog> dialog(makeDialog(publicKey));
        QVERIFY(dialog->listingReachable);
        QCOMPARE(dialog->size(), QSize(1280, 960));
        QCOMPARE(dialog->columnTitles, QVector<QString>::fromList(kProducts));
        // Seven rows fit on a page: 10 packages need 2 pages, none need 0, and 6 need 1.
        QCOMPARE(dialog->pageCount, (QVector<int>{2, 0, 1}));
        QCOMPARE(dialog->prevPageGroup->buttons().size(), 3);
        // The dialog isn't shown in this test, so isVisible would be false for every button.
        // isVisibleTo asks whether a button would be seen if the dialog were.
        auto visible = [&](int column) {
            QStringList names;
            for (QAbstractButton *b : dialog->packageGroups.at(column)->buttons())
                if (b->isVisibleTo(dialog.get()))
                    names << b->text();
            return names;
        };
        QCOMPARE(visible(0).size(), 7);
        QCOMPARE(visible(0).first(), QStringLiteral("Kelto.1.0.0.tar.gz"));
        // Each column is a third of 1280 wide and its buttons are centred: 213 - 100 = 113 for the
        // left edge. Rows are 80 apart from 180 on, so the seventh is at 660. For the third column
        // the left edge is 213 + 2 * 426 - 100 = 965.
        QCOMPARE(dialog->packageGroups.at(0)->button(6)->geometry(), QRect(1280 / 6 - 100, 180 + 80 * 6, 200, 50));
        QCOMPARE(dialog->packageGroups.at(2)->button(0)->geometry().x(), 1280 / 6 + 2 * (1280 / 3) - 100);
        QVERIFY(visible(1).isEmpty());
        QCOMPARE(visible(2).size(), 6);

        dialog->nextPageGroup->button(0)->click();
        QCOMPARE(dialog->currentPage.at(0), 1);
        QCOMPARE(visible(0), (QStringList{"Kelto.1.0.7.tar.gz", "Kelto.1.0.8.tar.gz", "Kelto.1.0.9.tar.gz"}));
        // The first package of the second page takes the top row again, not the place after the
        // seventh.
        QCOMPARE(dialog->packageGroups.at(0)->button(7)->geometry().y(), 180);
        // On the last page another click changes nothing; the two clicks back further down test
        // the same at the first page.
        dialog->nextPageGroup->button(0)->click();
        QCOMPARE(dialog->currentPage.at(0), 1);
        QCOMPARE(visible(0).size(), 3);
        dialog->prevPageGroup->button(0)->click();
        dialog->prevPageGroup->button(0)->click();
        QCOMPARE(dialog->currentPage.at(0), 0);
        QCOMPARE(visible(0).size(), 7);
        // The empty column has no page to go to.
        dialog->nextPageGroup->button(1)->click();
        QCOMPARE(dialog->currentPage.at(1), 0);
        // A column number that doesn't exist must be ignored and leave all pages where they are.
        dialog->slotToNextPage(7);
        QCOMPARE(dialog->currentPage, (QVector<int>{0, 0, 0}));
    }

    void signedDownloadArrivesByteIdentical()
    {
        // Replaces the command runner for this test, so the tar call is noted and not carried out.
        ScopedRecordingRunner recording;
        std::unique_ptr<VersionDownloadDialog> dialog(makeDialog(publicKey));
        QCOMPARE(download(*dialog, QStringLiteral("Kelto.2.1.tar.gz")), QStringLiteral("下载成功\n重启后自动更新"));
        QCOMPARE(fileBytes(programFolder + QStringLiteral("/newupdate.tar.gz")), goodPackage);
        // The earlier package has another ending, so writing the new file doesn't overwrite it; it
        // must be removed on purpose or two packages would be waiting.
        QVERIFY(!QFile::exists(programFolder + QStringLiteral("/newupdate.rar")));
        QVERIFY(dialog->exitButton->isEnabled());
        // The backup is asked with an argument list; the recording runner
        // made none, so the earlier backup stays.
        QCOMPARE(recording.runner.calls.size(), 1);
        const RecordingRunner::Call call = recording.runner.calls.first();
        QCOMPARE(call.program, QStringLiteral("tar"));
        QCOMPARE(call.arguments.size(), 5);
        QCOMPARE(call.arguments.at(0), QStringLiteral("-zcvf"));
        // Only the time in the archive's name varies, so it is matched by a pattern of the form
        // 2025-01-01-10:00:00. The anchors make sure nothing else stands before or after it.
        QVERIFY(QRegularExpression(QRegularExpression::anchoredPattern(
                                       QRegularExpression::escape(parentFolder + "/bin-AOI-")
                                       + R"(\d{4}-\d\d-\d\d-\d\d:\d\d:\d\d\.tar\.gz)"))
                    .match(call.arguments.at(1))
                    .hasMatch());
        // With -C the archive holds paths from bin-AOI on, not the absolute path of the folder
        // above it.
        QCOMPARE(call.arguments.mid(2), (QStringList{"-C", parentFolder, "bin-AOI"}));
        QVERIFY(QFile::exists(parentFolder + QStringLiteral("/bin-AOI-2025-01-01-10:00:00.tar.gz")));
        QVERIFY(dialog->lastOutcome.backupPath.isEmpty());
        // Nothing half-written left beside the program folder.
        QCOMPARE(QDir(parentFolder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void refusedDownloadChangesNoFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QString>("notice");
        const QString failed = QStringLiteral("下载失败");
        // All rows but the last give the same short notice, whatever the cause. Only the missing
        // key is named, because it is a setting the user can supply.
        QTest::newRow("signed by another key") << QString("kelto.2.0.rar") << true << failed;
        QTest::newRow("no signature") << QString("Kelto.nosig.rar") << true << failed;
        QTest::newRow("404") << QString("Kelto.gone.tar.gz") << true << failed;
        QTest::newRow("redirect") << QString("Kelto.moved.tar.gz") << true << failed;
        QTest::newRow("short body") << QString("Kelto.short.tar.gz") << true << failed;
        QTest::newRow("no key set") << QString("Kelto.2.1.tar.gz") << false
                                    << QStringLiteral("下载失败\n未设置更新包签名公钥");
    }

    void refusedDownloadChangesNoFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, withKey);
        QFETCH(QString, notice);
        ScopedRecordingRunner recording;
        // Taken before the dialog is made, so that changes made while it opens would be found too.
        const QMap<QString, QByteArray> before = snapshot();
        std::unique_ptr<VersionDownloadDialog> dialog(makeDialog(withKey ? publicKey : QByteArray()));
        QCOMPARE(download(*dialog, name), notice);
        QCOMPARE(snapshot(), before);
        // No backup is started for a refused package, so the check of the download comes before
        // any command.
        QVERIFY(recording.runner.calls.isEmpty());
        QVERIFY(dialog->exitButton->isEnabled());
        QAbstractButton *button = packageButton(*dialog, name);
        // After an accepted notice the buttons work again, so the user can try the same package
        // once more.
        QVERIFY(button && button->isEnabled());
    }

    void declinedQuestionDownloadsNothing()
    {
        std::unique_ptr<VersionDownloadDialog> dialog(makeDialog(publicKey));
        const QMap<QString, QByteArray> before = snapshot();
        BoxScript script;
        script.answers = {false};
        QAbstractButton *button = packageButton(*dialog, QStringLiteral("Kelto.2.1.tar.gz"));
        QVERIFY(button);
        dialog->confirmDownload(button);
        // The whole list is compared: after a "no" there must be no second box.
        QCOMPARE(script.seen, QStringList{QStringLiteral("是否开始下载该版本?")});
        QCOMPARE(snapshot(), before);
        QVERIFY(dialog->exitButton->isEnabled());
    }

    void noticeLeftOtherwiseKeepsButtonsDisabled()
    {
        ScopedRecordingRunner recording;
        std::unique_ptr<VersionDownloadDialog> dialog(makeDialog(publicKey));
        BoxScript script;
        // The question is accepted but the notice is left by its other way out. That alone keeps
        // the buttons disabled; the same failed download in the test above enables them again.
        script.answers = {true, false};
        QAbstractButton *gone = packageButton(*dialog, QStringLiteral("Kelto.gone.tar.gz"));
        QVERIFY(gone);
        dialog->confirmDownload(gone);
        QCOMPARE(script.seen.value(1), QStringLiteral("下载失败"));
        QVERIFY(!dialog->exitButton->isEnabled());
        QVERIFY(!packageButton(*dialog, QStringLiteral("Kelto.2.1.tar.gz"))->isEnabled());
    }

    void backupMadeAndCheckedBeforeOldOnesGo_data()
    {
        QTest::addColumn<bool>("tarWorks");
        QTest::newRow("tar makes the archive") << true;
        QTest::newRow("tar fails") << false;
    }

    void backupMadeAndCheckedBeforeOldOnesGo()
    {
        QFETCH(bool, tarWorks);
        TarRunner tar;
        RecordingRunner failing;
        // Lets tar seem to run and end with code 2, so the backup fails while everything else goes
        // on.
        failing.exitCodes.insert(QStringLiteral("tar"), 2);
        // The cast gives both branches one pointer type. Both runners are local to this test and
        // stay valid until it returns.
        CommandRunner::setInstance(tarWorks ? static_cast<CommandRunner *>(&tar) : &failing);
        PackageInstaller installer(programFolder, publicKey);
        const DownloadOutcome out =
            installer.downloadPackage(QStringLiteral("Kelto.2.1.tar.gz"), base + "ProductC/Kelto/Kelto.2.1.tar.gz");
        // Reset before the first check, since a failed QVERIFY returns at once and would leave the
        // global pointer aimed at a destroyed runner.
        CommandRunner::setInstance(nullptr);
        // The download has to succeed in both rows: a failed backup doesn't hold the package back.
        QVERIFY2(out.ok(), qPrintable(out.detail));
        QCOMPARE(fileBytes(programFolder + QStringLiteral("/newupdate.tar.gz")), goodPackage);
        QVERIFY(QFile::exists(parentFolder + QStringLiteral("/bin-AOI-notes.txt")));
        const bool oldKept = QFile::exists(parentFolder + QStringLiteral("/bin-AOI-2025-01-01-10:00:00.tar.gz"));
        // The old backup goes only when a new one exists. With a failing tar it stays and the new
        // path is empty, so one archive is there in either case.
        QCOMPARE(oldKept, !tarWorks);
        QCOMPARE(out.backupPath.isEmpty(), !tarWorks);
        if (!tarWorks)
            return;
        // The archive holds the program folder as it was before the placing.
        QProcess list;
        // Lists the archive to show when it was made: the earlier newupdate.rar is in it and the
        // new package is not, so tar ran before the files were exchanged.
        list.start(QStringLiteral("tar"), {QStringLiteral("-tzf"), out.backupPath});
        QVERIFY(list.waitForFinished(10000));
        const QStringList entries = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(entries.contains(QStringLiteral("bin-AOI/application")), qPrintable(entries.join(' ')));
        QVERIFY(entries.contains(QStringLiteral("bin-AOI/newupdate.rar")));
        QVERIFY(!entries.contains(QStringLiteral("bin-AOI/newupdate.tar.gz")));
    }

    void placedWithItsEnding()
    {
        // A rar package is placed as newupdate.rar (signed with the key).
        writeFile(productC(QStringLiteral("kelto.2.0.rar")), "rar package");
        // initTestCase signed this file with the other key; it needs a matching signature here.
        sign(productC(QStringLiteral("kelto.2.0.rar")));
        ScopedRecordingRunner recording;
        PackageInstaller installer(programFolder, publicKey);
        const DownloadOutcome out =
            installer.downloadPackage(QStringLiteral("kelto.2.0.rar"), base + "ProductC/Kelto/kelto.2.0.rar");
        // Puts the other key's signature back before any check can leave the test, because the
        // "signed by another key" row depends on it.
        sign(productC(QStringLiteral("kelto.2.0.rar")), QStringLiteral("other.pem"));
        QVERIFY2(out.ok(), qPrintable(out.detail));
        QCOMPARE(out.placedPath, programFolder + QStringLiteral("/newupdate.rar"));
        QCOMPARE(fileBytes(out.placedPath), QByteArray("rar package"));
    }

    void missingProgramFolderTouchesNothing()
    {
        ScopedRecordingRunner recording;
        // Takes away what init has just made; the backup beside the folder is still there.
        QDir(programFolder).removeRecursively();
        PackageInstaller installer(programFolder, publicKey);
        const DownloadOutcome out =
            installer.downloadPackage(QStringLiteral("Kelto.2.1.tar.gz"), base + "ProductC/Kelto/Kelto.2.1.tar.gz");
        QVERIFY(!out.ok());
        // The installer must not create the folder, as a package put into an otherwise empty one
        // would look like an installed program.
        QVERIFY(!QFileInfo::exists(programFolder));
        QVERIFY(QFile::exists(parentFolder + QStringLiteral("/bin-AOI-2025-01-01-10:00:00.tar.gz")));
        QVERIFY(recording.runner.calls.isEmpty());
    }

    void signatureCheck_data()
    {
        QTest::addColumn<QString>("signingKey");
        QTest::addColumn<QString>("publicKeyFile");
        QTest::addColumn<bool>("alterPackage");
        QTest::addColumn<bool>("valid");
        QTest::newRow("EC key") << QString("key.pem") << QString("key.pub") << false << true;
        QTest::newRow("RSA key") << QString("rsa.pem") << QString("rsa.pub") << false << true;
        QTest::newRow("other key") << QString("other.pem") << QString("key.pub") << false << false;
        QTest::newRow("altered package") << QString("key.pem") << QString("key.pub") << true << false;
        QTest::newRow("RSA signature, EC key") << QString("rsa.pem") << QString("key.pub") << false << false;
        // The signature does match this key pair, but a private key in the place of the public one
        // must still be refused.
        QTest::newRow("private key given as public") << QString("key.pem") << QString("key.pem") << false << false;
    }

    void signatureCheck()
    {
        QFETCH(QString, signingKey);
        QFETCH(QString, publicKeyFile);
        QFETCH(bool, alterPackage);
        QFETCH(bool, valid);
        writeFile(QStringLiteral("usb/update_v2.tar.gz"), goodPackage);
        sign(QStringLiteral("usb/update_v2.tar.gz"), signingKey);
        if (alterPackage) {
            QByteArray altered = goodPackage;
            // Flips one bit after signing. The length stays the same, so only the digest can show
            // the change.
            altered[1000] = char(altered.at(1000) ^ 1);
            writeFile(QStringLiteral("usb/update_v2.tar.gz"), altered);
        }
        QString error;
        const bool ok = verifyPackageSignature(QStringLiteral("usb/update_v2.tar.gz"),
                                               fileBytes(QStringLiteral("usb/update_v2.tar.gz.sig")),
                                               fileBytes(publicKeyFile), &error);
        QCOMPARE(ok, valid);
        // The error text is filled exactly when the check fails, so callers may show it without a
        // case for an empty reason.
        QCOMPARE(error.isEmpty(), valid);
    }

    void signatureRefusals()
    {
        writeFile(QStringLiteral("usb/p.tar.gz"), goodPackage);
        sign(QStringLiteral("usb/p.tar.gz"));
        const QByteArray sig = fileBytes(QStringLiteral("usb/p.tar.gz.sig"));
        QString error;
        QVERIFY(!verifyPackageSignature(QStringLiteral("usb/p.tar.gz"), sig, QByteArray(), &error));
        // The message names the setting to fill in, so the operator knows what to do.
        QVERIFY(error.contains(QLatin1String("updatePublicKey")));
        // A PEM text with neither a valid body nor an end line.
        QVERIFY(!verifyPackageSignature(QStringLiteral("usb/p.tar.gz"), sig, "-----BEGIN PUBLIC KEY-----\nxx\n", &error));
        QVERIFY(!verifyPackageSignature(QStringLiteral("usb/p.tar.gz"), QByteArray(), publicKey, &error));
        // 72 bytes of the letter x, which don't begin like the DER sequence an EC signature has to
        // be; they must be refused and not upset the check.
        QVERIFY(!verifyPackageSignature(QStringLiteral("usb/p.tar.gz"), QByteArray(72, 'x'), publicKey, &error));
        QVERIFY(!verifyPackageSignature(QStringLiteral("usb/missing.tar.gz"), sig, publicKey, &error));
    }

    // The check the USB update path calls: the signature beside the file
    // and the key of the site settings.
    void packageFileCheckUsesTheSiteKey()
    {
        writeFile(QStringLiteral("usb/p.tar.gz"), goodPackage);
        QString error;
        // Settings without a key: even a properly signed package is refused.
        TestSupport::writeSiteSettings("{}");
        sign(QStringLiteral("usb/p.tar.gz"));
        QVERIFY(!verifyPackageFile(QStringLiteral("usb/p.tar.gz"), &error));
        QVERIFY(error.contains(QLatin1String("updatePublicKey")));
        QJsonObject site;
        site.insert(QStringLiteral("updatePublicKey"), QString::fromLatin1(publicKey));
        // Written through QJsonDocument because the PEM key has line breaks, which must be escaped
        // inside a JSON string.
        TestSupport::writeSiteSettings(QJsonDocument(site).toJson());
        QVERIFY2(verifyPackageFile(QStringLiteral("usb/p.tar.gz"), &error), qPrintable(error));
        // The package and the key are still right here; the missing signature file alone has to
        // cause the refusal.
        QFile::remove(QStringLiteral("usb/p.tar.gz.sig"));
        QVERIFY(!verifyPackageFile(QStringLiteral("usb/p.tar.gz"), &error));
        TestSupport::writeSiteSettings("{}");
    }

    void siteSettingsChooseServerAndFolder()
    {
        QJsonObject site;
        // The address is given without its final slash and the folder with one. The getters must
        // bring both into the form the rest relies on, a slash after the address and none after
        // the folder.
        site.insert(QStringLiteral("updateServerUrl"), base.chopped(1));
        site.insert(QStringLiteral("programFolder"), programFolder + QStringLiteral("/"));
        site.insert(QStringLiteral("updatePublicKey"), QString::fromLatin1(publicKey));
        TestSupport::writeSiteSettings(QJsonDocument(site).toJson());
        QCOMPARE(UpdateSettings::serverUrl(), base);
        QCOMPARE(UpdateSettings::programFolder(), programFolder);
        ScopedRecordingRunner recording;
        // Made without arguments, so address, folder and key all come from the settings written
        // above.
        std::unique_ptr<VersionDownloadDialog> dialog(new VersionDownloadDialog);
        QCOMPARE(dialog->columnTitles.size(), 3);
        QCOMPARE(download(*dialog, QStringLiteral("Kelto.2.1.tar.gz")), QStringLiteral("下载成功\n重启后自动更新"));
        QCOMPARE(fileBytes(programFolder + QStringLiteral("/newupdate.tar.gz")), goodPackage);
        TestSupport::writeSiteSettings("{}");
        QCOMPARE(UpdateSettings::programFolder(), QStringLiteral("/root/bin-AOI"));
        // No address set: nothing is asked of any server.
        QElapsedTimer clock;
        clock.start();
        // The limit of 500 ms lies well under the roughly one second a silent server costs, so
        // staying below it shows that no answer was waited for.
        std::unique_ptr<VersionDownloadDialog> unset(new VersionDownloadDialog);
        QVERIFY(!unset->listingReachable);
        QVERIFY(clock.elapsed() < 500);
    }

    void silentServerIsUnreachable()
    {
        // Accepts the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        // Connections are taken while the dialog's constructor waits for its answer. The list
        // shows afterwards that the dialog did connect and that the time wasn't lost on something
        // else.
        connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<VersionDownloadDialog> dialog(new VersionDownloadDialog(
            QStringLiteral("http://127.0.0.1:%1/monitor/").arg(silent.serverPort()), programFolder, publicKey));
        const qint64 ms = clock.elapsed();
        QVERIFY(!dialog->listingReachable);
        // About one second: long enough to give a slow server a chance, and under 1.5 s, so the
        // wait isn't repeated for a second request.
        QVERIFY2(ms >= 900 && ms < 1500, qPrintable(QString::number(ms)));
        QVERIFY(!held.isEmpty());
        QVERIFY(dialog->columnTitles.isEmpty());
        QCOMPARE(VersionDownloadDialog::unreachableText(), QStringLiteral("网络异常无法访问"));
    }

    void silentDownloadFailsInTime()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
        ScopedRecordingRunner recording;
        const QMap<QString, QByteArray> before = snapshot();
        PackageInstaller installer(programFolder, publicKey);
        // Shortens the wait for this one installer, so the test ends soon; the limit of 2 s below
        // leaves room for a slow machine.
        installer.timeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        const DownloadOutcome out = installer.downloadPackage(
            QStringLiteral("Kelto.2.1.tar.gz"), QStringLiteral("http://127.0.0.1:%1/Kelto.2.1.tar.gz").arg(silent.serverPort()));
        QVERIFY(!out.ok());
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(snapshot(), before);
        // No command may run before the package has arrived, so a timeout leaves no new backup
        // either.
        QVERIFY(recording.runner.calls.isEmpty());
    }

    void refusedConnectionIsUnreachable()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        // The port is noted while the server still listens. After the close nobody is there, so
        // the connection is refused at once, unlike the silent server that has to be waited out.
        const quint16 port = closed.serverPort();
        closed.close();
        std::unique_ptr<VersionDownloadDialog> dialog(new VersionDownloadDialog(
            QStringLiteral("http://127.0.0.1:%1/monitor/").arg(port), programFolder, publicKey));
        QVERIFY(!dialog->listingReachable);
    }

    void httpErrorKeepsReachable()
    {
        // The server answers, with 404: the dialog opens empty.
        std::unique_ptr<VersionDownloadDialog> dialog(
            new VersionDownloadDialog(base + QStringLiteral("nothing/"), programFolder, publicKey));
        // Any HTTP answer counts as reachable, even an error; only the lack of an answer makes the
        // server unreachable.
        QVERIFY(dialog->listingReachable);
        QVERIFY(dialog->columnTitles.isEmpty());
        QVERIFY(dialog->packageLists.isEmpty());
    }
};

RUVO_TEST_MAIN(TestVersionDownload)
#include "test_versiondownload.moc"
