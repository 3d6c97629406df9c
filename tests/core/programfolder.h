#pragma once
// A client in a temporary program folder: scripted prompts, a recording shell, and a lock folder
// of its own, so no test ever meets a real client or the user's files.
#include "core/programstate.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace testing {

struct ProgramFolder {
    ProgramFolder();
    ~ProgramFolder();

    QString path(const QString &name) const;
    // Writes `text` to the file as GBK bytes (the INI files are GBK).
    bool writeGbk(const QString &name, const QString &text) const;
    // A sys1.ini that holds a server address, so that the start asks for none.
    bool writeAddress() const;
    QByteArray read(const QString &name) const;
    // Puts a picture of the given size and colour into the folder (e.g. "pic/tp.jpg").
    bool writePicture(const QString &name, QSize size, QColor colour) const;

    QTemporaryDir dir;
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    std::unique_ptr<core::ProgramState> state;
};

// Scales the program's timers down so that the tests run quickly.
void useShortTimers();

// Calls `handle` with each modal window that opens (once per window) while it lives; `handle`
// is expected to close it.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget *)> handle);
    ~ModalWatcher();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Closes `dialog` as soon as it shows, and again if it shows anew (a window that shows itself
// before its exec() would otherwise open a second time and stay).
void keepClosing(QDialog *dialog);

// Clicks the menu `menu` of the window's menu bar, then its item `item`, as a user would.
bool clickMenuItem(QWidget *mainWindow, const QString &menu, const QString &item);

} // namespace testing
