// The INI files "sys1.ini" and "sys.ini" as the client reads and writes them: GBK bytes on disk,
// Chinese section and key names, one entry at a time.
#include "platform/ini.h"
#include "wire/gbk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::readIni;
using platform::writeIni;

namespace {
QString u(const char *utf8) { return QString::fromUtf8(utf8); }
QByteArray g(const char *utf8) { return wire::gbk(utf8); }
} // namespace

class TestIni : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("sys1.ini")); }
    void put(const QByteArray &bytes)
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray disk() const
    {
        QFile f(file());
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
        QTest::newRow("chinese section and key") << sys1 << u("服务器") << u("地址") << u("192.168.1.5");
        QTest::newRow("second section") << sys1 << u("显示") << u("名称") << u("第一中学");
        QTest::newRow("key of another section") << sys1 << u("服务器") << u("名称") << u("默认");
        QTest::newRow("missing section") << sys1 << u("颜色") << u("地址") << u("默认");
        QTest::newRow("missing key") << sys1 << u("显示") << u("图片") << u("默认");
        QTest::newRow("empty file") << QByteArray() << u("显示") << u("名称") << u("默认");

        // 蔥, 蘚 and 竇 end in the bytes '[', '\' and ']'.
        const QByteArray trail = g("[竇蘚]\r\n蔥=竇\r\n蘚竇=蔥蘚\r\n[下一节]\r\n蔥=别的\r\n");
        QTest::newRow("trail ] in section name") << trail << u("竇蘚") << u("蔥") << u("竇");
        QTest::newRow("trail [ \\ ] in key and value") << trail << u("竇蘚") << u("蘚竇") << u("蔥蘚");
        QTest::newRow("section after trail bytes") << trail << u("下一节") << u("蔥") << u("别的");

        QTest::newRow("spaces and tabs trimmed")
            << g("  [ 显示 ]  \n \t名称 \t=  第一 中学 \t\n") << u("显示") << u("名称") << u("第一 中学");
        QTest::newRow("LF line ends") << g("[a]\nk=1\n[b]\nk=2") << u("b") << u("k") << u("2");
        QTest::newRow("ASCII case ignored")
            << g("[Server]\r\nAddress=host\r\n") << u("SERVER") << u("address") << u("host");
        QTest::newRow("present but empty value") << g("[显示]\r\n名称=\r\n") << u("显示") << u("名称") << QString();
        QTest::newRow("value keeps '='") << g("[a]\r\nk=x=y\r\n") << u("a") << u("k") << u("x=y");
        QTest::newRow("first of two equal keys") << g("[a]\r\nk=1\r\nK=2\r\n") << u("a") << u("k") << u("1");
        QTest::newRow("comment is no key") << g("[a]\r\n;k=1\r\n") << u("a") << u("k") << u("默认");
    }

    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        put(content);
        QCOMPARE(readIni(file(), section, key, u("默认")), expected);
    }

    void missingFileGivesFallback()
    {
        QCOMPARE(readIni(file(), u("服务器"), u("地址"), u("127.0.0.1")), u("127.0.0.1"));
        QCOMPARE(readIni(file(), u("服务器"), u("地址")), QString());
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
        QTest::newRow("replace in place")
            << file << u("服务器") << u("地址") << u("新地址")
            << g("; 设置\r\n[服务器]\r\n地址=新地址\r\n端口=18981\r\n\r\n"
                 "[显示]\r\n; 名称是主窗口上的\r\n名称=旧名\r\n");
        QTest::newRow("append at end of its section")
            << file << u("服务器") << u("超时") << u("5")
            << g("; 设置\r\n[服务器]\r\n地址=1.2.3.4\r\n端口=18981\r\n超时=5\r\n\r\n"
                 "[显示]\r\n; 名称是主窗口上的\r\n名称=旧名\r\n");
        QTest::newRow("append to last section")
            << file << u("显示") << u("图片") << u("pic/1.jpg")
            << g("; 设置\r\n[服务器]\r\n地址=1.2.3.4\r\n端口=18981\r\n\r\n"
                 "[显示]\r\n; 名称是主窗口上的\r\n名称=旧名\r\n图片=pic/1.jpg\r\n");
        QTest::newRow("new section at end of file")
            << file << u("颜色") << u("背景") << u("0")
            << g("; 设置\r\n[服务器]\r\n地址=1.2.3.4\r\n端口=18981\r\n\r\n"
                 "[显示]\r\n; 名称是主窗口上的\r\n名称=旧名\r\n\r\n[颜色]\r\n背景=0\r\n");
        QTest::newRow("missing file") << QByteArray("<missing>") << u("服务器") << u("地址") << u("蔥竇")
                                      << g("[服务器]\r\n地址=蔥竇\r\n");
        QTest::newRow("empty file") << QByteArray() << u("a") << u("k") << u("v") << g("[a]\r\nk=v\r\n");
        QTest::newRow("key spelled as the file spells it")
            << g("[Server]\nAddress = old\nOther=1\n") << u("server") << u("ADDRESS") << u("new")
            << g("[Server]\r\nAddress=new\r\nOther=1\r\n");
        QTest::newRow("trail ] in section is not its end")
            << g("[竇]\r\n蔥=1\r\n") << u("竇") << u("蔥") << u("2") << g("[竇]\r\n蔥=2\r\n");
        QTest::newRow("bytes that are not GBK survive")
            << QByteArray("[a]\r\nk=1\r\nx=\xff\xff\r\n") << u("a") << u("k") << u("2")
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
        QCOMPARE(readIni(file(), section, key), value);
    }

    // A value or name that would add lines or other entries is refused and the file stays as it was.
    void refusedWrites_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in value") << u("显示") << u("名称") << u("甲\r\n[服务器]\r\n地址=evil");
        QTest::newRow("LF in value") << u("显示") << u("名称") << u("甲\n乙");
        QTest::newRow("line break in key") << u("显示") << u("名\n称") << u("甲");
        QTest::newRow("= in key") << u("显示") << u("名=称") << u("甲");
        QTest::newRow("] in section") << u("显]示") << u("名称") << u("甲");
        QTest::newRow("empty key") << u("显示") << QString() << u("甲");
        QTest::newRow("not GBK") << u("显示") << u("名称") << u("😀");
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
        QVERIFY(!writeIni(bad, u("a"), u("k"), u("2")));
        QCOMPARE(disk(), g("[a]\r\nk=1\r\n"));
    }

    void successiveWritesRoundTrip()
    {
        QVERIFY(writeIni(file(), u("服务器"), u("地址"), u("10.0.0.1")));
        QVERIFY(writeIni(file(), u("显示"), u("名称"), u("实验中学")));
        QVERIFY(writeIni(file(), u("服务器"), u("地址"), u("server.school")));
        QCOMPARE(disk(), g("[服务器]\r\n地址=server.school\r\n\r\n[显示]\r\n名称=实验中学\r\n"));
        QCOMPARE(readIni(file(), u("显示"), u("名称")), u("实验中学"));
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
