// What the real shell leaves on the desktop and hands to the desktop's handlers.
#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Stands in for the browser and the file handler so that nothing is really opened.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the desktop services for the registered schemes, in the order received.
    QList<QUrl> opened;
public Q_SLOTS:
    // Called by name, since setUrlHandler is given the slot name open.
    void open(const QUrl &url) { opened << url; }
};

class TestShell : public QObject {
    Q_OBJECT

    QTemporaryDir desktop;
    // A member so that it outlives the registered handlers until cleanupTestCase removes them.
    UrlCatcher catcher;
    // Includes the schemes openUrl must refuse, so a refused URL that still went out would be
    // caught here instead of opening anything.
    static constexpr const char *schemes[] = {"http", "https", "file", "mailto", "javascript", "ftp"};

    QByteArray read(const QString &path)
    {
        QFile f(path);
        // An unreadable file yields a marker instead of empty bytes, so a missing file cannot pass
        // a comparison with empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *scheme : schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    void cleanupTestCase()
    {
        for (const char *scheme : schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Runs before each test function and each data row, so every openUrl row starts with an empty
    // list.
    void init() { catcher.opened.clear(); }

#ifndef Q_OS_WIN
    void desktopShortcut_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("exec");
        QTest::newRow("plain") << u"/opt/tarnvik/客户端"_s << QByteArray("Exec=\"/opt/tarnvik/客户端\"");
        QTest::newRow("space") << u"/home/li si/客户端"_s << QByteArray("Exec=\"/home/li si/客户端\"");
        // Inside the quoted Exec value a quote, dollar or backquote gets a backslash and the
        // value's own escaping doubles it, so /a"b becomes /a\\"b in the file.
        QTest::newRow("quote dollar backquote")
            << u"/a\"b$c`d/客户端"_s << QByteArray("Exec=\"/a\\\\\"b\\\\$c\\\\`d/客户端\"");
        // One backslash in the target becomes four in the file by the same double escaping.
        QTest::newRow("backslash") << u"/a\\b/客户端"_s << QByteArray("Exec=\"/a\\\\\\\\b/客户端\"");
        // A percent is doubled, so /a%f cannot be read as a field code.
        QTest::newRow("percent is no field code") << u"/a%f/客户端"_s << QByteArray("Exec=\"/a%%f/客户端\"");
        // The newline is written as the two characters backslash and n, so Name=x stays inside the
        // Exec value instead of starting a line.
        QTest::newRow("line break stays in the value") << u"/a\nName=x/客户端"_s
                                                       << QByteArray("Exec=\"/a\\nName=x/客户端\"");
    }

    void desktopShortcut()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, exec);
        platform::RealShell shell(desktop.path());
        // The shell writes into the temporary folder given as its desktop.
        QVERIFY(shell.createDesktopShortcut(u"Tarnvik客户端"_s, target));
        const QString path = desktop.filePath(u"Tarnvik客户端.desktop"_s);
        const QByteArray entry = read(path);
        const QList<QByteArray> lines = entry.split('\n');
        QCOMPARE(lines.value(0), QByteArray("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        QVERIFY(lines.contains(u"Name=Tarnvik客户端"_s.toUtf8()));
        QVERIFY2(lines.contains(exec), entry.constData());
        // Whatever the target holds, it adds no key of its own.
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const QByteArray &l) { return l.startsWith("Name="); }),
                 1);
        // The entry is also made executable.
        QVERIFY(QFileInfo(path).isExecutable());
    }

    void desktopShortcutIsReplaced()
    {
        platform::RealShell shell(desktop.path());
        QVERIFY(shell.createDesktopShortcut(u"Tarnvik客户端"_s, u"/old/客户端"_s));
        // A second shortcut of the same name replaces the first.
        QVERIFY(shell.createDesktopShortcut(u"Tarnvik客户端"_s, u"/new/客户端"_s));
        const QByteArray entry = read(desktop.filePath(u"Tarnvik客户端.desktop"_s));
        QVERIFY(entry.contains(u"Exec=\"/new/客户端\"\n"_s.toUtf8()));
        QVERIFY(!entry.contains("/old/"));
        // Exactly one entry of that name remains in the folder.
        QCOMPARE(QDir(desktop.path()).entryList(QDir::Files | QDir::Hidden).count(
                     u"Tarnvik客户端.desktop"_s), 1);
    }
#endif

    // A name with either kind of separator, or an empty one, is refused.
    void shortcutNameMustBeAFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("slash") << u"../outside"_s;
        QTest::newRow("backslash") << u"..\\outside"_s;
        QTest::newRow("empty") << QString();
    }

    void shortcutNameMustBeAFileName()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        // The desktop folder desk does not exist yet; the folder check below shows a refused name
        // creates nothing, not even desk.
        platform::RealShell shell(folder.filePath(u"desk"_s));
        QVERIFY(!shell.createDesktopShortcut(name, u"/opt/客户端"_s));
        QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void openUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("http") << u"http://school.cn/fb/12.html"_s << u"http://school.cn/fb/12.html"_s;
        QTest::newRow("https") << u"https://school.cn/a"_s << u"https://school.cn/a"_s;
        // An address without a scheme is opened as http.
        QTest::newRow("no scheme") << u"school.cn/fb/12.html"_s << u"http://school.cn/fb/12.html"_s;
        // Every row with an empty expectation must be refused, local file or path included.
        QTest::newRow("local file") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("local path") << u"/usr/bin/xterm"_s << QString();
        QTest::newRow("mail") << u"mailto:a@b.c"_s << QString();
        QTest::newRow("script") << u"javascript:alert(1)"_s << QString();
        QTest::newRow("ftp") << u"ftp://school.cn/x"_s << QString();
    }

    void openUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        platform::RealShell shell(desktop.path());
        // openUrl returns true exactly for the rows that expect an opened URL.
        QCOMPARE(shell.openUrl(address), !opened.isEmpty());
        QStringList seen;
        for (const QUrl &url : catcher.opened)
            seen << url.toString();
        QCOMPARE(seen, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    void openFileHandsOverTheLocalFile()
    {
        platform::RealShell shell(desktop.path());
        // The file need not exist; a path with a subfolder and a space must come back whole from
        // the file URL handed over.
        const QString path = desktop.filePath(u"TEMP/报告 1.doc"_s);
        QVERIFY(shell.openFile(path));
        QCOMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first().toLocalFile(), path);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
