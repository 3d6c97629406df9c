// The INI files "sys1.ini" and "sys.ini" as the client reads and writes them: GBK bytes on disk,
// Chinese section and key names, one entry at a time.
#include "platform/ini.h"
#include "support/ordinaryuser.h"
#include "wire/gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

using platform::readIni;
using platform::writeIni;

namespace {
// Turns a UTF-8 literal into GBK bytes, so each test can state the exact bytes a file holds.
QByteArray g(const char *utf8) { return wire::gbk(utf8); }
} // namespace

// One temporary folder serves every slot, and init deletes sys1.ini before each test function and
// each data row.
class TestIni : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("sys1.ini")); }
    // Truncate makes shorter content replace the whole file and leave no old tail.
    void put(const QByteArray &bytes)
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray disk() const
    {
        QFile f(file());
        // The "<missing>" marker tells a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private Q_SLOTS:
    void init() { QFile::remove(file()); }

    void read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QByteArray sys1 = g("[服务器]\r\n地址=192.168.1.5\r\n[显示]\r\n名称=第一中学\r\n");
        QTest::newRow("chinese section and key") << sys1 << u"服务器"_s << u"地址"_s << u"192.168.1.5"_s;
        QTest::newRow("second section") << sys1 << u"显示"_s << u"名称"_s << u"第一中学"_s;
        // The key exists only in another section, so the fallback comes back.
        QTest::newRow("key of another section") << sys1 << u"服务器"_s << u"名称"_s << u"默认"_s;
        QTest::newRow("missing section") << sys1 << u"颜色"_s << u"地址"_s << u"默认"_s;
        QTest::newRow("missing key") << sys1 << u"显示"_s << u"图片"_s << u"默认"_s;
        QTest::newRow("empty file") << QByteArray() << u"显示"_s << u"名称"_s << u"默认"_s;

        // 蔥, 蘚 and 竇 end in the bytes '[', '\' and ']'.
        const QByteArray trail = g("[竇蘚]\r\n蔥=竇\r\n蘚竇=蔥蘚\r\n[下一节]\r\n蔥=别的\r\n");
        // A byte-by-byte search for ']' would stop inside 竇, so the section name would be cut
        // short.
        QTest::newRow("trail ] in section name") << trail << u"竇蘚"_s << u"蔥"_s << u"竇"_s;
        QTest::newRow("trail [ \\ ] in key and value") << trail << u"竇蘚"_s << u"蘚竇"_s << u"蔥蘚"_s;
        QTest::newRow("section after trail bytes") << trail << u"下一节"_s << u"蔥"_s << u"别的"_s;

        // Spaces and tabs are trimmed around names and values, while the space inside the value
        // stays.
        QTest::newRow("spaces and tabs trimmed")
            << g("  [ 显示 ]  \n \t名称 \t=  第一 中学 \t\n") << u"显示"_s << u"名称"_s << u"第一 中学"_s;
        QTest::newRow("LF line ends") << g("[a]\nk=1\n[b]\nk=2") << u"b"_s << u"k"_s << u"2"_s;
        QTest::newRow("ASCII case ignored")
            << g("[Server]\r\nAddress=host\r\n") << u"SERVER"_s << u"address"_s << u"host"_s;
        // A key that is present with an empty value gives an empty string, not the fallback.
        QTest::newRow("present but empty value") << g("[显示]\r\n名称=\r\n") << u"显示"_s << u"名称"_s << QString();
        QTest::newRow("value keeps '='") << g("[a]\r\nk=x=y\r\n") << u"a"_s << u"k"_s << u"x=y"_s;
        // k and K count as the same key, and the first one in the file wins.
        QTest::newRow("first of two equal keys") << g("[a]\r\nk=1\r\nK=2\r\n") << u"a"_s << u"k"_s << u"1"_s;
        // A line that starts with ';' is a comment, so k is not found and the fallback comes back.
        QTest::newRow("comment is no key") << g("[a]\r\n;k=1\r\n") << u"a"_s << u"k"_s << u"默认"_s;
    }

    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        put(content);
        // The fallback 默认 tells a missing entry apart from a value that was found.
        QCOMPARE(readIni(file(), section, key, u"默认"_s), expected);
    }

    void missingFileGivesFallback()
    {
        QCOMPARE(readIni(file(), u"服务器"_s, u"地址"_s, u"127.0.0.1"_s), u"127.0.0.1"_s);
        // Without a fallback argument, a missing entry gives an empty QString.
        QCOMPARE(readIni(file(), u"服务器"_s, u"地址"_s), QString());
    }

    void write_data()
    {
        QTest::addColumn<QByteArray>("before"); // "<missing>": no file
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        const QByteArray file = g("; 设置\r\n[服务器]\r\n地址=1.2.3.4\r\n端口=18981\r\n\r\n"
                                  "[显示]\r\n; 名称是主窗口上的\r\n名称=旧名\r\n");
        // Only the value changes; comments, the blank line and the other section stay byte for
        // byte.
        QTest::newRow("replace in place")
            << file << u"服务器"_s << u"地址"_s << u"新地址"_s
            << g("; 设置\r\n[服务器]\r\n地址=新地址\r\n端口=18981\r\n\r\n"
                 "[显示]\r\n; 名称是主窗口上的\r\n名称=旧名\r\n");
        // A new key goes right after its section's last entry, before the blank line that ends the
        // section.
        QTest::newRow("append at end of its section")
            << file << u"服务器"_s << u"超时"_s << u"5"_s
            << g("; 设置\r\n[服务器]\r\n地址=1.2.3.4\r\n端口=18981\r\n超时=5\r\n\r\n"
                 "[显示]\r\n; 名称是主窗口上的\r\n名称=旧名\r\n");
        QTest::newRow("append to last section")
            << file << u"显示"_s << u"图片"_s << u"pic/1.jpg"_s
            << g("; 设置\r\n[服务器]\r\n地址=1.2.3.4\r\n端口=18981\r\n\r\n"
                 "[显示]\r\n; 名称是主窗口上的\r\n名称=旧名\r\n图片=pic/1.jpg\r\n");
        // A new section is appended at the end of the file after a blank line.
        QTest::newRow("new section at end of file")
            << file << u"颜色"_s << u"背景"_s << u"0"_s
            << g("; 设置\r\n[服务器]\r\n地址=1.2.3.4\r\n端口=18981\r\n\r\n"
                 "[显示]\r\n; 名称是主窗口上的\r\n名称=旧名\r\n\r\n[颜色]\r\n背景=0\r\n");
        QTest::newRow("missing file") << QByteArray("<missing>") << u"服务器"_s << u"地址"_s << u"蔥竇"_s
                                      << g("[服务器]\r\n地址=蔥竇\r\n");
        QTest::newRow("empty file") << QByteArray() << u"a"_s << u"k"_s << u"v"_s << g("[a]\r\nk=v\r\n");
        // The file's own spelling of the names is kept, the spaces around '=' go, and every LF
        // line end becomes CRLF.
        QTest::newRow("key spelled as the file spells it")
            << g("[Server]\nAddress = old\nOther=1\n") << u"server"_s << u"ADDRESS"_s << u"new"_s
            << g("[Server]\r\nAddress=new\r\nOther=1\r\n");
        QTest::newRow("trail ] in section is not its end")
            << g("[竇]\r\n蔥=1\r\n") << u"竇"_s << u"蔥"_s << u"2"_s << g("[竇]\r\n蔥=2\r\n");
        // Bytes that are not valid GBK in other entries are written back unchanged.
        QTest::newRow("bytes that are not GBK survive")
            << QByteArray("[a]\r\nk=1\r\nx=\xff\xff\r\n") << u"a"_s << u"k"_s << u"2"_s
            << QByteArray("[a]\r\nk=2\r\nx=\xff\xff\r\n");
    }

    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        if (before != "<missing>")
            put(before);
        QVERIFY(writeIni(file(), section, key, value));
        QCOMPARE(disk(), after);
        // Each write must read back the same value.
        QCOMPARE(readIni(file(), section, key), value);
    }

    // A value or name that would add lines or other entries is refused and the file stays as it was.
    void refusedWrites_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // This value would add a [服务器] section of its own.
        QTest::newRow("line break in value") << u"显示"_s << u"名称"_s << u"甲\r\n[服务器]\r\n地址=evil"_s;
        QTest::newRow("LF in value") << u"显示"_s << u"名称"_s << u"甲\n乙"_s;
        QTest::newRow("line break in key") << u"显示"_s << u"名\n称"_s << u"甲"_s;
        QTest::newRow("= in key") << u"显示"_s << u"名=称"_s << u"甲"_s;
        QTest::newRow("] in section") << u"显]示"_s << u"名称"_s << u"甲"_s;
        QTest::newRow("empty key") << u"显示"_s << QString() << u"甲"_s;
        // The emoji has no GBK encoding, so the write is refused.
        QTest::newRow("not GBK") << u"显示"_s << u"名称"_s << u"😀"_s;
    }

    void refusedWrites()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before = g("[显示]\r\n名称=旧名\r\n");
        put(before);
        QVERIFY(!writeIni(file(), section, key, value));
        QCOMPARE(disk(), before);
    }

    void failedWriteReportsFalse()
    {
        put(g("[a]\r\nk=1\r\n"));
        // A folder that cannot exist: its parent is a file.
        const QString bad = file() + QStringLiteral("/sys1.ini");
        // The path runs through sys1.ini as if it were a folder, so the write fails and the real
        // file stays as it was.
        QVERIFY(!writeIni(bad, u"a"_s, u"k"_s, u"2"_s));
        QCOMPARE(disk(), g("[a]\r\nk=1\r\n"));
    }

    // Where an administrator left an ordinary user only the INI file to write, the file itself
    // is written; where even that is refused, the write says so and the file stays as it was.
    void writeWhereTheFolderTakesNoNewFiles_data()
    {
        // A mode of 0 means no file is created before the write.
        QTest::addColumn<int>("fileMode"); // 0: no file
        QTest::addColumn<bool>("written");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("file may be written")
            << 0666 << true << g("; 设置\r\n[服务器]\r\n服务器IP=10.1.2.3\r\n指定审核=李老师\r\n");
        QTest::newRow("file read-only")
            << 0444 << false << g("; 设置\r\n[服务器]\r\n服务器IP=192.168.100.200\r\n指定审核=李老师\r\n");
        // With no file and no right to create one, nothing may appear.
        QTest::newRow("no file") << 0 << false << QByteArray("<missing>");
    }

    void writeWhereTheFolderTakesNoNewFiles()
    {
#ifdef Q_OS_WIN
        QSKIP("folder rights are POSIX here");
#else
        QFETCH(int, fileMode);
        QFETCH(bool, written);
        QFETCH(QByteArray, after);
        if (fileMode != 0) {
            // Longer than what is written over it, so that a tail left behind would show.
            put(g("; 设置\r\n[服务器]\r\n服务器IP=192.168.100.200\r\n指定审核=李老师\r\n"));
            // setFileMode fixes the file's rights before the write is attempted.
            QVERIFY(testsupport::setFileMode(file(), mode_t(fileMode)));
        }
        // The result starts as the opposite of the expected one, so a write that never ran would
        // fail the comparison.
        bool result = !written;
        {
            // Inside this scope the write runs as an ordinary user who cannot add files to the
            // folder, which refusedNewFiles confirms first.
            testsupport::OrdinaryUser user(dir.path());
            QVERIFY2(user.refusedNewFiles(), "the folder still takes new files");
            result = writeIni(file(), u"服务器"_s, u"服务器IP"_s, u"10.1.2.3"_s);
        }
        QCOMPARE(result, written);
        // A file that was written must hold exactly the new content, with nothing left over from
        // the longer old one.
        QCOMPARE(disk(), after);
        // Hidden entries are counted too: the folder must hold only the INI file, or nothing when
        // there was none.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), fileMode != 0 ? 1 : 0);
#endif
    }

    void successiveWritesRoundTrip()
    {
        QVERIFY(writeIni(file(), u"服务器"_s, u"地址"_s, u"10.0.0.1"_s));
        QVERIFY(writeIni(file(), u"显示"_s, u"名称"_s, u"实验中学"_s));
        QVERIFY(writeIni(file(), u"服务器"_s, u"地址"_s, u"server.school"_s));
        // The second section follows a blank line, and the third write replaces the first value in
        // place.
        QCOMPARE(disk(), g("[服务器]\r\n地址=server.school\r\n\r\n[显示]\r\n名称=实验中学\r\n"));
        QCOMPARE(readIni(file(), u"显示"_s, u"名称"_s), u"实验中学"_s);
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
