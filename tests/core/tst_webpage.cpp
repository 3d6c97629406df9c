// Which published-page addresses the browser is given, and in what form.
#include "core/webpage.h"

#include <QTest>

class TestWebPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: refused, "打开失败！"
        // The helper keeps each row to three parts: name, input and expected address.
        const auto row = [](const char *name, const QString &address, const QString &opened) {
            QTest::newRow(name) << address << opened;
        };
        row("http", u"http://127.0.0.1/page/4.html"_qs, u"http://127.0.0.1/page/4.html"_qs);
        row("https upper case", u"HTTPS://school.example/a?b=1"_qs, u"HTTPS://school.example/a?b=1"_qs);
        row("surrounding spaces", u"  http://a.cn/x  "_qs, u"http://a.cn/x"_qs);
        row("space inside", u"http://a.cn/新闻 1.html"_qs, u"http://a.cn/新闻%201.html"_qs);
        row("host without scheme", u"www.school.cn/news/1.html"_qs, u"http://www.school.cn/news/1.html"_qs);
        row("host and query", u"school.cn/p?id=3"_qs, u"http://school.cn/p?id=3"_qs);
        row("host and port", u"school.cn:8080/p"_qs, u"http://school.cn:8080/p"_qs);
        row("bare host", u"school.cn"_qs, u"http://school.cn"_qs);
        row("address of a host", u"192.168.3.7/a b.html"_qs, u"http://192.168.3.7/a%20b.html"_qs);
        // These are refused: other schemes, file paths, options, a leading dash, a host without a
        // dot and an empty host, as well as empty or all-space input.
        row("javascript", u"javascript:alert(1)"_qs, QString());
        row("file address", u"file:///etc/passwd"_qs, QString());
        row("ftp", u"ftp://school.cn/x"_qs, QString());
        row("program path", u"C:\\Windows\\system32\\calc.exe"_qs, QString());
        row("bare path", u"/etc/passwd"_qs, QString());
        row("relative path", u"../secret.html"_qs, QString());
        row("option", u"--new-window http://a.cn/"_qs, QString());
        row("option-looking host", u"-school.cn/x"_qs, QString());
        row("single word", u"localhost/x"_qs, QString());
        row("no host", u"http:///x"_qs, QString());
        row("empty", QString(), QString());
        row("only spaces", u"   "_qs, QString());
    }
    void addresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        // A refusal is an empty optional, which value_or turns into the empty string that the
        // column uses for a refusal.
        QCOMPARE(core::webPageAddress(address).value_or(QString()), opened);
    }
};

QTEST_GUILESS_MAIN(TestWebPage)
#include "tst_webpage.moc"
