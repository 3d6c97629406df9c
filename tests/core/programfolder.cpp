/*
 * Stands in for a user around a client's windows in tests. writePicture paints a solid-colour
 * image into the program folder. ModalWatcher polls every 10 ms for the active modal widget and
 * visible top-level dialogs, and hands each new one to its handler once. keepClosing rejects a
 * dialog whenever it is visible. clickMenuItem clicks a menu-bar entry and then an item in its
 * popup. The timers fire only while an event loop runs, such as a test's wait or a dialog's
 * exec().
 */
#include "programfolder.h"

#include "wire/gbk.h"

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

bool ProgramFolder::writePicture(const QString &name, QSize size, QColor colour) const
{
    // The mkpath result is not checked, so a folder that cannot be made shows up only as a failed
    // save.
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // The format is given explicitly, so the file holds PNG data even when the name ends in
    // ".jpg".
    return image.save(path(name), "PNG");
}

// seen holds QPointer entries, so a handled window that is later deleted leaves a null entry. A
// new window created at the same address therefore does not look already seen.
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
            // Only one new window is handled per tick. The next tick reads both lists again, after
            // handle has closed or opened windows.
            return;
        }
    });
    d->timer.start();
}

ModalWatcher::~ModalWatcher() = default;

void keepClosing(QDialog *dialog)
{
    // The timer is a child of the dialog, so it is deleted with it and never fires on a dead
    // dialog.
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
        // Titles are compared exactly, mnemonic ampersands included. Only the first menu with that
        // title is tried.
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
        // The popup is closed again when no visible item matches, so a failed call leaves no menu
        // open.
        popup->hide();
        return false;
    }
    return false;
}

} // namespace testing
