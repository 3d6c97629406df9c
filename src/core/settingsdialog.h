/*
 * Declares the dialog. It keeps references to the session and services rather than copies, and its
 * widget pointers stay null until the constructor creates them as children that Qt deletes with
 * the dialog.
 */
#pragma once
// "系统设置": shows and changes the server address kept in sys1.ini.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {

class Session;
struct Services;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(Session &session, const Services &services, QWidget *parent = nullptr);

    void saveServerAddress();
    void closeSettingsDialog();

private:
    void onSettingsDialogCreated();

    Session &session_;
    const Services &services_;
    QFrame *外形框1 = nullptr;
    QLabel *标签5 = nullptr;
    QLineEdit *编辑框1 = nullptr;
    QPushButton *按钮1 = nullptr;
    QPushButton *按钮2 = nullptr;
};

} // namespace core
