#include "programfolder.h"

#include "wire/gbk.h"
#include "wire/timing.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace testing {

ProgramFolder::ProgramFolder()
{
    state = core::createProgramState(dir.path(), &prompts, &shell);
    state->instanceGuardFolder = dir.filePath(QStringLiteral("lock"));
    QDir(dir.path()).mkpath(QStringLiteral("lock"));
}

ProgramFolder::~ProgramFolder() { core::releaseProgramState(state); }

QString ProgramFolder::path(const QString &name) const { return dir.filePath(name); }

bool ProgramFolder::writeGbk(const QString &name, const QString &text) const
{
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile f(path(name));
    const QByteArray bytes = wire::toGbk(text);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool ProgramFolder::writeAddress() const
{
    return writeGbk(QStringLiteral("sys1.ini"), QStringLiteral("[服务器]\r\n服务器IP=127.0.0.1\r\n"));
}

QByteArray ProgramFolder::read(const QString &name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ProgramFolder::writePicture(const QString &name, QSize size, QColor colour) const
{
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path(name), "PNG");
}

void useShortTimers()
{
    wire::Timing &t = wire::timing();
    t.firstRunCheckMs = 20;
    t.loginNoticeMs = 10;
    t.connectTimeoutMs = 500;
}

struct ModalWatcher::Private {
    QTimer timer;
    QList<QPointer<QWidget>> seen;
};

ModalWatcher::ModalWatcher(std::function<void(QWidget *)> handle) : d(std::make_unique<Private>())
{
    d->timer.setInterval(10);
    QObject::connect(&d->timer, &QTimer::timeout, &d->timer, [this, handle] {
        // A dialog that shows itself before its exec() is not on the modal stack, so visible
        // dialogs count as well.
        QList<QWidget *> open;
        if (QWidget *modal = QApplication::activeModalWidget())
            open << modal;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && qobject_cast<QDialog *>(w))
                open << w;
        }
        for (QWidget *w : open) {
            if (d->seen.contains(w))
                continue;
            d->seen.append(w);
            handle(w);
            return;
        }
    });
    d->timer.start();
}

ModalWatcher::~ModalWatcher() = default;

void keepClosing(QDialog *dialog)
{
    auto *timer = new QTimer(dialog); // goes with the dialog
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog] {
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start(10);
}

bool clickMenuItem(QWidget *mainWindow, const QString &menu, const QString &item)
{
    auto *window = qobject_cast<QMainWindow *>(mainWindow);
    if (!window)
        return false;
    QMenuBar *bar = window->menuBar();
    for (QAction *menuAction : bar->actions()) {
        if (menuAction->text() != menu || !menuAction->menu())
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
        QMenu *popup = menuAction->menu();
        if (!QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000))
            return false;
        for (QAction *entry : popup->actions()) {
            if (entry->text() == item && entry->isVisible()) {
                QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(entry).center());
                return true;
            }
        }
        popup->hide();
        return false;
    }
    return false;
}

} // namespace testing
