/*
 * Implements the Qt-backed prompts: each box or dialog is built on the stack as a modal window,
 * shown as plain text and run with exec(), so every method blocks until the user answers or the
 * box closes itself. The message, error and question boxes share one helper that differs only in
 * icon and buttons, while the file dialogs convert the chosen paths to the platform's native
 * separators.
 */
#include "platform/prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

QMessageBox::StandardButton showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                    const QString &title, QMessageBox::StandardButtons buttons)
{
    // Built with the given parent so the box stays modal to that window, or to none when parent is
    // null.
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // For standard buttons exec() returns the pressed button's value, so the cast maps the result
    // straight back to a StandardButton.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void QtPrompts::message(QWidget *parent, const QString &text, const QString &title)
{
    showBox(parent, QMessageBox::NoIcon, text, title, QMessageBox::Ok);
}

void QtPrompts::error(QWidget *parent, const QString &text, const QString &title)
{
    showBox(parent, QMessageBox::Critical, text, title, QMessageBox::Ok);
}

bool QtPrompts::question(QWidget *parent, const QString &text, const QString &title)
{
    // Any outcome other than Yes, including closing the box without choosing, counts as false.
    return showBox(parent, QMessageBox::Question, text, title, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void QtPrompts::selfClosing(const QString &text, const QString &title, int ms, bool informationIcon)
{
    QMessageBox box(informationIcon ? QMessageBox::Information : QMessageBox::NoIcon, title, text,
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // The box is the timer's context object, so if OK ends exec() first the pending timer goes
    // away with the box and the by-reference capture is never used after the box is gone.
    QTimer::singleShot(ms, &box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
}

std::optional<QString> QtPrompts::input(QWidget *parent, const QString &prompt, const QString &title,
                                        const QString &initial)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setInputMode(QInputDialog::TextInput);
    // QLabel guesses rich text by default, so each label the dialog holds is switched to plain
    // text to keep the prompt from being read as markup.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompts::openFile(QWidget *parent, const QString &folder, const QString &filter)
{
    const QString path = QFileDialog::getOpenFileName(parent, QString(), folder, filter);
    // A cancelled dialog gives an empty path; otherwise "C:/a/b.txt" becomes "C:\a\b.txt" on
    // Windows.
    return path.isEmpty() ? QString() : QDir::toNativeSeparators(path);
}

QStringList QtPrompts::openFiles(QWidget *parent, const QString &folder, const QString &filter)
{
    QStringList paths = QFileDialog::getOpenFileNames(parent, QString(), folder, filter);
    for (QString &p : paths)
        p = QDir::toNativeSeparators(p);
    return paths;
}

} // namespace platform
