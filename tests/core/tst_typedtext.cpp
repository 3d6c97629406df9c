// Typed text on its way into a command: what GBK cannot hold, or what holds a separator, is
// refused with a box before anything is sent.
#include "core/typedtext.h"
#include "support/windowfixture.h"
#include "wire/gbk.h"

#include <QTest>

class TypedTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitsGbk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        // fitsGbk only asks whether GBK can encode the text. The separator ≌ fits and is refused
        // by a different check. ü fits but ä and ö do not, and one unencodable character spoils
        // the whole text.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("latin") << QStringLiteral("admin 123") << true;
        QTest::newRow("chinese") << QStringLiteral("张老师") << true;
        QTest::newRow("pinyin u with diaeresis") << QStringLiteral("lü") << true;
        QTest::newRow("separator itself") << QStringLiteral("a≌b") << true;
        QTest::newRow("hangul") << QStringLiteral("한글") << false;
        QTest::newRow("a with diaeresis") << QStringLiteral("pässwörd") << false;
        QTest::newRow("emoji") << QStringLiteral("ok😀") << false;
        QTest::newRow("one bad among good") << QStringLiteral("张老师한") << false;
        // A question mark that the user typed counts as fitting.
        QTest::newRow("question mark typed") << QStringLiteral("p?ssw?rd") << true;
    }

    void fitsGbk()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QCOMPARE(wire::fitsGbk(text), fits);
    }

    void refusal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        // An empty box means the text is let through.
        const QString none;
        QTest::newRow("plain") << QStringLiteral("张老师123") << none;
        QTest::newRow("separator") << QStringLiteral("张≌三") << core::kSeparatorRefusedText;
        QTest::newRow("hangul") << QStringLiteral("한글") << core::kUnsendableRefusedText;
        // When the text has both faults, the separator's box is the one shown.
        QTest::newRow("both: the separator's box") << QStringLiteral("한≌") << core::kSeparatorRefusedText;
        // ∝ is let through at the default, command level; it is refused only inside a record.
        QTest::newRow("record separator in a command field") << QStringLiteral("a∝b") << none;
    }

    void refusal()
    {
        QFETCH(QString, text);
        QFETCH(QString, box);
        QCOMPARE(core::typedTextRefusal(text), box);

        testsupport::ProgramFixture f;
        // refuseTypedText returns true exactly when there is a box. It then shows one message
        // titled 提示 with that text; here it is given no parent widget.
        QCOMPARE(core::refuseTypedText(f.services, nullptr, text), !box.isEmpty());
        if (box.isEmpty()) {
            QVERIFY(f.prompts.shown.isEmpty());
        } else {
            QCOMPARE(f.prompts.shown.size(), 1);
            QCOMPARE(f.prompts.shown.at(0).kind, QStringLiteral("message"));
            QCOMPARE(f.prompts.shown.at(0).text, box);
            QCOMPARE(f.prompts.shown.at(0).title, QStringLiteral("提示"));
        }
    }

    // Inside a record the box names the separator the text holds, not always "≌".
    void recordRefusal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        // Each row expects the record-level message with the separator found in place of %1, so
        // 教案∝1 names ∝. A marker several letters long is named whole.
        QTest::newRow("field separator") << QStringLiteral("教案≌1") << QStringLiteral("≌");
        QTest::newRow("record field separator") << QStringLiteral("教案∝1") << QStringLiteral("∝");
        QTest::newRow("record mark") << QStringLiteral("⊙教案") << QStringLiteral("⊙");
        QTest::newRow("column separator") << QStringLiteral("语文÷数学") << QStringLiteral("÷");
        QTest::newRow("announcement marker") << QStringLiteral("aQQCSWJb") << QStringLiteral("QQCSWJ");
        QTest::newRow("plain") << QStringLiteral("教案.pdf") << QString();
    }
    void recordRefusal()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        QCOMPARE(core::typedTextRefusal(text, wire::FieldLevel::Record),
                 named.isEmpty() ? QString() : QStringLiteral("输入的内容中不能含有字符“%1”，请修改后重试！").arg(named));
    }

    // What the forms count as nothing typed: a password, a reason, a grid cell of spaces only.
    void blank_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blank");
        // Only ASCII spaces count as blank. A full-width space, a tab or a no-break space makes
        // the text not blank.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("spaces") << QStringLiteral("   ") << true;
        QTest::newRow("text between spaces") << QStringLiteral(" 教案 ") << false;
        QTest::newRow("full-width space") << QStringLiteral("\u3000") << false;
        QTest::newRow("tab") << QStringLiteral("\t") << false;
        QTest::newRow("no-break space") << QStringLiteral(" \u00a0 ") << false;
    }
    void blank()
    {
        QFETCH(QString, text);
        QFETCH(bool, blank);
        QCOMPARE(core::isBlank(text), blank);
    }
};

QTEST_MAIN(TypedTextTest)
#include "tst_typedtext.moc"
