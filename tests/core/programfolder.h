#pragma once
// A client in a temporary program folder: scripted prompts, a recording shell, and a lock folder
// of its own, so no test ever meets a real client or the user's files.
#include "support/windowfixture.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace testing {

struct ProgramFolder : testsupport::ProgramFixture {
    // Puts a picture of the given size and colour into the folder (e.g. "pic/tp.jpg").
    bool writePicture(const QString &name, QSize size, QColor colour) const;
};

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
