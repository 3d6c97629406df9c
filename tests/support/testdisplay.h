#pragma once
// An X display for one test alone, so that no other test's windows come between and the test
// never depends on the display of whoever runs it.
#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testdisplay {

class Display {
public:
    Display() = default;
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;
    ~Display()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }

    // Starts Xvfb; false when it is missing or does not come up. The test then fails: a test
    // that needs a display never passes without one.
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // -displayfd picks a free display and reports its number once it accepts clients;
        // -noreset keeps it accepting while the last client goes and the next one comes.
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!server_.waitForStarted(10000))
            return false;
        QByteArray number;
        for (int i = 0; i < 300 && !number.endsWith('\n'); ++i) {
            server_.waitForReadyRead(100);
            number += server_.readAllStandardOutput();
        }
        if (number.trimmed().isEmpty())
            return false;
        name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return true;
    }

    // ":N", for DISPLAY.
    QString name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

} // namespace testdisplay
