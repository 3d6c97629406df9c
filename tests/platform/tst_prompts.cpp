// The real boxes and dialogs, driven as a user would: what they show and what they give back.
#include "platform/prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Waits for the next modal window of type W and hands it to `act`; gives up after 20 s so that a
// box that never shows cannot hang the run.
template <typename W> void whenShown(std::function<void(W *)> act)
{
    // The timer lives on the heap and deletes itself with deleteLater once stopped, so it keeps
    // polling after this function returns; the caller then makes the blocking prompt call, and the
    // polling runs inside that box's own event loop.
    auto *poll = new QTimer;
    // The try count is on the heap so that each copy of the lambda shares one counter across
    // timeouts; whichever branch stops the timer also frees it.
    auto *tries = new int(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, act] {
        // qobject_cast gives null when the top modal widget is not a W, so another modal window is
        // passed over and polling goes on.
        W *w = qobject_cast<W *>(QApplication::activeModalWidget());
        // Acting only once the widget is visible means clicks and key presses reach a box that is
        // already on screen.
        if (w && w->isVisible()) {
            poll->stop();
            poll->deleteLater();
            delete tries;
            // Everything is stopped and freed before act runs, since act may close the box or run
            // nested waits, during which the timer must not fire again.
            act(w);
        } else if (++*tries > 2000) {
            poll->stop();
            poll->deleteLater();
            delete tries;
        }
    });
    poll->start(10);
}

// A copy of what a message box showed, taken while it is open so that it can be compared after the
// blocking call has returned and the box is gone.
struct Seen {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    // True when the box had a parent widget, i.e. the prompt was given an owner window.
    bool owned = false;
};

Seen look(QMessageBox *box)
{
    Seen s{box->text(), box->windowTitle(), box->icon(), {}, box->parentWidget() != nullptr};
    for (QAbstractButton *b : box->buttons())
        s.buttons << box->standardButton(b);
    // Sorting makes the comparison independent of the order the box lays its buttons out in; Qt's
    // Yes has a lower value than No, so the data's {Yes, No} is already the sorted order.
    std::sort(s.buttons.begin(), s.buttons.end());
    return s;
}
} // namespace

// Drives platform::QtPrompts against real Qt dialogs; each test arms whenShown before the prompt
// call, because that call blocks until the box closes.
class TestPrompts : public QObject {
    Q_OBJECT

    platform::QtPrompts prompts;

private Q_SLOTS:
    void boxes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("press"); // a standard button, or 0 for Escape
        QTest::addColumn<int>("icon");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<bool>("result");
        const QList<int> ok{QMessageBox::Ok};
        const QList<int> yesNo{QMessageBox::Yes, QMessageBox::No};
        QTest::newRow("plain") << u"message"_s << int(QMessageBox::Ok) << int(QMessageBox::NoIcon) << ok << false;
        QTest::newRow("error") << u"error"_s << int(QMessageBox::Ok) << int(QMessageBox::Critical) << ok << false;
        QTest::newRow("question yes") << u"question"_s << int(QMessageBox::Yes) << int(QMessageBox::Question)
                                      << yesNo << true;
        QTest::newRow("question no") << u"question"_s << int(QMessageBox::No) << int(QMessageBox::Question)
                                     << yesNo << false;
        // press 0 means the box is left with Escape; a question closed that way must answer false,
        // like No.
        QTest::newRow("question escaped") << u"question"_s << 0 << int(QMessageBox::Question) << yesNo << false;
    }

    void boxes()
    {
        QFETCH(QString, kind);
        QFETCH(int, press);
        QFETCH(int, icon);
        QFETCH(QList<int>, buttons);
        QFETCH(bool, result);
        QWidget owner;
        // The owner is shown so that the box has a visible parent, which look records in
        // seen.owned.
        owner.show();
        Seen seen;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            seen = look(box);
            // A nonzero press names the standard button to click; zero sends Escape instead.
            if (press)
                box->button(QMessageBox::StandardButton(press))->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        const QString text = u"确定要退出Tarnvik资料管理系统吗？"_s;
        bool answer = false;
        if (kind == u"message"_s)
            prompts.message(&owner, text, u"提示"_s);
        else if (kind == u"error"_s)
            prompts.error(&owner, text, u"提示"_s);
        else
            answer = prompts.question(&owner, text, u"提示"_s);
        // Only question assigns answer, so for message and error it stays false, as the data rows
        // expect.
        QCOMPARE(answer, result);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.title, u"提示"_s);
        QCOMPARE(int(seen.icon), icon);
        // The buttons are turned back into ints to compare with the data column, which holds them
        // as ints.
        QList<int> shownButtons;
        for (auto b : seen.buttons)
            shownButtons << int(b);
        QCOMPARE(shownButtons, buttons);
        QVERIFY(seen.owned);
    }

    void selfClosingBoxClosesItself()
    {
        Seen seen;
        bool forced = false;
        QMessageBox *shown = nullptr;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            seen = look(box);
            shown = box;
            // Only if it fails to close itself, so that the run goes on.
            QTimer::singleShot(20000, box, [&forced, box] {
                forced = true;
                box->done(0);
            });
        });
        prompts.selfClosing(u"登录成功！"_s, u"提示！"_s, 50, true);
        QVERIFY(shown);
        // forced still false means the box closed on its own timeout well within the 20 s.
        QVERIFY(!forced);
        QCOMPARE(seen.text, u"登录成功！"_s);
        QCOMPARE(seen.title, u"提示！"_s);
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        // selfClosing takes no owner, so the box has no parent.
        QVERIFY(!seen.owned);
    }

    // A file or user name from the server may look like markup; every box shows it as it is.
    void serverTextIsShownAsPlainText_data()
    {
        QTest::addColumn<QString>("kind");
        // One row per kind of prompt, each of which must show the server text literally.
        for (const char *kind : {"message", "error", "question", "selfClosing", "input"})
            QTest::newRow(kind) << QString::fromUtf8(kind);
    }

    void serverTextIsShownAsPlainText()
    {
        QFETCH(QString, kind);
        // Holds tags, an entity and a link, each of which a rich-text label would render or turn
        // into markup rather than show as typed.
        const QString text = u"<b>通知</b><img src=\"x.png\">&amp;<a href=\"http://127.0.0.1/\">报告.pdf</a>"_s;
        bool literal = false;
        QStringList formats;
        // Looks at every label in the window and records the text format of each whose text equals
        // the string exactly; a label that rendered it as markup still keeps this text, so it is
        // counted too.
        const auto inspect = [&](QWidget *w) {
            for (QLabel *label : w->findChildren<QLabel *>()) {
                if (label->text() != text)
                    continue;
                // Formats are kept as numbers only for the failure message below.
                formats << QString::number(int(label->textFormat()));
                literal = label->textFormat() == Qt::PlainText;
            }
        };
        if (kind == u"input"_s) {
            whenShown<QInputDialog>([&](QInputDialog *dialog) {
                inspect(dialog);
                dialog->reject();
            });
            prompts.input(nullptr, text, u"审核"_s, QString());
        } else {
            whenShown<QMessageBox>([&](QMessageBox *box) {
                inspect(box);
                box->done(0);
            });
            if (kind == u"message"_s)
                prompts.message(nullptr, text);
            else if (kind == u"error"_s)
                prompts.error(nullptr, text, u"错误"_s);
            else if (kind == u"question"_s)
                prompts.question(nullptr, text, u"询问"_s);
            else
                prompts.selfClosing(text, u"提示"_s, 20000, true);
        }
        // Exactly one label may carry the text; the joined formats show on failure which format it
        // had.
        QCOMPARE(formats.size(), 1);
        QVERIFY2(literal, qPrintable(formats.join(u',')));
    }

    void input_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::newRow("typed and accepted") << true << u"文件格式不对"_s << std::optional<QString>(u"文件格式不对"_s);
        // With nothing typed the dialog keeps its initial text, so accepting returns 原因.
        QTest::newRow("initial text accepted") << true << QString() << std::optional<QString>(u"原因"_s);
        // Cancelling gives an empty optional even though text was typed.
        QTest::newRow("cancelled") << false << u"文件格式不对"_s << std::optional<QString>();
    }

    void input()
    {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, result);
        QString label;
        QString initial;
        whenShown<QInputDialog>([&](QInputDialog *dialog) {
            label = dialog->labelText();
            initial = dialog->textValue();
            // An empty typed value leaves the initial text untouched.
            if (!typed.isEmpty())
                dialog->setTextValue(typed);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        QCOMPARE(prompts.input(nullptr, u"请输入不通过的原因："_s, u"审核"_s, u"原因"_s), result);
        QCOMPARE(label, u"请输入不通过的原因："_s);
        QCOMPARE(initial, u"原因"_s);
    }

    void openFilesGivesFullNativePaths()
    {
        QTemporaryDir dir;
        // Opening for writing creates each empty file; QFile closes it when it goes out of scope.
        for (const char *name : {"甲.pdf", "乙.jpg"}) {
            QFile f(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QString folderShown;
        whenShown<QFileDialog>([&](QFileDialog *dialog) {
            folderShown = dialog->directory().absolutePath();
            // Typed, as a user would; picking from the list would wait for the folder's listing.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(u"\"甲.pdf\" \"乙.jpg\""_s);
            // QFileDialog declares accept protected; calling it through QDialog compiles and still
            // dispatches to the file dialog's own accept, which reads the typed names.
            static_cast<QDialog *>(dialog)->accept();
            // If the names were not accepted the dialog is still open; rejecting it lets the call
            // return, and the empty result then fails the comparison.
            if (dialog->isVisible())
                dialog->reject();
        });
        QStringList chosen = prompts.openFiles(nullptr, dir.path());
        // The order of selection is not fixed; sorting by UTF-16 units puts 乙 (U+4E59) before 甲
        // (U+7532), matching the expected list.
        chosen.sort();
        QCOMPARE(folderShown, QDir(dir.path()).absolutePath());
        QCOMPARE(chosen, (QStringList{QDir::toNativeSeparators(dir.filePath(u"乙.jpg"_s)),
                                      QDir::toNativeSeparators(dir.filePath(u"甲.pdf"_s))}));

        // A rejected dialog makes openFile return an empty string.
        whenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(prompts.openFile(nullptr, dir.path()), QString());
    }
};

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
